#pragma once
// A table line cut into cells and checked as UTF-8 in one walk over its bytes, done for TAB-separated lines as the
// UTF-8 check and ParseLineInto would do them one after the other: the bytes are looked at sixteen at a time and
// only tabs and bytes of 0x80 or more stop the walk.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "datafile/common/LineKind.h"
#include "datafile/common/TextCodec.h"

namespace DataFile {
namespace scan_detail {

// Of the sixteen bytes at `at`: bit i of `tabs` set where byte i is a TAB, of `high` where it is 0x80 or above.
inline void StopMasks(const char* at, std::uint32_t* tabs, std::uint32_t* high) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    *tabs = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))));
    *high = static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
#else
    *tabs = 0;
    *high = 0;
    for (int i = 0; i < 16; ++i) {
        const auto c = static_cast<unsigned char>(at[i]);
        *tabs |= c == '\t' ? 1U << i : 0U;
        *high |= c >= 0x80 ? 1U << i : 0U;
    }
#endif
}

#if defined(__SSE2__)
// Bit i set where byte i of `bytes` lies in [lo, hi], unsigned.
inline std::uint32_t RangeMask(__m128i bytes, unsigned char lo, unsigned char hi) {
    const __m128i shifted = _mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>(lo)));
    const __m128i most = _mm_set1_epi8(static_cast<char>(hi - lo));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(shifted, most), shifted)));
}
#endif

// How many of the sixteen bytes at `window` (which starts a character; `inside` of them lie in the line) can be
// taken at once because each byte of 0x80 or above belongs to a whole three-byte character SkipCleanRun takes on
// the spot (lead E1 to EF, ED only before 80 to 9F); 0 when the bytes must go the usual way. Hangul text is little
// else, and taking a word at a time cost a mispredicted branch at each space.
inline std::size_t ThreeByteSpan(const char* window, std::size_t inside) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
    std::size_t span = inside < 16 ? inside : 16;
    const std::uint32_t in = (1U << span) - 1U;
    const std::uint32_t leads = RangeMask(bytes, 0xE1, 0xEF) & in;
    if (leads != 0) {
        const auto last = static_cast<std::size_t>(31 - __builtin_clz(leads));
        if (last + 3 > span) {
            if (span < 16) {
                return 0;  // cut by the line's end: the full check decides
            }
            span = last;  // the character runs on past the window
        }
    }
    const std::uint32_t keep = (1U << span) - 1U;
    const std::uint32_t taken = leads & keep;
    if (span < 3 || (taken >> (span - 2)) != 0) {
        return 0;  // a character taken must end inside the span
    }
    const std::uint32_t follows = ((taken << 1) | (taken << 2)) & keep;
    const auto high = static_cast<std::uint32_t>(_mm_movemask_epi8(bytes)) & keep;
    if (high != (taken | follows) || (RangeMask(bytes, 0x80, 0xBF) & follows) != follows) {
        return 0;
    }
    const auto ed =
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xED)))));
    if ((((ed & taken) << 1) & ~RangeMask(bytes, 0x80, 0x9F)) != 0) {
        return 0;
    }
    return span;
#else
    (void)window;
    (void)inside;
    return 0;
#endif
}

// Moves `at` past the characters of 0x80 and above that begin there; false at the first one DecodeUtf8 would
// replace.
inline bool SkipCleanRun(std::string_view text, const char*& at) {
    const char* const end = text.data() + text.size();
    while (at < end && static_cast<unsigned char>(*at) >= 0x80) {
        const auto* u = reinterpret_cast<const unsigned char*>(at);
        const unsigned lead = u[0];
        const auto left = end - at;
        // Three-byte characters (Hangul among them) and two-byte ones on the spot; the rest the full way.
        if (lead >= 0xE1 && lead <= 0xEF && left >= 3 && ((u[1] & 0xC0U) | ((u[2] & 0xC0U) << 8)) == 0x8080U &&
            (lead != 0xED || u[1] <= 0x9FU)) {
            at += 3;
        } else if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && (u[1] & 0xC0U) == 0x80U) {
            at += 2;
        } else {
            const std::size_t length = CleanUtf8Length(text, static_cast<std::size_t>(at - text.data()));
            if (length == 0) {
                return false;
            }
            at += length;
        }
    }
    return true;
}

