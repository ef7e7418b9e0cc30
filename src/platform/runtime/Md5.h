#pragma once
// MD5 digests (through OpenSSL's EVP interface).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fen {

std::array<std::uint8_t, 16> Md5(std::string_view bytes);

// The 32 lower-case hexadecimal digits of the MD5 of the bytes.
std::string Md5Hex(std::string_view bytes);

}  // namespace fen
