/*
 * Turns file bytes into UTF-8 text and back, replacing whatever is not valid. DecodeText picks a
 * decoder by the byte-order mark or the caller's encoding, while DecodeTextInPlace first lets
 * IsCleanUtf8 decide whether the bytes can stay as they are. The two routes must agree, so
 * CleanUtf8Length has to accept exactly the sequences that DecodeUtf8 copies unchanged; a change
 * to one needs the same change in the other. No state is kept between calls.
 */
#include "datafile/common/TextCodec.h"

#include <cstdint>
#include <cstring>

#include "datafile/common/TextUtil.h"

namespace DataFile {

std::size_t CleanUtf8Length(std::string_view bytes, std::size_t pos) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data()) + pos;
    // Read without a check, so `pos` must lie inside `bytes`.
    const unsigned lead = *at;
    const std::size_t left = bytes.size() - pos;
    // Two- and three-byte characters (Hangul among them) checked on the spot; E0 and F0 to F4 with their narrower
    // ranges go the full way.
    if (lead >= 0xE1 && lead <= 0xEF && left >= 3 && ((at[1] & 0xC0U) | ((at[2] & 0xC0U) << 8)) == 0x8080U &&
        (lead != 0xED || at[1] <= 0x9FU)) {
        // One comparison covers both trail bytes: EA B0 80 gives 0x80 and 0x8000, together 0x8080.
        // After ED a second byte above 9F would form a surrogate, which UTF-8 does not allow.
        return 3;
    }
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && (at[1] & 0xC0U) == 0x80U) {
        return 2;
    }
    std::size_t end = pos;
    // DecodeUtf8At reports a broken sequence as U+FFFD, the same value a genuine EF BF BD decodes
    // to, so only the bytes tell the two apart.
    if (DecodeUtf8At(bytes, end) == 0xFFFD && !(end - pos == 3 && bytes.substr(pos, 3) == "\xEF\xBF\xBD")) {
        return 0;
    }
    return end - pos;
}

namespace {

void AppendReplacement(std::string& out) {
    out += "\xEF\xBF\xBD";
}

void DecodeUtf8(std::string_view bytes, std::string& out) {
    out.reserve(out.size() + bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // Copy runs of ASCII at once; most data files are nothing else.
        std::size_t run = pos;
        while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80) {
            ++run;
        }
        out.append(bytes.substr(pos, run - pos));
        pos = run;
        if (pos >= bytes.size()) {
            break;
        }
        const std::size_t start = pos;
        const char32_t c = DecodeUtf8At(bytes, pos);
        // A broken sequence gives one U+FFFD for all the bytes DecodeUtf8At stepped over, and
        // decoding goes on behind them.
        if (c == 0xFFFD && !(pos - start == 3 && bytes.substr(start, 3) == "\xEF\xBF\xBD")) {
            AppendReplacement(out);
        } else {
            out.append(bytes.substr(start, pos - start));
        }
    }
}

// True when DecodeUtf8 would give the bytes back unchanged.
bool IsCleanUtf8(std::string_view bytes) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = begin + bytes.size();
    const auto* at = begin;
    while (at < end) {
        const unsigned lead = *at;
        if (lead < 0x80) {
            // Sixteen ASCII bytes at a time; most data files are nothing else.
            ++at;
            while (end - at >= 16) {
                std::uint64_t words[2];
                // Copied rather than read through a cast pointer, since `at` may have any
                // alignment.
                std::memcpy(words, at, 16);
                // A byte of 0x80 or more has its top bit set, so one test covers all sixteen; the
                // loop below then finds where the ASCII run ends.
                if (((words[0] | words[1]) & 0x8080808080808080ULL) != 0) {
                    break;
                }
                at += 16;
            }
            while (at < end && *at < 0x80) {
                ++at;
            }
            continue;
        }
        const std::size_t length = CleanUtf8Length(bytes, static_cast<std::size_t>(at - begin));
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

void DecodeUtf16(std::string_view bytes, bool bigEndian, std::string& out) {
    const std::size_t units = bytes.size() / 2;
    auto unitAt = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[2 * i]);
        const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
        return bigEndian ? (char32_t(a) << 8 | b) : (char32_t(b) << 8 | a);
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(i);
        // A high surrogate in the last unit has no partner to read and falls through to the
        // single-unit case.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            const char32_t next = unitAt(i + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // The units D83D DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
                out += EncodeUtf8(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                // The low surrogate is used up as well, or it would be decoded again as a lone
                // one.
                ++i;
                continue;
            }
        }
        out += EncodeUtf8(unit);  // a lone surrogate becomes U+FFFD
    }
    // An odd last byte is half a unit and becomes one U+FFFD.
    if (bytes.size() % 2 != 0) {
        AppendReplacement(out);
    }
}

