#pragma once
// The newer reader's section cursor: the reader's one position, which searches, walks, enumerations, key lookups
// and field-name reads all move.

#include <string>
#include <string_view>

#include "datafile/common/SectionCursor.h"
#include "datafile/ts/TsDataReader.h"

namespace TsLibs {

class TsDataStr;

class TsDataSection : public DataFile::SectionCursor {
  public:
    TsDataSection(TsDataReader* owner, std::string_view sectionName);

    // Puts the cursor on the named section; a repeated search for the section last found rewinds it.
    bool FindSection(std::string_view sectionName) { return SectionCursor::FindSection(sectionName); }
    // The row under the cursor, or Row::EMPTY() outside the rows.
    const TsDataReader::Row& CurrentRow() { return _owner->AsRow(CurrentRowData()); }

    // The number of data rows from the cursor to the section's end (cached once non-zero); rewinds to the header.
    int DataCount() { return SectionCursor::DataCount(); }
    // The owner's raising key lookup as a value.
    TsDataStr operator[](std::string_view dataKeyName);
    // The row at a position of the section (every kind counts); Row::EMPTY() past its end.
    const TsDataReader::Row& operator[](int sectionRowNum) { return _owner->AsRow(RowAt(sectionRowNum)); }

    // The data rows from the cursor to the section's end.
    TsDataReader::Enumerator GetEnumerator() { return TsDataReader::Enumerator(this); }
    TsDataReader::Enumerator::Iterator begin() { return GetEnumerator().begin(); }
    std::default_sentinel_t end() { return {}; }

    TsDataReader* _owner;
};

}  // namespace TsLibs
