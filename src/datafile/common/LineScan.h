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

// Of the sixteen bytes at `window`: where the TABs stand, where the line ends (LF, CR) stand, and the bytes of 0x80
// and above.
inline void StopMasks(const char* window, std::uint32_t* tabs, std::uint32_t* ends, std::uint32_t* high) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
    *tabs = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))));
    *ends = static_cast<std::uint32_t>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')))));
    *high = static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
#else
    *tabs = 0;
    *ends = 0;
    *high = 0;
    for (int i = 0; i < 16; ++i) {
        const auto c = static_cast<unsigned char>(window[i]);
        *tabs |= c == '\t' ? 1U << i : 0U;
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

// ParseLineInto for every line of a text read line by line (lines end at CR, LF or CR LF; the last needs no line
// end), TAB-separated, with the UTF-8 check of its bytes in the same walk. `handle(lineCells, count, kind)` is
// called for each line in order. The views are written where `room(lineCells, kept, &roomEnd)` says: it keeps the
// views before `lineCells`, and gives room for at least `kept` + 65 views that begins with the `kept` views of
// the unfinished line (null and 0 at the start). The result is the end of the views written, or null at the first
// byte DecodeUtf8 would replace (the lines before it have been handed on).
template <class Room, class Handle>
std::string_view* CutCleanText(std::string_view text, Room&& room, Handle&& handle) {
    const char* const end = text.data() + text.size();
    std::string_view* roomEnd = nullptr;
    std::string_view* lineCells = room(static_cast<std::string_view*>(nullptr), std::size_t{0}, &roomEnd);
    std::string_view* out = lineCells;
    const char* lineStart = text.data();
    const char* cellStart = lineStart;
    const auto cutAt = [&](const char* at) {
        *out++ = std::string_view(cellStart, static_cast<std::size_t>(at - cellStart));
        cellStart = at + 1;
    };
    const auto endLine = [&](const char* lineEnd) {
        cutAt(lineEnd);
        auto count = static_cast<std::size_t>(out - lineCells);
        const std::string_view line(lineStart, static_cast<std::size_t>(lineEnd - lineStart));
        const LineKind kind = scan_detail::FinishLine(line, lineCells, &count);
        handle(static_cast<const std::string_view*>(lineCells), count, kind);
    };
    // The cells and line ends of the bytes at `block` whose bits are set in the masks.
    const auto cutBlock = [&](const char* block, std::uint64_t tabs, std::uint64_t ends) {
        // Line ends are few: the tabs before each are cut in a run of their own.
        for (; ends != 0; ends &= ends - 1) {
            const std::uint64_t before = (ends & (std::uint64_t{0} - ends)) - 1U;
            for (std::uint64_t mask = tabs & before; mask != 0; mask &= mask - 1) {
                cutAt(block + __builtin_ctzll(mask));
            }
            tabs &= ~before;
            const char* at = block + __builtin_ctzll(ends);
            if (at < lineStart) {
                continue;  // the LF of a CR LF, taken with its CR
            }
            endLine(at);
            lineStart = at + (*at == '\r' && at + 1 < end && at[1] == '\n' ? 2 : 1);
            cellStart = lineStart;
            lineCells = out;
        }
        for (; tabs != 0; tabs &= tabs - 1) {
            cutAt(block + __builtin_ctzll(tabs));
        }
    };
    for (const char* block = text.data(); block < end;) {
        // A step cuts at most sixty-four cells, and the last line one more.
        if (roomEnd - out < 65) {
            const auto kept = static_cast<std::size_t>(out - lineCells);
            lineCells = room(lineCells, kept, &roomEnd);
            out = lineCells + kept;
        }
        const auto left = static_cast<std::size_t>(end - block);
        std::uint32_t tabs = 0;
        std::uint32_t ends = 0;
        std::uint32_t high = 0;
        if (left >= 64) {
            // Four windows at once while they hold nothing but ASCII, as most tables do.
            std::uint64_t allTabs = 0;
            std::uint64_t allEnds = 0;
            std::uint32_t anyHigh = 0;
            for (int i = 0; i < 4; ++i) {
                scan_detail::StopMasks(block + 16 * i, &tabs, &ends, &high);
                allTabs |= static_cast<std::uint64_t>(tabs) << (16 * i);
                allEnds |= static_cast<std::uint64_t>(ends) << (16 * i);
                anyHigh |= high;
            }
            if (anyHigh == 0) {
                cutBlock(block, allTabs, allEnds);
                block += 64;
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
        scan_detail::StopMasks(window, &tabs, &ends, &high);
        std::size_t step = 16;
        if (high != 0) {
            step = scan_detail::ThreeByteSpan(window, left);
            if (step == 0) {
                // The bytes before the first one of 0x80 or above are cut; a run of such characters is then checked
                // at once, and the walk goes on after it.
                const auto first = static_cast<std::size_t>(__builtin_ctz(high));
                const char* run = block + first;
                if (!scan_detail::SkipCleanRun(text, run)) {
                    return nullptr;
                }
                step = static_cast<std::size_t>(run - block);
                tabs &= scan_detail::LowBits(first);
                ends &= scan_detail::LowBits(first);
            } else {
                tabs &= scan_detail::LowBits(step);
                ends &= scan_detail::LowBits(step);
            }
        }
        cutBlock(block, tabs, ends);
        block += step;
    }
    if (lineStart < end) {
        endLine(end);
    }
    return out;
}

}  // namespace DataFile
