#pragma once
// Text encodings of data files: bytes to UTF-8 text with byte-order-mark detection, and back.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace DataFile {

enum class TextEncoding : std::uint8_t {
    Utf8,
    Utf16LittleEndian,
    Utf16BigEndian,
    Utf32LittleEndian,
    Utf32BigEndian,
    // Only ever named by CheckBom; the loaders cannot read or write it.
    Utf7,
};

// The platform's default text encoding.
inline constexpr TextEncoding kDefaultEncoding = TextEncoding::Utf8;

// Raised for an encoding the loaders cannot read or write.
class UnsupportedEncodingError : public std::exception {
  public:
    const char* what() const noexcept override { return "the text encoding is not supported"; }
};

// The encoding a byte-order mark at the start of `bytes` names, and the mark's length (0 when there is none).
// Recognises the marks of UTF-8, UTF-16 in either byte order and UTF-32 in either byte order.
std::size_t DetectByteOrderMark(std::string_view bytes, TextEncoding* encoding);

// Decodes `bytes` as UTF-8 text. With `detectMark` a byte-order mark chooses the encoding and is dropped;
// otherwise `encoding` is used. Invalid sequences become U+FFFD.
std::string DecodeText(std::string_view bytes, TextEncoding encoding, bool detectMark);

// DecodeText without a copy when the bytes are already clean UTF-8: gives the offset at which the text begins in
// `bytes` (after a byte-order mark); otherwise `bytes` becomes the decoded text and the offset is 0.
std::size_t DecodeTextInPlace(std::string& bytes, TextEncoding encoding, bool detectMark);

// The length of the character that begins at `pos` (a byte of 0x80 or more) when DecodeUtf8 keeps it as it is; 0
// when it would be replaced.
std::size_t CleanUtf8Length(std::string_view bytes, std::size_t pos);

// Encodes UTF-8 text into `encoding`, without a byte-order mark.
std::string EncodeText(std::string_view text, TextEncoding encoding);

// The older mark test: sets `encoding` and gives the length of the mark found among the first bytes (see the
// readers' CheckBOM).
int CheckBom(const std::vector<std::uint8_t>& bom, TextEncoding* encoding);

}  // namespace DataFile