// The kind and cells ParseLine gives for a line whose TAB-cut cells, from the line's own start, are the `*count`
// views at `cells`.
inline LineKind FinishLine(std::string_view line, std::string_view* cells, std::size_t* count) {
    std::size_t first = 0;
    while (first < line.size()) {
        if (line[first] == ' ') {
            ++first;
        } else if (static_cast<unsigned char>(line[first]) == 0xEF && line.compare(first, 3, "\xEF\xBB\xBF") == 0) {
            first += 3;
        } else {
            break;
        }
    }
    if (line.empty() || first == line.size() || line[first] == '\0') {
        // Nothing but spaces and marks is a data line without text; empty and NUL-led lines are blank.
        cells[0] = std::string_view();
        *count = 1;
        return !line.empty() && first == line.size() ? LineKind::LINE_DATA : LineKind::LINE_BLANK;
    }
    // The skipped spaces and marks hold no TAB, so only the first cell moves.
    cells[0] = std::string_view(line.data() + first, cells[0].size() - first);
    switch (line[first]) {
        case '/':
            return first + 1 < line.size() && line[first + 1] == '/' ? LineKind::LINE_COMMENT : LineKind::LINE_DATA;
        case '#':
        case ';':
            return LineKind::LINE_COMMENT;
        case '<':
            return LineKind::LINE_SUBSECTION;
        case '[':
            return LineKind::LINE_SECTION;
        case '\t':
            for (std::size_t i = 0; i < *count; ++i) {
                if (!cells[i].empty()) {
                    return LineKind::LINE_DATA;
                }
            }
            return LineKind::LINE_BLANK;
        default:
            return LineKind::LINE_DATA;
    }
}

// Cuts `line` (within a text that ends at `textEnd`) at each TAB into `cells`, which has room for
// `line.size() + 1` views, and checks its bytes of 0x80 and above; false at the first one DecodeUtf8 would
// replace. `text` is the whole text, for the full check of an unusual character.
inline bool CutCleanLine(std::string_view text, std::string_view line, std::string_view* cells, std::size_t* count) {
    const char* const lineEnd = line.data() + line.size();
    const char* const textEnd = text.data() + text.size();
    const char* cellStart = line.data();
    std::string_view* out = cells;
    for (const char* block = line.data(); block < lineEnd;) {
        std::uint32_t tabs = 0;
        std::uint32_t high = 0;
        // Bytes past the line but inside the text may be read; past the text's end they are not.
        char padded[16];
        const char* window = block;
        if (textEnd - block < 16) {
            std::memset(padded, 0, sizeof padded);
            std::memcpy(padded, block, static_cast<std::size_t>(textEnd - block));
            window = padded;
        }
        StopMasks(window, &tabs, &high);
        if (lineEnd - block < 16) {
            const std::uint32_t inside = (1U << (lineEnd - block)) - 1U;
            tabs &= inside;
            high &= inside;
        }
        if (high != 0) {
            if (const std::size_t span = ThreeByteSpan(window, static_cast<std::size_t>(lineEnd - block))) {
                for (std::uint32_t mask = tabs & ((1U << span) - 1U); mask != 0; mask &= mask - 1) {
                    const char* at = block + __builtin_ctz(mask);
                    *out++ = std::string_view(cellStart, static_cast<std::size_t>(at - cellStart));
                    cellStart = at + 1;
                }
                block += span;
                continue;
            }
        }
        // The tabs before the first byte of 0x80 or above are cells; a run of such characters is then checked at
        // once, and the walk goes on after it.
        const std::uint32_t before = high == 0 ? tabs : tabs & ((1U << __builtin_ctz(high)) - 1U);
        for (std::uint32_t mask = before; mask != 0; mask &= mask - 1) {
            const char* at = block + __builtin_ctz(mask);
            *out++ = std::string_view(cellStart, static_cast<std::size_t>(at - cellStart));
            cellStart = at + 1;
        }
        if (high == 0) {
            block += 16;
            continue;
        }
        const char* run = block + __builtin_ctz(high);
        if (!SkipCleanRun(std::string_view(text.data(), static_cast<std::size_t>(lineEnd - text.data())), run)) {
            return false;
        }
        block = run;
    }
    *out++ = std::string_view(cellStart, static_cast<std::size_t>(lineEnd - cellStart));
    *count = static_cast<std::size_t>(out - cells);
    return true;
}

}  // namespace scan_detail

// ParseLineInto for a TAB-separated line of `text`, with the UTF-8 check of its bytes in the same walk: `cells`
// has room for one view more than the line has TABs; false when DecodeUtf8 would change the line.
inline bool ParseCleanTabLine(std::string_view text, std::string_view line, std::string_view* cells, std::size_t* count,
                              LineKind* kind) {
    if (!scan_detail::CutCleanLine(text, line, cells, count)) {
        return false;
    }
    *kind = scan_detail::FinishLine(line, cells, count);
    return true;
}

}  // namespace DataFile
