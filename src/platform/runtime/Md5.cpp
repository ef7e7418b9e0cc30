/*
 * Computes MD5 digests through an OpenSSL context and can write them as hexadecimal text, high
 * half of each byte first.
 */
#include "platform/runtime/Md5.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace fen {

std::array<std::uint8_t, 16> Md5(std::string_view bytes) {
    std::array<std::uint8_t, 16> digest{};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned int length = 0;
    // The checks stop at the first failing step, so no call runs on a missing or uninitialised
    // context. The smart pointer frees the context on the throwing path too.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1 || length != digest.size()) {
        throw std::runtime_error("MD5 digest failed");
    }
    return digest;
}

std::string Md5Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const auto digest = Md5(bytes);
    std::string text;
    text.reserve(32);
    for (std::uint8_t byte : digest) {
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
    }
    return text;
}

}  // namespace fen
