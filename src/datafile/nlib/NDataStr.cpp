/*
 * Lower-cases a cell's text and splits vector text by handing the work to the shared DataFile
 * helpers.
 */
#include "datafile/nlib/NDataStr.h"

#include "datafile/common/CellParse.h"
#include "datafile/common/TextUtil.h"

namespace NLibCs {

std::string NDataStr::ToLower() const {
    return DataFile::ToLower(str.value_or(""));
}

std::vector<std::string> NDataStr::__SplitCoord(std::string_view data) {
    return DataFile::SplitCoord(data);
}

}  // namespace NLibCs
