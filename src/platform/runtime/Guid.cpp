/*
 * Builds GUID text from sixteen random bytes, taken either from a process-wide engine or from a
 * generator the caller supplies. Both paths end in GuidText, which overwrites the fixed bits and
 * writes the hexadecimal digits.
 */
#include "platform/runtime/Guid.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <random>

#include "platform/runtime/Random.h"

namespace fen {
namespace {

std::string GuidText(std::array<std::uint8_t, 16> bytes) {
    // Only the high bits are replaced and the rest stay random: 0xAB becomes 0x4B here, and 0xFF
    // becomes 0xBF below.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text.push_back('-');
        }
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

}  // namespace

std::string NewGuidText() {
    // The mutex and engine are never destroyed, so calls during program shutdown still work.
    // Drawing changes the engine's state, hence the lock.
    static std::mutex* mutex = new std::mutex();
    static std::mt19937_64* engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return new std::mt19937_64(seed);
    }();
    std::array<std::uint8_t, 16> bytes{};
    {
        std::lock_guard lock(*mutex);
        for (std::size_t i = 0; i < bytes.size(); i += 8) {
            std::uint64_t bits = (*engine)();
            for (std::size_t j = 0; j < 8; ++j) {
                bytes[i + j] = static_cast<std::uint8_t>(bits >> (8 * j));
            }
        }
    }
    return GuidText(bytes);
}

std::string NewGuidText(Random& source) {
    std::array<std::uint8_t, 16> bytes{};
    for (auto& byte : bytes) {
        byte = static_cast<std::uint8_t>(source.NextInt(256));
    }
    return GuidText(bytes);
}

}  // namespace fen
