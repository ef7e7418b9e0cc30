#pragma once
// Whole-file reads and crash-safe whole-file writes.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fen {

// Replaces the file with the bytes so that a crash leaves either the old or the new file, never a mix: writes
// a temporary file beside it, flushes it to disk, renames it over the file and flushes the folder. Creates
// the folder when missing. On failure returns false, describes it in `error` and leaves the old file.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Writes all of bytes to the open file descriptor, going on after interrupted writes; false on any failure.
bool WriteAllToFile(int fd, std::string_view bytes);

}  // namespace fen
