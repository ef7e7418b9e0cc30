/*
 * Hands lower-casing and vector-text splitting to the shared DataFile helpers; a value without
 * text is lower-cased as an empty string.
 */
#include "datafile/ts/TsDataStr.h"

#include "datafile/common/CellParse.h"
#include "datafile/common/TextUtil.h"

namespace TsLibs {

std::string TsDataStr::ToLower() const {
    return DataFile::ToLower(str.value_or(""));
}

std::vector<std::string> TsDataStr::__SplitCoord(std::string_view data) {
    return DataFile::SplitCoord(data);
}

}  // namespace TsLibs
