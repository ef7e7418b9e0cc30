#include "datafile/ts/TsDataReader.h"

#include <algorithm>
#include <exception>

#include "datafile/common/LineScan.h"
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

bool TsDataReader::LoadFromResources(std::shared_ptr<const std::string> bytes) {
    if (bytes == nullptr) {
        return true;
    }
    try {
        m_list_Rows.reserve(2000);
        if (WalksClean(*bytes)) {
            m_sharedTexts.push_back(bytes);
            LoadCleanOrDecoded(*bytes);
            return true;
        }
    } catch (const std::exception&) {
        return false;
    }
    return LoadResourceBytes(*bytes, true);
}

bool TsDataReader::WalksClean(std::string_view bytes) const {
    DataFile::TextEncoding marked = DataFile::TextEncoding::Utf8;
    DataFile::DetectByteOrderMark(bytes, &marked);
    return marked == DataFile::TextEncoding::Utf8 && ColumnSeperator == u'\t';
}

void TsDataReader::LoadCleanOrDecoded(std::string_view kept) {
    // The usual table: the lines checked and cut out in one walk over the bytes kept as they are.
    DataFile::TextEncoding marked = DataFile::TextEncoding::Utf8;
    const std::string_view text = kept.substr(DataFile::DetectByteOrderMark(kept, &marked));
    const std::size_t before = m_list_Rows.size();
    const char* const textEnd = text.data() + text.size();
    const bool clean = DataFile::CutCleanLines(text, [&](std::string_view line, DataFile::LineKind kind) {
        // The line is cut into cells only when one is asked for: the table loads read them from the line itself.
        Row* row = m_rowStore.Make(this);
        row->LineType = kind;
        row->values.BorrowLine(line, static_cast<std::size_t>(textEnd - (line.data() + line.size())), &m_cells);
        DataFile::StoreRow(m_list_Rows, row);
    });
    if (clean) {
        return;
    }
    // Not clean UTF-8: the rows of the walk go, and the decoded text is read instead.
    m_list_Rows.resize(before);
    const std::string_view decoded = KeepText(DataFile::DecodeText(kept, DataFile::TextEncoding::Utf8, true));
    DataFile::ForEachLineAnyEnd(decoded, [this](std::string_view line) { StoreParsed(line, nullptr, true); });
}

bool TsDataReader::LoadResourceBytes(std::string bytes, bool complete) {
    try {
        m_list_Rows.reserve(2000);
        if (complete && WalksClean(bytes)) {
            LoadCleanOrDecoded(KeepText(std::move(bytes)));
            return true;
        }
        const std::size_t start = DataFile::DecodeTextInPlace(bytes, DataFile::TextEncoding::Utf8, true);
        std::string_view text = KeepText(std::move(bytes)).substr(start);
        if (!complete) {
            const std::size_t lastEnd = text.find_last_of("\r\n");
            text = text.substr(0, lastEnd == std::string_view::npos ? 0 : lastEnd + 1);
        }
        DataFile::ForEachLineAnyEnd(text, [this](std::string_view line) { StoreParsed(line, nullptr, true); });
    } catch (const std::exception&) {
        return false;
    }
    return complete;
}

}  // namespace TsLibs
