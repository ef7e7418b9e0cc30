#pragma once
// The older reader's section cursor: the reader's one position, which searches, walks, enumerations, key lookups
// and field-name reads all move.

#include "datafile/common/BasicDataSection.h"
#include "datafile/nlib/NDataReaderRow.h"
#include "datafile/nlib/NDataStr.h"

namespace NLibCs {

class NDataReader;

class NDataSection : public DataFile::BasicDataSection<NDataReader, NDataReaderRow, NDataStr> {
  public:
    using BasicDataSection::BasicDataSection;
};

}  // namespace NLibCs
