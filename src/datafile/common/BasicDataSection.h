#pragma once
// A reader's section cursor with its rows and values typed for that reader.

#include <iterator>
#include <string>
#include <string_view>

#include "datafile/common/RowEnumerator.h"
#include "datafile/common/SectionCursor.h"

namespace DataFile {

// The typed row for a cursor position: the row itself, or the shared empty row outside the rows.
template <class RowT>
const RowT& AsRow(const RowData* row) {
    return row != nullptr ? static_cast<const RowT&>(*row) : RowT::EMPTY();
}

template <class Reader, class RowT, class StrT>
class BasicDataSection : public SectionCursor {
  public:
    using Enumerator = RowEnumerator<RowT>;

    BasicDataSection(Reader* owner, std::string_view sectionName)
        : SectionCursor(owner->Rows(), owner->UseSubSection, sectionName), _owner(owner) {}

    // The row under the cursor, or the empty row outside the rows.
    const RowT& CurrentRow() { return AsRow<RowT>(CurrentRowData()); }
    // The owner's raising key lookup as a value.
    StrT operator[](std::string_view dataKeyName) {
        std::string value;
        _owner->ReadKeyData(dataKeyName, &value, "");
        StrT result;
        result.str = std::move(value);
        return result;
    }
    // The row at a position of the section (every kind counts); the empty row past its end.
    const RowT& operator[](int sectionRowNum) { return AsRow<RowT>(RowAt(sectionRowNum)); }

    // The data rows from the cursor to the section's end.
    Enumerator GetEnumerator() { return Enumerator(this); }
    typename Enumerator::Iterator begin() { return GetEnumerator().begin(); }
    std::default_sentinel_t end() { return {}; }

    Reader* _owner;
};

}  // namespace DataFile
