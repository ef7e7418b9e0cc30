#include "datafile/ts/TsDataReader.h"

#include <exception>

#include "platform/core/ProcessState.h"

namespace TsLibs {
namespace {

const bool kStaticsReset = [] {
    fen::ProcessState::RegisterReset("TsDataReader statics", [] {
        TsDataReader::SetUseOptimize(true);
        TsDataReader::SetEditorMode(false);
    });
    return true;
}();

}  // namespace

TsDataReader::TsDataReader() = default;

TsDataReader::~TsDataReader() = default;

bool TsDataReader::LoadFromResources(std::istream& stream) {
    std::string bytes;
    std::string partial;
    bool complete = true;
    try {
        bytes = DataFile::ReadToEnd(stream, &partial);
    } catch (const DataFile::ReadError&) {
        // Keep the rows of the lines that were read whole before the failure.
        complete = false;
        bytes = std::move(partial);
    }
    return LoadResourceBytes(std::move(bytes), complete);
}

bool TsDataReader::LoadFromResources(std::string bytes) {
    return LoadResourceBytes(std::move(bytes), true);
}

bool TsDataReader::LoadResourceBytes(std::string bytes, bool complete) {
    try {
        const std::size_t start = DataFile::DecodeTextInPlace(bytes, DataFile::TextEncoding::Utf8, true);
        std::string_view text = KeepText(std::move(bytes)).substr(start);
        if (!complete) {
            const std::size_t lastEnd = text.find_last_of("\r\n");
            text = text.substr(0, lastEnd == std::string_view::npos ? 0 : lastEnd + 1);
        }
        m_list_Rows.reserve(2000);
        DataFile::ForEachLineAnyEnd(text, [this](std::string_view line) { StoreParsed(line, nullptr, true); });
    } catch (const std::exception&) {
        return false;
    }
    return complete;
}

}  // namespace TsLibs
