#include "platform/resources/BoundedRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace fen {

std::optional<std::string> ReadFileBounded(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string& error) {
    auto reason = [](int code) { return std::error_code(code, std::generic_category()).message(); };
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot be read: " + reason(errno);
        return std::nullopt;
    }
    struct stat status {};
    const bool known = ::fstat(fd, &status) == 0;
    if (known && S_ISDIR(status.st_mode)) {
        ::close(fd);
        error = "cannot be read: " + reason(EISDIR);
        return std::nullopt;
    }
    // A regular file's size is known up front, so it is one read and a probe that finds its end; other sources are
    // read in steps up to one byte past the limit. The probe reads into a buffer of its own, so the text is not
    // grown (and zeroed) by a step only to find nothing more.
    constexpr std::size_t kStep = 64 * 1024;
    const bool sized = known && S_ISREG(status.st_mode);
    std::size_t capacity = sized ? static_cast<std::size_t>(std::min<std::uintmax_t>(
                                       static_cast<std::uintmax_t>(status.st_size), maxBytes)) +
                                       1
                                 : kStep;
    std::string bytes;
    bool probe = false;
    while (bytes.size() <= maxBytes) {
        const std::size_t at = bytes.size();
        char probed[256];
        char* into = probed;
        std::size_t room = sizeof probed;
        if (!probe) {
            bytes.resize(std::min(at + capacity, maxBytes + 1));
            into = bytes.data() + at;
            room = bytes.size() - at;
        }
        const ::ssize_t n = ::read(fd, into, room);
        if (n < 0) {
            const int code = errno;
            if (!probe) {
                bytes.resize(at);
            }
            if (code == EINTR) {
                continue;
            }
            ::close(fd);
            error = "cannot be read: " + reason(code);
            return std::nullopt;
        }
        if (probe) {
            bytes.append(probed, static_cast<std::size_t>(n));
        } else {
            bytes.resize(at + static_cast<std::size_t>(n));
        }
        if (n == 0) {
            break;  // the end of the file
        }
        // A sized file read short is probably at its end; one that grew goes on in steps.
        probe = sized && !probe && static_cast<std::size_t>(n) < room;
        capacity = kStep;
    }
    ::close(fd);
    if (bytes.size() > maxBytes) {
        error = maxBytes >= (std::size_t{1} << 20) && maxBytes % (std::size_t{1} << 20) == 0
                    ? "is larger than " + std::to_string(maxBytes >> 20) + " MiB"
                    : "is larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace fen
