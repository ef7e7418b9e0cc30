#pragma once
// What the loaders do with a file before parsing it: find it under its plain or hashed name, and unscramble a
// container.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace DataFile {

// A container that bears the mark but does not unscramble.
class UnscrambleError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The part of a path after its last "/".
std::string_view FileNamePart(std::string_view path);

// The 32 lower-case hexadecimal digits of the MD5 of the lower-cased file-name part of `name` as ASCII bytes (a
// character outside ASCII counts as "?", and a warning is logged); "" for "".
std::string HashedFileName(std::string_view name);

// `name` made absolute against the current directory (unchanged when rooted).
std::string AbsolutePath(std::string_view name);

// The path's directory joined with the hashed name of its file-name part.
std::string HashedPath(const std::string& absolutePath);

// True when `bytes` hold a container: the "NCR" mark and a data size that fits the bytes after the header. Other
// marks (images) are not looked at, so a plain text is always read as it is.
bool IsContainer(std::string_view bytes);
// The same from the first 24 bytes and the whole length.
bool IsContainerHeader(std::string_view head, std::uint64_t totalLength);

// Unscrambles a container and gives its output; any other bytes come back unchanged. Raises UnscrambleError when
// a container refuses.
std::string Unscramble(std::string bytes);

}  // namespace DataFile
