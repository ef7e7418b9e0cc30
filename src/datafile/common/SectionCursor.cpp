/*
 * Moves one position through a table's rows, section by section, and answers searches, counts,
 * enumerations and lookups from it, so each of these leaves the cursor where the next one starts.
 * A search fixes the section's start row, NextLine advances the row index and the place within the
 * section together, and the end tests compare the row under the cursor with that start. The row
 * count is a snapshot, taken when first needed after Clear. Place the cursor with FindSection,
 * FirstLine or MoveToFirstSection before walking, because a cleared one stands at -1.
 */
#include "datafile/common/SectionCursor.h"

#include "datafile/common/TextUtil.h"

namespace DataFile {

// Keeps the addresses of the rows and of the switch, so both must outlive the cursor, and a later
// change of the switch counts from the next end test on.
SectionCursor::SectionCursor(const RowList& rows, const bool& useSubSection, std::string_view sectionName)
    : m_rows(&rows), m_useSubSection(&useSubSection), _sectionName(sectionName) {}

bool SectionCursor::FindSection(std::string_view sectionName) {
    // The name alone is not enough, because the constructor stores one without looking for it.
    if (_isFinded && EqualsIgnoreCase(sectionName, _sectionName)) {
        _currentRow = _beginRow;
        _currentRowAtSection = 0;
        return true;
    }
    // Must come before the name is stored, because it empties the name. It also drops the data
    // count cached for the previous section.
    Clear();
    _sectionName = std::string(sectionName);
    // With _beginRow still -1 no header ends the walk, so it covers every section until FirstLine
    // makes row 0 the start.
    if (sectionName.empty()) {
        return true;
    }
    std::string wanted = ToLower(sectionName);
    bool found = false;
    const int count = static_cast<int>(m_rows->size());
    for (int i = 0; i < count; ++i) {
        const RowData& row = *(*m_rows)[static_cast<std::size_t>(i)];
        if (row.LineType != LineKind::LINE_SECTION || row.values.empty()) {
            continue;
        }
        const std::string header = ToLower(row.values.View(0));
        // Done at most once, since the wrapped name itself starts with a bracket: "Items" becomes
        // "[items]" and then matches the header "[Items]".
        if (StartsWith(header, "[") && !StartsWith(wanted, "[")) {
            wanted = "[" + wanted + "]";
        }
        if (header == wanted) {
            _beginRow = i;
            _currentRow = i + 1;
            _currentRowAtSection = 0;
            _beginRowSub = -1;
            found = true;
            break;
        }
    }
    _isFinded = found;
    _rowsCount = count;
    return found;
}

void SectionCursor::Clear() {
    _sectionName.clear();
    _isFinded = false;
    _dataCount = 0;
    _beginRow = -1;
    _beginRowSub = -1;
    _currentRow = -1;
    _currentRowAtSection = -1;
    _rowsCount = -1;
}

void SectionCursor::FirstSectionLine() {
    _currentRow = _beginRow;
    _currentRowAtSection = 0;
}

void SectionCursor::FirstLine(int offset) {
    TakeRowsCount();
    // From here on the headerless start counts as a section, so the first section header after row
    // 0 ends it.
    if (_beginRow == -1) {
        _beginRow = 0;
        _beginRowSub = 0;
    }
    _currentRow = _beginRow + offset;
    _currentRowAtSection = offset;
}

int SectionCursor::NextDataLine(bool bSubSection) {
    // The section's end is not tested here: the walk stops on the next header, where
    // IsEndOfSection turns true. With 10 rows and nothing more to find it stops at index 11, the
    // first one past the count.
    while (!(_currentRow > _rowsCount)) {
        // Tested before the step, so a cursor already on a later subsection row stays there.
        if (bSubSection && IsEndOfSubSection()) {
            break;
        }
        NextLine();
        const RowData* row = CurrentRowData();
        if (row != nullptr && (row->LineType == LineKind::LINE_SECTION || row->LineType == LineKind::LINE_SUBSECTION ||
                               row->LineType == LineKind::LINE_DATA)) {
            break;
        }
    }
    return _currentRow;
}

bool SectionCursor::IsEOF() {
    return _currentRow > _rowsCount;
}

bool SectionCursor::IsPastLastRow() const {
    return _currentRow > static_cast<int>(m_rows->size());
}

bool SectionCursor::IsEndOfSubSection() {
    if (!*m_useSubSection) {
        return IsEndOfSection();
    }
    if (IsEndOfSection()) {
        return true;
    }
    const RowData* row = CurrentRowData();
    return row != nullptr && row->LineType == LineKind::LINE_SUBSECTION && _currentRow != _beginRowSub;
}

// A fresh count starts at the cursor, not at the header, and rewinds afterwards; a cached one
// leaves the cursor alone. Since 0 also means not yet counted, a section without data rows is
// walked on each call.
int SectionCursor::DataCount() {
    if (_dataCount != 0) {
        return _dataCount;
    }
    int count = 0;
    while (!IsEndOfSection()) {
        if (IsDataRow(CurrentRowData())) {
            ++count;
        }
        NextLine();
    }
    _dataCount = count;
    _currentRow = _beginRow;
    _currentRowAtSection = 0;
    return _dataCount;
}

std::string SectionCursor::SectionString() {
    // Each call starts from an empty text, so a second call does not repeat the rows of the first.
    _context.clear();
    while (!IsEndOfSection()) {
        const RowData* row = CurrentRowData();
        if (IsDataRow(row)) {
            _context += row->ToDataString();
            _context += '\n';
        }
        if (_currentRow > _rowsCount) {
            break;
        }
        // Leaves the cursor at the section's end, so another call without a rewind gives an empty
        // text.
        NextDataLine(false);
    }
    return _context;
}

const RowData* SectionCursor::RowAt(int sectionRowNum) {
    if (sectionRowNum == _currentRowAtSection) {
        return CurrentRowData();
    }
    int steps = 0;
    // Rising positions cost only the difference, lower ones restart at the header: from position
    // 5, asking for 7 takes two steps and asking for 3 takes three.
    if (sectionRowNum > _currentRowAtSection) {
        steps = sectionRowNum - _currentRowAtSection;
    } else {
        FirstSectionLine();
        steps = sectionRowNum;
    }
    for (int i = 0; i < steps; ++i) {
        // Without this test a cursor already on the next header would step over it into the
        // following section.
        if (IsEndOfSection()) {
            return nullptr;
        }
        NextLine();
        // With headers at rows 4 and 8, position 4 lands on row 8, which belongs to the next
        // section and so gives none.
        if (IsEndOfSection()) {
            return nullptr;
        }
    }
    return CurrentRowData();
}

bool SectionCursor::MoveToNextSection() {
    while (!IsPastLastRow()) {
        // Looks at the current row before stepping, so a cursor standing on a header takes that
        // one.
        const RowData* row = CurrentRowData();
        if (row != nullptr && row->LineType == LineKind::LINE_SECTION) {
            std::string name;
            name.reserve(128);
            name = row->ToDataString();
            for (char& c : name) {
                if (c == '[' || c == ']' || c == '<' || c == '>') {
                    c = ' ';
                }
            }
            // A header text "[Items]" is kept as "Items"; FindSection puts the brackets back when
            // it compares.
            _sectionName = std::string(Trim(name));
            _beginRow = _currentRow;
            _beginRowSub = -1;
            NextDataLine(false);
            return true;
        }
        NextLine();
    }
    return false;
}

bool SectionCursor::MoveToFirstSection() {
    Clear();
    FirstLine(0);
    return MoveToNextSection();
}

void SectionCursor::BeginKeyLookup() {
    FirstLine(_sectionName.empty() ? 0 : 1);
}

bool SectionCursor::ReadFieldNames(std::unordered_map<std::string, int>& names) {
    if (!FindSection("[FieldNames]") && !FindSection("[FiledNames]")) {
        return false;
    }
    // Works whether the search left the cursor on the header or just after it, because a header is
    // no data row and is skipped.
    const RowData* row = EnumerateStep(true);
    // Without a data row the names from an earlier read stay in the map and decide the result.
    if (row == nullptr) {
        return !names.empty();
    }
    names.clear();
    for (std::size_t i = 0; i < row->values.size(); ++i) {
        std::string name = row->values[i];
        // The columns Id, Name, id, ID become id, name, id1 and id2: the last one finds both "id"
        // and "id1" taken.
        for (int suffix = 1; names.count(ToLower(name)) != 0; ++suffix) {
            name = row->values[i] + std::to_string(suffix);
        }
        names.emplace(ToLower(name), static_cast<int>(i));
    }
    return !names.empty();
}

}  // namespace DataFile
