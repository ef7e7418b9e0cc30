#include "platform/resources/BoundedRead.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

namespace fen {

std::optional<std::string> ReadFileBounded(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string& error) {
    auto reason = [] { return std::error_code(errno, std::generic_category()).message(); };
    std::error_code status;
    if (std::filesystem::is_directory(file, status)) {
        error = "cannot be read: " + std::make_error_code(std::errc::is_a_directory).message();
        return std::nullopt;
    }
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read: " + reason();
        return std::nullopt;
    }
    std::string bytes;
    // A regular file's size is known up front; other sources are read in steps up to one byte past the limit.
    const std::uintmax_t size = std::filesystem::file_size(file, status);
    constexpr std::size_t kStep = 64 * 1024;
    std::size_t capacity = status ? kStep : static_cast<std::size_t>(std::min<std::uintmax_t>(size, maxBytes)) + 1;
    while (bytes.size() <= maxBytes) {
        const std::size_t at = bytes.size();
        bytes.resize(std::min(at + capacity, maxBytes + 1));
        in.read(bytes.data() + at, static_cast<std::streamsize>(bytes.size() - at));
        bytes.resize(at + static_cast<std::size_t>(in.gcount()));
        if (in.bad()) {
            error = "cannot be read: " + reason();
            return std::nullopt;
        }
        if (!in) {
            break;  // the end of the file
        }
        capacity = kStep;
    }
    if (bytes.size() > maxBytes) {
        error = maxBytes >= (std::size_t{1} << 20) && maxBytes % (std::size_t{1} << 20) == 0
                    ? "is larger than " + std::to_string(maxBytes >> 20) + " MiB"
                    : "is larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace fen
