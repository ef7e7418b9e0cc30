#pragma once
// A table text cut into lines and TAB-separated cells and checked as UTF-8 in one walk over its bytes, giving what
// the UTF-8 check and ParseLineInto would give line by line: the bytes are looked at sixteen (or sixty-four) at a
// time, and only TABs, line ends and bytes of 0x80 or more stop the walk.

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

// ThreeByteSpan over the sixty-four bytes at `block`, all of them inside the text: how many can be taken at once,
// 0 when they must go sixteen at a time. A character that runs on past the block ends the span before its lead.
inline std::size_t ThreeByteSpan64(const char* block) {
#if defined(__SSE2__)
    std::uint64_t leads = 0;
    std::uint64_t follows = 0;
    std::uint64_t belowA0 = 0;
    std::uint64_t eds = 0;
    std::uint64_t high = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
        const int shift = 16 * i;
        leads |= std::uint64_t{RangeMask(bytes, 0xE1, 0xEF)} << shift;
        follows |= std::uint64_t{RangeMask(bytes, 0x80, 0xBF)} << shift;
        belowA0 |= std::uint64_t{RangeMask(bytes, 0x80, 0x9F)} << shift;
        eds |= std::uint64_t{static_cast<std::uint32_t>(
                   _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(0xED)))))}
               << shift;
        high |= std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(bytes))} << shift;
    }
    std::size_t span = 64;
    const std::uint64_t late = leads >> 62;
    if (late != 0) {
        span = 62 + static_cast<std::size_t>(__builtin_ctzll(late));
    }
    const std::uint64_t keep = span == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << span) - 1U;
    const std::uint64_t taken = leads & keep;
    if ((taken >> (span - 2)) != 0) {
        return 0;  // a character taken must end inside the span
    }
    const std::uint64_t wanted = ((taken << 1) | (taken << 2)) & keep;
    if ((high & keep) != (taken | wanted) || (follows & wanted) != wanted || (((eds & taken) << 1) & ~belowA0) != 0) {
        return 0;
    }
    return span;
#else
    (void)block;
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

// The kind ParseLine gives for `*line`, which becomes the text its cells are cut from: from the first significant
// character on, or empty (at the line's end) when ParseLine gives one empty cell.
inline LineKind TrimLine(std::string_view* line) {
    const std::string_view whole = *line;
    if (!whole.empty()) {
        // The usual line starts with none of the bytes looked at below: a data line as it stands.
        constexpr std::uint64_t kLowStops = (std::uint64_t{1} << '\0') | (std::uint64_t{1} << '\t') |
                                            (std::uint64_t{1} << ' ') | (std::uint64_t{1} << '#') |
                                            (std::uint64_t{1} << '/') | (std::uint64_t{1} << ';') |
                                            (std::uint64_t{1} << '<');
        const auto lead = static_cast<unsigned char>(whole[0]);
        if (lead >= 64 ? lead != '[' && lead != 0xEF : ((kLowStops >> lead) & 1U) == 0) {
            return LineKind::LINE_DATA;
        }
    }
    std::size_t first = 0;
    while (first < whole.size()) {
        if (whole[first] == ' ') {
            ++first;
        } else if (static_cast<unsigned char>(whole[first]) == 0xEF && whole.compare(first, 3, "\xEF\xBB\xBF") == 0) {
            first += 3;
        } else {
            break;
        }
    }
    if (whole.empty() || first == whole.size() || whole[first] == '\0') {
        // Nothing but spaces and marks is a data line without text; empty and NUL-led lines are blank.
        *line = std::string_view(whole.data() + whole.size(), 0);
        return !whole.empty() && first == whole.size() ? LineKind::LINE_DATA : LineKind::LINE_BLANK;
    }
    *line = whole.substr(first);
    switch (whole[first]) {
        case '/':
            return first + 1 < whole.size() && whole[first + 1] == '/' ? LineKind::LINE_COMMENT : LineKind::LINE_DATA;
        case '#':
        case ';':
            return LineKind::LINE_COMMENT;
        case '<':
            return LineKind::LINE_SUBSECTION;
        case '[':
            return LineKind::LINE_SECTION;
        case '\t':
            // Only TABs: every cell is empty.
            return line->find_first_not_of('\t') == std::string_view::npos ? LineKind::LINE_BLANK : LineKind::LINE_DATA;
        default:
            return LineKind::LINE_DATA;
    }
}

