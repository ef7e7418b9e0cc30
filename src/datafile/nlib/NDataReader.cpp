/*
 * Restores the reader's static switches on a process-state reset and defines its shared empty row
 * and small static helpers.
 */
#include "datafile/nlib/NDataReader.h"

#include "datafile/common/CellParse.h"
#include "datafile/common/ReaderMessages.h"
#include "platform/core/ProcessState.h"

namespace NLibCs {
namespace {

// The initialiser runs for its side effect, the registration; the bool merely gives it a variable
// to initialise.
const bool kStaticsReset = [] {
    fen::ProcessState::RegisterReset("NDataReader statics", [] {
        NDataReader::SetUseOptimize(true);
        NDataReader::SetEditorMode(false);
    });
    return true;
}();

}  // namespace

NDataReader::NDataReader() = default;

NDataReader::~NDataReader() = default;

std::vector<std::string> NDataReader::__SplitCoord(std::string_view data) {
    return DataFile::SplitCoord(data);
}

const NDataReader::Row& NDataReader::EMPTY_ROW() {
    // Not deleted, so references stay valid during static destruction.
    static const auto* row = new Row(nullptr);
    return *row;
}

void NDataReader::Assert(bool) {
    throw DataFile::NotImplementedError("NDataReader.Assert is not implemented");
}

}  // namespace NLibCs
