#pragma once
// The newer reader's section cursor: the reader's one position, which searches, walks, enumerations, key lookups
// and field-name reads all move.

#include "datafile/common/BasicDataSection.h"
#include "datafile/ts/TsDataReaderRow.h"
#include "datafile/ts/TsDataStr.h"

namespace TsLibs {

class TsDataReader;

class TsDataSection : public DataFile::BasicDataSection<TsDataReader, TsDataReaderRow, TsDataStr> {
  public:
    using BasicDataSection::BasicDataSection;
};

}  // namespace TsLibs