// Of the sixteen bytes at `window`: where the line ends (LF, CR) stand, and the bytes of 0x80 and above.
inline void StopMasks(const char* window, std::uint32_t* ends, std::uint32_t* high) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
    *ends = static_cast<std::uint32_t>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')))));
    *high = static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
#else
    *ends = 0;
    *high = 0;
    for (int i = 0; i < 16; ++i) {
        const auto c = static_cast<unsigned char>(window[i]);
        *ends |= c == '\n' || c == '\r' ? 1U << i : 0U;
        *high |= c >= 0x80 ? 1U << i : 0U;
    }
#endif
}

// The low `count` bits (count at most 16).
inline std::uint32_t LowBits(std::size_t count) {
    return (1U << count) - 1U;
}

}  // namespace scan_detail

// The lines of a text read line by line (lines end at CR, LF or CR LF; the last needs no line end), with the UTF-8
// check of its bytes in the same walk. `handle(line, kind)` is called for each line in order, with the kind
// ParseLineInto gives and the text its TAB-cut cells are (TrimLine). False at the first byte DecodeUtf8 would replace
// (the lines before it have been handed on).
template <class Handle>
bool CutCleanLines(std::string_view text, Handle&& handle) {
    const char* const end = text.data() + text.size();
    const char* lineStart = text.data();
    const auto endLine = [&](const char* lineEnd) __attribute__((always_inline)) {
        std::string_view line(lineStart, static_cast<std::size_t>(lineEnd - lineStart));
        const LineKind kind = scan_detail::TrimLine(&line);
        handle(line, kind);
    };
    // The line ends of the bytes at `block` whose bits are set. Both steps are kept inline: as calls of their own,
    // the walk's state went through memory at every line.
    const auto cutBlock = [&](const char* block, std::uint64_t ends) __attribute__((always_inline)) {
        for (; ends != 0; ends &= ends - 1) {
            const char* at = block + __builtin_ctzll(ends);
            if (at < lineStart) {
                continue;  // the LF of a CR LF, taken with its CR
            }
            endLine(at);
            lineStart = at + (*at == '\r' && at + 1 < end && at[1] == '\n' ? 2 : 1);
        }
    };
    for (const char* block = text.data(); block < end;) {
        const auto left = static_cast<std::size_t>(end - block);
        std::uint32_t ends = 0;
        std::uint32_t high = 0;
        if (left >= 64) {
            // Four windows at once while they hold nothing but ASCII, as most tables do.
            std::uint64_t allEnds = 0;
            std::uint32_t anyHigh = 0;
            for (int i = 0; i < 4; ++i) {
                scan_detail::StopMasks(block + 16 * i, &ends, &high);
                allEnds |= static_cast<std::uint64_t>(ends) << (16 * i);
                anyHigh |= high;
            }
            if (anyHigh == 0) {
                cutBlock(block, allEnds);
                block += 64;
                continue;
            }
            // Hangul text and the like: taken at once when every high byte belongs to a three-byte character.
            const std::size_t span = scan_detail::ThreeByteSpan64(block);
            if (span != 0) {
                cutBlock(block, allEnds & (span == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << span) - 1U));
                block += span;
                continue;
            }
        }
        // Bytes past the line but inside the text may be read; past the text's end they are not.
        char padded[16];
        const char* window = block;
        if (left < 16) {
            std::memset(padded, 0, sizeof padded);
            std::memcpy(padded, block, left);
            window = padded;
        }
        scan_detail::StopMasks(window, &ends, &high);
        std::size_t step = 16;
        if (high != 0) {
            step = scan_detail::ThreeByteSpan(window, left);
            if (step == 0) {
                // The bytes before the first one of 0x80 or above are cut; a run of such characters is then checked
                // at once, and the walk goes on after it.
                const auto first = static_cast<std::size_t>(__builtin_ctz(high));
                const char* run = block + first;
                if (!scan_detail::SkipCleanRun(text, run)) {
                    return false;
                }
                step = static_cast<std::size_t>(run - block);
                ends &= scan_detail::LowBits(first);
            } else {
                ends &= scan_detail::LowBits(step);
            }
        }
        cutBlock(block, ends);
        block += step;
    }
    if (lineStart < end) {
        endLine(end);
    }
    return true;
}

}  // namespace DataFile
