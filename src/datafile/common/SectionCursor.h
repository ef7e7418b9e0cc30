#pragma once
// The one section cursor of a reader. Searches, walks, enumerations, key lookups and field-name reads all move it,
// so a reader serves one walk at a time. Both readers' section types derive from it.

#include <string>
#include <string_view>
#include <unordered_map>

#include "datafile/common/RowData.h"

namespace DataFile {

class SectionCursor {
  public:
    // A cursor over `rows`; `useSubSection` is the owner's switch that lets subsection rows end a subsection walk.
    SectionCursor(const RowList& rows, const bool& useSubSection, std::string_view sectionName);

    // Puts the cursor on the named section (case ignored; a bare name is wrapped in brackets when the headers carry
    // them). A repeated search for the section last found rewinds to its header. An empty name succeeds with no
    // header, before the first row. True when found.
    bool FindSection(std::string_view sectionName);
    // The row under the cursor, or none outside the rows. Inline, as are the steps below: a table load takes them
    // for every row.
    const RowData* CurrentRowData() {
        TakeRowsCount();
        if (_currentRow < 0 || _currentRow >= _rowsCount || _currentRow >= static_cast<int>(m_rows->size())) {
            return nullptr;
        }
        return (*m_rows)[static_cast<std::size_t>(_currentRow)];
    }
    // True once the cursor has left its section (past the rows, or on a later header).
    bool IsEndOfSection() {
        if (_currentRow > _rowsCount) {
            return true;
        }
        const RowData* row = CurrentRowData();
        return row != nullptr && row->LineType == LineKind::LINE_SECTION && _currentRow != _beginRow && _beginRow != -1;
    }
    // Back to the cleared state: no name, no header, every position -1.
    void Clear();

    // To the section's header (position 0).
    void FirstSectionLine();
    // To `offset` rows after the section's start; without a header row 0 becomes the start.
    void FirstLine(int offset);
    // One row on; gives the new row index.
    int NextLine() {
        ++_currentRow;
        ++_currentRowAtSection;
        return _currentRow;
    }
    // On to the next section, subsection or data row (with `bSubSection`, not past the subsection's end).
    int NextDataLine(bool bSubSection);
    // Past the row count taken at the last search.
    bool IsEOF();
    // Past the current number of rows.
    bool IsPastLastRow() const;
    // The section's end, or with the owner's UseSubSection also a later subsection row.
    bool IsEndOfSubSection();

    // The number of data rows from the cursor to the section's end (cached once non-zero); rewinds to the header.
    int DataCount();
    // The data rows' texts from the cursor to the section's end, each followed by a line end.
    std::string SectionString();
    // The row at a position of the section (rows of every kind count), moving the cursor; none past the end.
    const RowData* RowAt(int sectionRowNum);

    // From the cursor on to the next section header: the cursor takes it as its section and moves to its first
    // row. False at the end of the rows.
    bool MoveToNextSection();
    // Clears, starts at row 0 and moves to the first section header.
    bool MoveToFirstSection();

    // One step of an enumeration over the section's data rows: the first step looks at the current row, later
    // steps advance first. Gives the data row found, or none at the section's end.
    const RowData* EnumerateStep(bool first) {
        if (!first) {
            NextLine();
        }
        while (!IsEndOfSection()) {
            const RowData* row = CurrentRowData();
            if (IsDataRow(row)) {
                return row;
            }
            NextLine();
        }
        return nullptr;
    }

    // Positions the cursor where key lookups begin: one row past the section's start when it has a name, else at
    // its start.
    void BeginKeyLookup();

    // Reads the column names of the "[FieldNames]" (or "[FiledNames]") section's first data row into `names`,
    // lower-cased, a repeated name getting the smallest numeric suffix that makes it unique. True when the map holds
    // any name.
    bool ReadFieldNames(std::unordered_map<std::string, int>& names);

    const std::string& SectionName() const { return _sectionName; }
    bool IsFound() const { return _isFinded; }
    int BeginRow() const { return _beginRow; }
    int BeginRowSub() const { return _beginRowSub; }
    int CurrentRowIndex() const { return _currentRow; }
    int CurrentRowAtSection() const { return _currentRowAtSection; }
    int RowsCount() const { return _rowsCount; }

  protected:
    void TakeRowsCount() {
        if (_rowsCount == -1) {
            _rowsCount = static_cast<int>(m_rows->size());
        }
    }
    bool IsDataRow(const RowData* row) const { return row != nullptr && row->LineType == LineKind::LINE_DATA; }

    const RowList* m_rows;
    const bool* m_useSubSection;

    std::string _sectionName;
    std::string _context;
    bool _isFinded = false;
    int _dataCount = 0;
    int _beginRow = -1;
    int _beginRowSub = -1;
    int _currentRow = -1;
    int _currentRowAtSection = -1;
    int _rowsCount = -1;
};

}  // namespace DataFile
