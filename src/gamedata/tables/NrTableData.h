#pragma once
// Base of every table row type, with the typed cell readers and the cell rules the row types share.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "datafile/common/CellParse.h"
#include "datafile/ts/TsDataReader.h"
#include "gamedata/Define/EnumInfo.h"
#include "gamedata/tables/BuffDic.h"
#include "gamedata/tables/InlineList.h"
#include "gamedata/tables/RowText.h"
#include "gamedata/tables/TableLoadError.h"

#if defined(__SANITIZE_ADDRESS__)
#define FEN_ROWS_POISONED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FEN_ROWS_POISONED 1
#endif
#endif
#ifdef FEN_ROWS_POISONED
#include <sanitizer/asan_interface.h>
// Room of the row pools not held by a live row stays poisoned, so the address checker still sees a freed row being
// read.
#define FEN_POISON_ROOM(at, size) ASAN_POISON_MEMORY_REGION(at, size)
#define FEN_UNPOISON_ROOM(at, size) ASAN_UNPOISON_MEMORY_REGION(at, size)
#else
#define FEN_POISON_ROOM(at, size) ((void)(at), (void)(size))
#define FEN_UNPOISON_ROOM(at, size) ((void)(at), (void)(size))
#endif

class RowCells;

class NrTableData {
  public:
    using Row = TsLibs::TsDataReader::Row;
    // A short list of integers read from one cell.
    using IntList = InlineList<std::int32_t, 8>;

    NrTableData() = default;
    NrTableData(const NrTableData&) = default;
    NrTableData& operator=(const NrTableData&) = default;
    virtual ~NrTableData() = default;

    // Rows come from pools of blocks that never move, one pool a row size: a table load makes thousands of them,
    // and the general heap costs several times as much for each. A freed row's room goes to the next row of its
    // size.
    // A row made in a run comes from the run's room in a few instructions here, without a call: a freed row
    // first (a later load in the process makes its rows from those the one before gave back), then fresh room.
    // Anything else (an empty room, no run) takes the longer way.
    static void* operator new(std::size_t size) {
        RunRoom& room = t_runRoom;
        if (room.size == size && size != 0) {
            if (room.freed != nullptr) {
                void* const row = room.freed;
                FEN_UNPOISON_ROOM(row, size);
                // A freed row begins with the link to the next one.
                std::memcpy(&room.freed, row, sizeof room.freed);
                return row;
            }
            const std::size_t rounded = (size + kRunAlign - 1) / kRunAlign * kRunAlign;
            if (room.left >= rounded) {
                void* const row = room.next;
                FEN_UNPOISON_ROOM(row, size);
                room.next += rounded;
                room.left -= rounded;
                return row;
            }
        }
        return NewRow(size);
    }
    static void operator delete(void* row, std::size_t size) noexcept;

    // While one lives, rows of `size` bytes made on this thread come from room taken from their pool a block at a
    // time, not under the pool's lock row by row: a table load makes its rows in such a run. Runs nest; the room
    // not used goes back to the pool at the end.
    class RowRun {
      public:
        explicit RowRun(std::size_t size);
        ~RowRun();
        RowRun(const RowRun&) = delete;
        RowRun& operator=(const RowRun&) = delete;

      private:
        std::size_t m_previousSize;
        void* m_previousFreed;
        std::byte* m_previousNext;
        std::size_t m_previousLeft;
    };

  private:
    // The room lent to this thread's run of rows: the row size it serves (0 for none), the freed rows and the
    // unused room from `next` on.
    struct RunRoom {
        std::size_t size;
        void* freed;
        std::byte* next;
        std::size_t left;
    };
    static constexpr std::size_t kRunAlign = alignof(std::max_align_t);
    static inline thread_local constinit RunRoom t_runRoom{};
    [[gnu::noinline]] static void* NewRow(std::size_t size);

