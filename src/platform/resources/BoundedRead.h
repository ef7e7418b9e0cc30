#pragma once
// Reading a file that comes from outside the program with a ceiling on its size, so an endless source (a device,
// a pipe) or a huge file is refused instead of read into memory whole.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace fen {

// The file's bytes; nothing when it cannot be read or holds more than maxBytes, with the reason in `error`
// ("cannot be read: <system's reason>", "is larger than N KiB").
std::optional<std::string> ReadFileBounded(const std::filesystem::path& file, std::size_t maxBytes, std::string& error);

}  // namespace fen