void DecodeUtf32(std::string_view bytes, bool bigEndian, std::string& out) {
    const std::size_t units = bytes.size() / 4;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t value = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // Bytes are taken highest first in either order: little-endian 00 F6 01 00 is read
            // from its end and gives 0x1F600.
            const auto byte = static_cast<unsigned char>(bytes[4 * i + (bigEndian ? k : 3 - k)]);
            value = (value << 8) | byte;
        }
        out += EncodeUtf8(value);
    }
    // One to three bytes left over become a single U+FFFD.
    if (bytes.size() % 4 != 0) {
        AppendReplacement(out);
    }
}

// Keeps only the low 16 bits, so larger characters must be split into surrogates first.
void PutUnit16(std::string& out, char32_t unit, bool bigEndian) {
    const auto hi = static_cast<char>((unit >> 8) & 0xFF);
    const auto lo = static_cast<char>(unit & 0xFF);
    if (bigEndian) {
        out.push_back(hi);
        out.push_back(lo);
    } else {
        out.push_back(lo);
        out.push_back(hi);
    }
}

}  // namespace

std::size_t DetectByteOrderMark(std::string_view bytes, TextEncoding* encoding) {
    // Input shorter than the mark gives a shorter piece and simply does not match.
    auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    using namespace std::string_view_literals;
    // Must be tested before the UTF-16 mark FF FE, which is its beginning. The sv suffix keeps the
    // zero bytes that a plain string literal would be cut at.
    if (starts("\xFF\xFE\x00\x00"sv)) {
        *encoding = TextEncoding::Utf32LittleEndian;
        return 4;
    }
    if (starts("\x00\x00\xFE\xFF"sv)) {
        *encoding = TextEncoding::Utf32BigEndian;
        return 4;
    }
    if (starts("\xEF\xBB\xBF"sv)) {
        *encoding = TextEncoding::Utf8;
        return 3;
    }
    if (starts("\xFF\xFE"sv)) {
        *encoding = TextEncoding::Utf16LittleEndian;
        return 2;
    }
    if (starts("\xFE\xFF"sv)) {
        *encoding = TextEncoding::Utf16BigEndian;
        return 2;
    }
    // `encoding` stays untouched here, so callers set it to their fallback beforehand.
    return 0;
}

std::string DecodeText(std::string_view bytes, TextEncoding encoding, bool detectMark) {
    if (detectMark) {
        TextEncoding marked = encoding;
        const std::size_t length = DetectByteOrderMark(bytes, &marked);
        if (length > 0) {
            encoding = marked;
            bytes.remove_prefix(length);
        }
    }
    std::string out;
    switch (encoding) {
        case TextEncoding::Utf8:
            DecodeUtf8(bytes, out);
            break;
        case TextEncoding::Utf16LittleEndian:
        case TextEncoding::Utf16BigEndian:
            DecodeUtf16(bytes, encoding == TextEncoding::Utf16BigEndian, out);
            break;
        case TextEncoding::Utf32LittleEndian:
        case TextEncoding::Utf32BigEndian:
            DecodeUtf32(bytes, encoding == TextEncoding::Utf32BigEndian, out);
            break;
        case TextEncoding::Utf7:
            // Reached only when the caller asks for it, as DetectByteOrderMark does not report
            // this encoding.
            throw UnsupportedEncodingError();
    }
    return out;
}