  public:
    // Fills the row's fields from a data row.
    virtual void SetData(const Row& row) = 0;
    // Fills a row that is keyed by its position; the base does nothing.
    virtual void SetData(const Row& row, int iIndex);

    // False when the key cell could not be read; such a row is not added to its table.
    bool HasKey() const { return !m_bKeyFailed; }

    // The store the row's text fields are kept in while it is filled by its table's load; the row keeps it alive.
    void HoldTexts(std::shared_ptr<const RowTextArena> texts) { m_texts = std::move(texts); }

    // Reads column `dataIdx` into the field; on failure logs the cell-failure line, leaves the getter's fallback
    // (0, "(null)", false) in the field and returns false.
    // The usual cell (a plain number, a text without escapes) is read here without a call; anything else goes the
    // full way, which gives the same value.
    static bool SetRowDataToInfoData(const Row& row, int dataIdx, std::int32_t& infoData) {
        std::string_view text;
        if (row.PlainColumnView(dataIdx, &text) && DataFile::ParseShortInteger(text, &infoData)) {
            return true;
        }
        return ReadCellFully(row, dataIdx, infoData);
    }
    static bool SetRowDataToInfoData(const Row& row, int dataIdx, std::int64_t& infoData) {
        std::string_view text;
        if (row.PlainColumnView(dataIdx, &text) && DataFile::ParseShortInteger(text, &infoData)) {
            return true;
        }
        return ReadCellFully(row, dataIdx, infoData);
    }
    static bool SetRowDataToInfoData(const Row& row, int dataIdx, std::string& infoData) {
        std::string_view text;
        if (row.PlainColumnView(dataIdx, &text) && !Holds(text, '{')) {
            infoData.assign(text.data(), text.size());
            return true;
        }
        return ReadCellFully(row, dataIdx, infoData);
    }
    static bool SetRowDataToInfoData(const Row& row, int dataIdx, RowText& infoData) {
        std::string_view text;
        if (row.PlainColumnView(dataIdx, &text) && !Holds(text, '{')) {
            infoData.Set(text);
            return true;
        }
        std::string copy;
        const bool read = ReadCellFully(row, dataIdx, copy);
        infoData.Set(copy);
        return read;
    }
    static bool SetRowDataToInfoData(const Row& row, int dataIdx, bool& infoData);
    static bool SetRowDataToInfoData(const Row& row, int dataIdx, float& infoData) {
        std::string_view text;
        if (row.PlainColumnView(dataIdx, &text) &&
            (DataFile::ParseShortReal(text, &infoData) || DataFile::ParseReal(text, &infoData))) {
            return true;
        }
        return ReadCellFully(row, dataIdx, infoData);
    }

    // Whether the text holds `c`.
    static bool Holds(std::string_view text, char c) { return HoldsEither(text, c, c); }
    // Whether the text holds `a` or `b`, looked at without a library call and without reading past the text: a long
    // text sixteen bytes at a time, the last window overlapping the one before; a short one as one or two
    // overlapping words.
    static bool HoldsEither(std::string_view text, char a, char b) {
        const char* const at = text.data();
        const std::size_t size = text.size();
#if defined(__SSE2__)
        if (size >= 16) {
            const __m128i wantA = _mm_set1_epi8(a);
            const __m128i wantB = _mm_set1_epi8(b);
            const auto found = [&](const char* window) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
                return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, wantA), _mm_cmpeq_epi8(bytes, wantB))) != 0;
            };
            const char* const last = at + size - 16;
            for (const char* window = at; window < last; window += 16) {
                if (found(window)) {
                    return true;
                }
            }
            return found(last);
        }
