#pragma once
// Base of every table row type, with the typed cell readers and the cell rules the row types share.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

    // Whether the text holds `c`. Cells are short, and on them a plain loop beats the library's search.
    static bool Holds(std::string_view text, char c) {
        if (text.size() > 16) {
            return text.find(c) != std::string_view::npos;
        }
        for (const char at : text) {
            if (at == c) {
                return true;
            }
        }
        return false;
    }

    // A text for a log line: at most `limit` bytes (cut at a character boundary), with a marker of how many bytes
    // were cut, so one huge cell cannot flood the log.
    static std::string CutForLog(std::string_view text, std::size_t limit = 300);

    // A flag cell: true exactly when the integer cell holds 1.
    static bool ReadFlag(const Row& row, int dataIdx);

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
    // The cell through the row's typed getter, with the cell-failure log.
    static bool ReadCellFully(const Row& row, int dataIdx, std::int32_t& infoData);
    static bool ReadCellFully(const Row& row, int dataIdx, std::int64_t& infoData);
    static bool ReadCellFully(const Row& row, int dataIdx, std::string& infoData);
    static bool ReadCellFully(const Row& row, int dataIdx, float& infoData);

    std::shared_ptr<const RowTextArena> m_texts;
    bool m_bKeyFailed = false;
};
