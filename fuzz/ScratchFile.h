#pragma once
// Scratch files for the fuzz targets whose readers take a path. They live on a memory file system where there is
// one (the disk's syncs would set the pace) and are written with a system call or two, with no stream or buffer set
// up for them, so an input costs the reader's own work and little more.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace fen::fuzz {

// A folder of this process's own below the scratch place, made empty at the start and removed at the end.
class ScratchFolder {
  public:
    explicit ScratchFolder(std::string_view name) {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        m_path = base / (std::string(name) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_path, error);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

  private:
    std::filesystem::path m_path;
};

namespace detail {

inline void WriteAll(int fd, std::string_view bytes) {
    for (::off_t at = 0; !bytes.empty();) {
        const ::ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), at);
        if (written <= 0) {
            std::abort();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        at += written;
    }
}

}  // namespace detail

// The file holds exactly the bytes afterwards, made anew where the reader removed or replaced it.
inline void WriteScratch(const std::filesystem::path& file, std::string_view bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::abort();
    }
    detail::WriteAll(fd, bytes);
    ::close(fd);
}

// A file that only its reader reads, kept open between inputs: each input's bytes replace the last without the
// file being looked up or made again.
class ScratchFile {
  public:
    explicit ScratchFile(std::filesystem::path path)
        : m_path(std::move(path)), m_fd(::open(m_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {
        if (m_fd < 0) {
            std::abort();
        }
    }
    ~ScratchFile() { ::close(m_fd); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    void Write(std::string_view bytes) const {
        detail::WriteAll(m_fd, bytes);
        if (::ftruncate(m_fd, static_cast<::off_t>(bytes.size())) != 0) {
            std::abort();
        }
    }
    const std::filesystem::path& Path() const { return m_path; }

  private:
    std::filesystem::path m_path;
    int m_fd;
};

}  // namespace fen::fuzz