#endif
        if (size >= 8) {
            const std::uint64_t head = LoadWord<std::uint64_t>(at);
            const std::uint64_t tail = LoadWord<std::uint64_t>(at + size - 8);
            return WordHolds(head, a) || WordHolds(tail, a) || WordHolds(head, b) || WordHolds(tail, b);
        }
        if (size >= 4) {
            const std::uint64_t both =
                LoadWord<std::uint32_t>(at) | (std::uint64_t{LoadWord<std::uint32_t>(at + size - 4)} << 32);
            return WordHolds(both, a) || WordHolds(both, b);
        }
        for (std::size_t i = 0; i < size; ++i) {
            if (at[i] == a || at[i] == b) {
                return true;
            }
        }
        return false;
    }

    // A text for a log line: at most `limit` bytes (cut at a character boundary), with a marker of how many bytes
    // were cut, so one huge cell cannot flood the log.
    static std::string CutForLog(std::string_view text, std::size_t limit = 300);

    // A flag cell: true exactly when the integer cell holds 1.
    static bool ReadFlag(const Row& row, int dataIdx) {
        std::int32_t value = 0;
        SetRowDataToInfoData(row, dataIdx, value);
        return value == 1;
    }

    // An enumeration cell by exact member name; raises TableLoadError when it names no member.
    template <class E>
    static E ReadEnum(const Row& row, int dataIdx) {
        std::string copy;
        std::string_view text;
        if (!(row.PlainColumnView(dataIdx, &text) || row.GetColumnView(dataIdx, &text)) || Holds(text, '{')) {
            // Missing or holding escapes: the string read replaces them and logs a failure.
            SetRowDataToInfoData(row, dataIdx, copy);
            text = copy;
        }
        return EnumFromCell<E>(text, dataIdx);
    }

    // A buff list read by the lenient rule: quotes around it dropped, pieces without a bar skipped, the first pair
    // of an id kept; a part that is not a number raises TableLoadError.
    static BuffDic ReadBuffListLenient(const Row& row, int dataIdx);
    // A buff list read by the strict rule: every piece an id, a bar and a value, no id twice, not empty; anything
    // else raises TableLoadError.
    static BuffDic ReadBuffListStrict(const Row& row, int dataIdx);
    // A bar-joined list of integers with no empty piece; anything else raises TableLoadError.
    static IntList ReadIntList(const Row& row, int dataIdx);

    // The rules of ReadEnum, ReadBuffListLenient, ReadBuffListStrict and ReadIntList over the cell's text as the
    // string read gives it.
    template <class E>
    static E EnumFromCell(std::string_view text, int dataIdx) {
        if (auto value = EnumFromName<E>(text)) {
            return *value;
        }
        ThrowNotMember(text, dataIdx, EnumInfo<E>::kName);
    }
    static BuffDic BuffListLenientFromCell(std::string_view cell, int dataIdx);
    static BuffDic BuffListStrictFromCell(std::string_view text, int dataIdx);
    static IntList IntListFromCell(std::string_view text, int dataIdx);
    // The cell's text as SetRowDataToInfoData gives it into a string: straight from the row when there is nothing to
    // replace, otherwise through the string read into `copy`.
    static std::string_view CellText(const Row& row, int dataIdx, std::string& copy);

  protected:
    // Reads a key column; a failure marks the row as keyless.
    template <class T>
    void ReadKey(const Row& row, int dataIdx, T& field) {
        if (!SetRowDataToInfoData(row, dataIdx, field)) {
            m_bKeyFailed = true;
        }
    }
    // The same for the next column of `cells`.
    template <class T>
    void ReadKey(RowCells& cells, T& field);

  private:
    template <class Word>
    static Word LoadWord(const char* at) {
        Word word;
        std::memcpy(&word, at, sizeof word);
        return word;
    }
    // Whether any of the eight bytes of `word` is `c`.
    static bool WordHolds(std::uint64_t word, char c) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        const std::uint64_t diff = word ^ (kOnes * static_cast<unsigned char>(c));
        return ((diff - kOnes) & ~diff & (kOnes << 7)) != 0;
    }

    [[noreturn]] static void ThrowNotMember(std::string_view text, int dataIdx, std::string_view enumName);

    // The cell through the row's typed getter, with the cell-failure log.
    static bool ReadCellFully(const Row& row, int dataIdx, std::int32_t& infoData);
    static bool ReadCellFully(const Row& row, int dataIdx, std::int64_t& infoData);
    static bool ReadCellFully(const Row& row, int dataIdx, std::string& infoData);
    static bool ReadCellFully(const Row& row, int dataIdx, float& infoData);

    std::shared_ptr<const RowTextArena> m_texts;
    bool m_bKeyFailed = false;
};

