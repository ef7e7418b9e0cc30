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
    static void* operator new(std::size_t size);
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
        if (auto value = EnumFromName<E>(text)) {
            return *value;
        }
        throw TableLoadError("column " + std::to_string(dataIdx) + ": \"" + CutForLog(text) + "\" is not a member of " +
                             std::string(EnumInfo<E>::kName));
    }

    // A buff list read by the lenient rule: quotes around it dropped, pieces without a bar skipped, the first pair
    // of an id kept; a part that is not a number raises TableLoadError.
    static BuffDic ReadBuffListLenient(const Row& row, int dataIdx);
    // A buff list read by the strict rule: every piece an id, a bar and a value, no id twice, not empty; anything
    // else raises TableLoadError.
    static BuffDic ReadBuffListStrict(const Row& row, int dataIdx);
    // A bar-joined list of integers with no empty piece; anything else raises TableLoadError.
    static IntList ReadIntList(const Row& row, int dataIdx);

  protected:
    // Reads a key column; a failure marks the row as keyless.
    template <class T>
    void ReadKey(const Row& row, int dataIdx, T& field) {
        if (!SetRowDataToInfoData(row, dataIdx, field)) {
            m_bKeyFailed = true;
        }
    }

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

    // The cell through the row's typed getter, with the cell-failure log.
    static bool ReadCellFully(const Row& row, int dataIdx, std::int32_t& infoData);
    static bool ReadCellFully(const Row& row, int dataIdx, std::int64_t& infoData);
    static bool ReadCellFully(const Row& row, int dataIdx, std::string& infoData);
    static bool ReadCellFully(const Row& row, int dataIdx, float& infoData);

    std::shared_ptr<const RowTextArena> m_texts;
    bool m_bKeyFailed = false;
};