std::size_t DecodeTextInPlace(std::string& bytes, TextEncoding encoding, bool detectMark) {
    std::size_t mark = 0;
    if (detectMark) {
        TextEncoding marked = encoding;
        mark = DetectByteOrderMark(bytes, &marked);
        if (mark > 0) {
            encoding = marked;
        }
    }
    // The mark stays in `bytes`, so the caller has to start at the returned offset: EF BB BF 41
    // stays as it is and gives 3.
    if (encoding == TextEncoding::Utf8 && IsCleanUtf8(std::string_view(bytes).substr(mark))) {
        return mark;
    }
    // Gets the bytes with their mark, since DecodeText detects and drops it itself; that is why
    // the offset is 0 afterwards.
    bytes = DecodeText(bytes, encoding, detectMark);
    return 0;
}

std::string EncodeText(std::string_view text, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) {
        std::string out;
        DecodeUtf8(text, out);  // keeps valid text as it is
        return out;
    }
    if (encoding == TextEncoding::Utf7) {
        // Raised before the loop, so even an empty text is refused.
        throw UnsupportedEncodingError();
    }
    std::string out;
    out.reserve(text.size() * 2);
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A broken sequence arrives as U+FFFD and is written as that character.
        char32_t c = DecodeUtf8At(text, pos);
        switch (encoding) {
            case TextEncoding::Utf16LittleEndian:
            case TextEncoding::Utf16BigEndian: {
                const bool big = encoding == TextEncoding::Utf16BigEndian;
                if (c >= 0x10000) {
                    // 0x1F600 leaves 0xF600, whose upper ten bits 0x3D give D83D and whose lower
                    // ten bits 0x200 give DE00.
                    c -= 0x10000;
                    PutUnit16(out, 0xD800 + (c >> 10), big);
                    PutUnit16(out, 0xDC00 + (c & 0x3FF), big);
                } else {
                    PutUnit16(out, c, big);
                }
                break;
            }
            case TextEncoding::Utf32LittleEndian:
            case TextEncoding::Utf32BigEndian: {
                const bool big = encoding == TextEncoding::Utf32BigEndian;
                for (int k = 0; k < 4; ++k) {
                    // The shifts run 24, 16, 8, 0 for big-endian and 0, 8, 16, 24 for
                    // little-endian.
                    const int shift = big ? 24 - 8 * k : 8 * k;
                    out.push_back(static_cast<char>((c >> shift) & 0xFF));
                }
                break;
            }
            default:
                break;
        }
    }
    return out;
}

int CheckBom(const std::vector<std::uint8_t>& bom, TextEncoding* encoding) {
    *encoding = kDefaultEncoding;
    // The comparison below indexes without a bounds check, and the longest mark has four bytes.
    // Shorter input therefore counts as unmarked, even a bare EF BB BF.
    if (bom.size() < 4) {
        return 0;
    }
    auto is = [&](std::initializer_list<std::uint8_t> mark) {
        std::size_t i = 0;
        for (std::uint8_t byte : mark) {
            if (bom[i++] != byte) {
                return false;
            }
        }
        return true;
    };
    if (is({0xFF, 0xFE})) {
        *encoding = TextEncoding::Utf16LittleEndian;
        return 2;
    }
    if (is({0xFE, 0xFF})) {
        *encoding = TextEncoding::Utf16BigEndian;
        return 2;
    }
    if (is({0x00, 0x00, 0xFF, 0xFE})) {
        *encoding = TextEncoding::Utf32LittleEndian;
        return 4;
    }
    if (is({0x00, 0x00, 0xFE, 0xFF})) {
        *encoding = TextEncoding::Utf32BigEndian;
        return 4;
    }
    if (is({0xEF, 0xBB, 0xBF})) {
        *encoding = TextEncoding::Utf8;
        return 3;
    }
    // The result names an encoding that DecodeText and EncodeText refuse with
    // UnsupportedEncodingError.
    if (is({0x2B, 0x2F, 0x76})) {
        *encoding = TextEncoding::Utf7;
        return 3;
    }
    if (is({0xDD, 0x73, 0x66, 0x73}) || is({0x0E, 0xFE, 0xFF}) || is({0xFB, 0xEE, 0x28})) {
        return 3;
    }
    return 0;
}

}  // namespace DataFile