// Reads a row's cells in column order, each read taking the next column. Over a row of the one-walk load it walks
// the row's line once, numbers parsed where they stand; for any other row, past the line's last column and for every
// cell the quick reads do not take, it calls NrTableData's read of that column, so the values, fallbacks and failure
// logs are always those of the reads by column. Everything that takes the longer way is out of line and never sees
// the cursor itself, so a row type's reads keep the cursor in registers.
class RowCells {
  public:
    using Row = NrTableData::Row;

    explicit RowCells(const Row& row) : m_row(row) {
        std::string_view line;
        if (row.PlainLine(&line, &m_readable)) {
            m_lineStart = line.data();
            m_at = line.data();
            m_end = line.data() + line.size();
        }
    }

    // The column the next read takes.
    int Index() const { return m_index; }
    const Row& GetRow() const { return m_row; }

    [[gnu::always_inline]] bool Read(std::int32_t& field) { return ReadInteger(field); }
    [[gnu::always_inline]] bool Read(std::int64_t& field) { return ReadInteger(field); }
    [[gnu::always_inline]] bool Read(float& field) {
        if (m_at != nullptr) {
            if (const char* cellEnd = DataFile::ParseShortRealAt(m_at, m_end, m_readable, &field)) {
                PassTo(cellEnd);
                return true;
            }
        }
        return ByColumn(m_row, Skip(), field);
    }
    bool Read(std::string& field) {
        std::string_view cell;
        int column = 0;
        if (TakePlain(&cell, &column)) {
            field.assign(cell.data(), cell.size());
            return true;
        }
        return ByColumn(m_row, column, field);
    }
    [[gnu::always_inline]] bool Read(RowText& field) {
        std::string_view cell;
        int column = 0;
        if (TakePlain(&cell, &column)) {
            field.Set(cell);
            return true;
        }
        return ByColumn(m_row, column, field);
    }
    // A flag cell: true exactly when the integer cell holds 1.
    [[gnu::always_inline]] bool ReadFlag() {
        std::int32_t value = 0;
        Read(value);
        return value == 1;
    }
    // An enumeration cell as NrTableData::ReadEnum reads it.
    template <class E>
    E ReadEnum() {
        std::string_view cell;
        int column = 0;
        if (TakePlain(&cell, &column)) {
            return NrTableData::EnumFromCell<E>(cell, column);
        }
        return NrTableData::ReadEnum<E>(m_row, column);
    }
    // The list cells as NrTableData's reads of the same name read them.
    BuffDic ReadBuffListLenient() {
        std::string copy;
        int column = 0;
        const std::string_view text = Text(copy, &column);
        return NrTableData::BuffListLenientFromCell(text, column);
    }
    BuffDic ReadBuffListStrict() {
        std::string copy;
        int column = 0;
        const std::string_view text = Text(copy, &column);
        return NrTableData::BuffListStrictFromCell(text, column);
    }
    NrTableData::IntList ReadIntList() {
        std::string copy;
        int column = 0;
        const std::string_view text = Text(copy, &column);
        return NrTableData::IntListFromCell(text, column);
    }
    // The cell's text as the string read gives it (through `copy` when it holds escapes or is missing), and its
    // column.
    std::string_view Text(std::string& copy, int* column) {
        std::string_view cell;
        if (TakePlain(&cell, column)) {
            return cell;
        }
        return NrTableData::CellText(m_row, *column, copy);
    }
    // Takes the next cell and gives its column. True when it lies in the line: then `*cell` is its text as it
    // stands and `*marked` whether that holds `a` or `b`.
    [[gnu::always_inline]] bool Take(std::string_view* cell, char a, char b, bool* marked, int* column) {
        *column = m_index;
        ++m_index;
        if (m_at == nullptr) {
            return false;
        }
        const char* const cellEnd = CellEnd(m_at, m_end, m_lineStart, m_readable, a, b, marked);
        *cell = std::string_view(m_at, static_cast<std::size_t>(cellEnd - m_at));
        m_at = cellEnd == m_end ? nullptr : cellEnd + 1;
        return true;
    }
    // Reads the next `count` cells into `fields` as Read does one by one. Where the line runs on, the TABs of up to
    // sixty-four bytes are found at once, so each cell's end is known before its digits are parsed and one cell's
    // parse need not wait for the one before.
    void ReadAll(std::int64_t* fields, int count) {
        int done = 0;
        while (done < count && m_at != nullptr && m_readable - m_at >= 64) {
            const char* const base = m_at;
            const auto inLine = static_cast<std::size_t>(m_end - base);
            std::uint64_t tabs =
                TabsOf64(base) & (inLine >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << inLine) - 1U);
            if (tabs == 0) {
                break;
            }
            for (; done < count && tabs != 0; ++done, tabs &= tabs - 1U) {
                const char* const cellEnd = base + __builtin_ctzll(tabs);
                const char* const at = m_at;
                const int column = m_index;
                ++m_index;
                m_at = cellEnd + 1;
                // Most cells are a few digits: their size is known from the TABs, so only the digits are checked.
                // Four digits (an id) and one (an empty spot) are the usual sizes.
                const auto size = static_cast<std::size_t>(cellEnd - at);
                std::uint64_t digits = 0;
                const auto first = static_cast<unsigned>(static_cast<unsigned char>(at[0])) - '0';
                if (size == 4 && DataFile::ParseFourDigits(at, &digits)) {
                    fields[done] = static_cast<std::int64_t>(digits);
                } else if (size == 1 && first <= 9) {
                    fields[done] = static_cast<std::int64_t>(first);
                } else if (size - 1 < 8 && m_readable - at >= 8 && DataFile::ParseDigitsOfSize8(at, size, &digits)) {
                    fields[done] = static_cast<std::int64_t>(digits);
                } else if (DataFile::ParseShortIntegerAt(at, m_end, m_readable, &fields[done]) != cellEnd) {
                    ByColumn(m_row, column, fields[done]);
                }
            }
        }
        for (; done < count; ++done) {
            Read(fields[done]);
        }
    }
    // Passes over the columns before `dataIdx`.
    void SkipTo(int dataIdx) {
        while (m_index < dataIdx) {
            Skip();
        }
    }

  private:
    template <class T>
    [[gnu::always_inline]] bool ReadInteger(T& field) {
        if (m_at != nullptr) {
            if (const char* cellEnd = DataFile::ParseShortIntegerAt(m_at, m_end, m_readable, &field)) {
                PassTo(cellEnd);
                return true;
            }
        }
        return ByColumn(m_row, Skip(), field);
    }
    // Where the TABs stand among the sixty-four bytes at `at`.
    static std::uint64_t TabsOf64(const char* at) {
        std::uint64_t tabs = 0;
#if defined(__SSE2__)
        for (int i = 0; i < 4; ++i) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
            tabs |=
                std::uint64_t{static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))))}
                << (16 * i);
        }
