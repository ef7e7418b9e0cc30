/*
 * Ties a section cursor to its owner's rows; the owner must not be null.
 */
#include "datafile/ts/TsDataSection.h"

namespace TsLibs {

TsDataSection::TsDataSection(TsDataReader* owner, std::string_view sectionName)
    : SectionCursor(owner->m_list_Rows, owner->UseSubSection, sectionName), _owner(owner) {}

}  // namespace TsLibs
