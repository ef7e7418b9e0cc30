/*
 * Saves and loads whole files. A save fills a temporary file through WriteAllToFile and swaps it
 * in by rename, so the target keeps its old content until that single step. Failures after the
 * temporary file exists remove it again, and Fail turns errno into the caller's message.
 */
#include "platform/runtime/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace fen {
namespace {

// Reads errno, so it must run before close or unlink, which may overwrite the cause.
bool Fail(std::string* error, const std::string& what) {
    if (error != nullptr) {
        *error = what + ": " + std::strerror(errno);
    }
    return false;
}

}  // namespace

bool WriteAllToFile(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write may take fewer bytes than asked, so the loop goes on with the rest; empty input
        // succeeds without a call.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        if (error != nullptr) {
            *error = "cannot create " + folder.string() + ": " + ec.message();
        }
        return false;
    }
    // A fresh temporary name of our own (never someone else's file), private until it takes the file's mode.
    std::string pattern = path.string() + ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return Fail(error, "cannot create a temporary file beside " + path.string());
    }
    // mkostemp has filled in the X's in place, so the real name can be taken only now.
    const std::filesystem::path temporary = pattern;
    struct stat existing {};
    // An existing file's permission bits carry over; a new file gets 0644, which fchmod applies
    // regardless of the umask.
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    if (::fchmod(fd, mode) != 0) {
        const bool failed = Fail(error, "cannot set the mode of " + temporary.string());
        ::close(fd);
        ::unlink(temporary.c_str());
        return failed;
    }
    // The data must be on disk before the rename, or a crash could leave the file's name on
    // incomplete content.
    if (!WriteAllToFile(fd, bytes) || ::fsync(fd) != 0) {
        const bool failed = Fail(error, "cannot write " + temporary.string());
        ::close(fd);
        ::unlink(temporary.c_str());
        return failed;
    }
    if (::close(fd) != 0) {
        const bool failed = Fail(error, "cannot close " + temporary.string());
        ::unlink(temporary.c_str());
        return failed;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const bool failed = Fail(error, "cannot replace " + path.string());
        ::unlink(temporary.c_str());
        return failed;
    }
    // The rename is durable only once the folder entry is on disk.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // An empty file sets only the fail bit of out, which is not tested, so the result is an empty
    // string.
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return out.str();
}

}  // namespace fen