#else
        for (int i = 0; i < 64; ++i) {
            tabs |= at[i] == '\t' ? std::uint64_t{1} << i : 0;
        }
#endif
        return tabs;
    }
    // The column's read by NrTableData, for what the quick reads do not take.
    template <class T>
    [[gnu::noinline]] static bool ByColumn(const Row& row, int column, T& field) {
        return NrTableData::SetRowDataToInfoData(row, column, field);
    }
    [[gnu::always_inline]] bool TakePlain(std::string_view* cell, int* column) {
        bool marked = false;
        return Take(cell, '{', '{', &marked, column) && !marked;
    }
    // Takes the next cell; its column.
    int Skip() {
        const int column = m_index;
        ++m_index;
        if (m_at != nullptr) {
            m_at = NextCell(m_at, m_end, m_lineStart, m_readable);
        }
        return column;
    }
    // Moves past the cell that ends at `cellEnd` (its TAB, or the line's end).
    void PassTo(const char* cellEnd) {
        ++m_index;
        m_at = cellEnd == m_end ? nullptr : cellEnd + 1;
    }
    // The start of the cell after the one at `at`; null past the line's last.
    [[gnu::noinline]] static const char* NextCell(const char* at, const char* end, const char* lineStart,
                                                  const char* readable) {
        bool marked = false;
        const char* const cellEnd = CellEnd(at, end, lineStart, readable, '\t', '\t', &marked);
        return cellEnd == end ? nullptr : cellEnd + 1;
    }
    // Where the cell at `at` in the line [lineStart, end) ends, and whether it holds `a` or `b`: sixteen bytes at a
    // time, never past `readable`.
    [[gnu::always_inline]] static const char* CellEnd(const char* at, const char* end, const char* lineStart,
                                                      const char* readable, char a, char b, bool* marked) {
        *marked = false;
#if defined(__SSE2__)
        const __m128i tab = _mm_set1_epi8('\t');
        const __m128i wantA = _mm_set1_epi8(a);
        const __m128i wantB = _mm_set1_epi8(b);
        const auto stops = [&](const char* window, std::uint32_t* marks) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
            *marks = static_cast<std::uint32_t>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, wantA), _mm_cmpeq_epi8(bytes, wantB))));
            return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tab)));
        };
        bool seen = false;
        std::uint32_t marks = 0;
        for (; end - at >= 16; at += 16) {
            const std::uint32_t tabs = stops(at, &marks);
            if (tabs != 0) {
                const auto found = static_cast<unsigned>(__builtin_ctz(tabs));
                *marked = seen || (marks & ((1U << found) - 1U)) != 0;
                return at + found;
            }
            seen = seen || marks != 0;
        }
        if (at < end && (readable - at >= 16 || end - lineStart >= 16)) {
            // The last window starts at `at` and runs on past the line when the text goes on; else it ends with the
            // line, and the bytes before `at` in it are not looked at.
            const char* const window = readable - at >= 16 ? at : end - 16;
            const auto shift = static_cast<unsigned>(at - window);
            const std::uint32_t inLine = (1U << (end - at)) - 1U;
            const std::uint32_t tabs = (stops(window, &marks) >> shift) & inLine;
            marks = (marks >> shift) & inLine;
            if (tabs != 0) {
                const auto found = static_cast<unsigned>(__builtin_ctz(tabs));
                *marked = seen || (marks & ((1U << found) - 1U)) != 0;
                return at + found;
            }
            *marked = seen || marks != 0;
            return end;
        }
        *marked = seen;
#else
        (void)lineStart;
        (void)readable;
#endif
        for (; at < end; ++at) {
            if (*at == '\t') {
                return at;
            }
            if (*at == a || *at == b) {
                *marked = true;
            }
        }
        return end;
    }

    const Row& m_row;
    const char* m_lineStart = nullptr;
    // The start of the next cell in the line; null when the reads go by column.
    const char* m_at = nullptr;
    const char* m_end = nullptr;
    // Bytes before it may be read, past the line too: they belong to the same text.
    const char* m_readable = nullptr;
    int m_index = 0;
};

template <class T>
void NrTableData::ReadKey(RowCells& cells, T& field) {
    if (!cells.Read(field)) {
        m_bKeyFailed = true;
    }
}
