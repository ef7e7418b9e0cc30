#pragma once
// Byte streams and files as the loaders read them.

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace DataFile {

// A stream or file that could not be read.
class ReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The stream's whole length when it can seek (its position is kept), none otherwise.
std::optional<std::uint64_t> SeekableLength(std::istream& stream);

// Reads from the current position to the end. Raises ReadError when the stream fails on the way; `partial`, when
// given, then receives what was read before the failure.
std::string ReadToEnd(std::istream& stream, std::string* partial = nullptr);

// Reads up to `count` bytes from the current position.
std::string ReadBytes(std::istream& stream, std::uint64_t count);

// True when a regular file exists at the path.
bool FileExists(const std::string& path);

// The whole file; raises ReadError when it cannot be opened or read.
std::string ReadFileBytes(const std::string& path);

// Writes "{0} does not exist." with the path to standard output.
void ReportMissingFile(std::string_view path);

// A stream the loaders read: either the caller's own stream or one they made (a file, decoded bytes).
class HookedStream {
  public:
    explicit HookedStream(std::istream& borrowed) : m_stream(&borrowed) {}
    explicit HookedStream(std::unique_ptr<std::istream> owned) : m_owned(std::move(owned)), m_stream(m_owned.get()) {}

    std::istream& Stream() const { return *m_stream; }
    // True when the stream is not the caller's own.
    bool IsOwned() const { return m_owned != nullptr; }

  private:
    std::unique_ptr<std::istream> m_owned;
    std::istream* m_stream;
};

}  // namespace DataFile
