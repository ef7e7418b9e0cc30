// The loaders by file name, text, bytes and stream, immediate mode, the hashed names and the unscramble hook.

#include <sstream>

#include "datafile/common/FileHook.h"
#include "datafile/common/LineParser.h"
#include "datafile/common/TextUtil.h"
#include "datafile/ts/TsDataReader.h"
#include "datafile/ts/TsDataSection.h"

namespace TsLibs {
namespace {

std::string AsString(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The whole stream from its start (the hook has rewound a seekable one), unscrambled when it holds a container.
std::string ReadHooked(std::istream& stream) {
    if (DataFile::SeekableLength(stream).has_value()) {
        stream.clear();
        stream.seekg(0);
        return DataFile::Unscramble(DataFile::ReadToEnd(stream));
    }
    return DataFile::ReadToEnd(stream);
}

}  // namespace

std::optional<std::string> TsDataReader::ResolveFileName(std::string_view strFileName) {
    FileName = std::string(strFileName);
    MD5FileName.clear();
    std::string path = DataFile::AbsolutePath(strFileName);
    if (!DataFile::FileExists(path) && UseMD5 && !EditorMode()) {
        path = DataFile::HashedPath(path);
        MD5FileName = path;
    }
    if (!DataFile::FileExists(path)) {
        DataFile::ReportMissingFile(path);
        return std::nullopt;
    }
    return path;
}

std::string TsDataReader::BytePass(std::string_view text, DataFile::TextEncoding textEncoding) {
    const std::string bytes = DataFile::Unscramble(DataFile::EncodeText(text, textEncoding));
    return DataFile::DecodeText(bytes, textEncoding, true);
}

bool TsDataReader::__parse_row(std::string_view line) {
    auto row = std::make_unique<Row>(this);
    row->LineType = DataFile::ParsePlainRow(line, ColumnSeperators, row->values);
    DataFile::StoreRow(m_list_Rows, std::move(row));
    return true;
}

void TsDataReader::ParseLinesAnyEnd(std::string_view text, bool trimBothEnds) {
    m_list_Rows.reserve(2000);
    const bool optimize = UseOptimize();
    DataFile::ForEachLineAnyEnd(text, [&](std::string_view line) {
        if (optimize) {
            StoreParsed(line, nullptr);
        } else {
            __parse_row(trimBothEnds ? DataFile::Trim(line) : DataFile::TrimStart(line));
        }
    });
}

void TsDataReader::__parse_line_optimize(std::string_view strContext) {
    DataFile::ForEachLineCrLf(strContext, [this](std::string_view line) { StoreParsed(line, nullptr); });
}

void TsDataReader::__parse_line_optimize(std::string_view strContext, std::string_view strSection,
                                         IRowBindee* rowBindee) {
    DataFile::ForEachLineOfFirstSection(strContext, strSection,
                                        [&](std::string_view line) { StoreParsed(line, rowBindee); });
}

void TsDataReader::__parse_row_optimize_immediate(std::string_view line, std::string_view strSection,
                                                  const RowDataCallback& dataCallback) {
    Row row;
    row.__parse_from_immediate(line, ColumnSeperator);
    if (row.LineType == Row::TYPE::LINE_SECTION) {
        m_strCurrentReadSection = row.arrValues ? (*row.arrValues)[0] : std::string();
        m_bIsReadSection = DataFile::EqualsIgnoreCase(m_strCurrentReadSection, strSection) && !strSection.empty();
    } else if (row.LineType == Row::TYPE::LINE_DATA && m_bIsReadSection && dataCallback) {
        dataCallback(row);
    }
}

void TsDataReader::__parse_line_optimize_immediate(std::string_view strContext, std::string_view strSection,
                                                   const RowDataCallback& dataCallback) {
    DataFile::ForEachLineCrLf(
        strContext, [&](std::string_view line) { __parse_row_optimize_immediate(line, strSection, dataCallback); });
}

void TsDataReader::__parse_line(std::string_view strContext) {
    m_list_Rows.reserve(2000);
    std::size_t start = 0;
    while (start <= strContext.size()) {
        std::size_t pos = strContext.find("\r\n", start);
        if (pos == std::string_view::npos) {
            pos = strContext.size();
        }
        const std::string_view line = strContext.substr(start, pos - start);
        if (!line.empty()) {
            __parse_row(DataFile::TrimStart(line));
        }
        start = pos + 2;
    }
}

bool TsDataReader::Load(std::string_view strFileName) {
    _clear();
    if (strFileName.empty()) {
        return false;
    }
    const auto path = ResolveFileName(strFileName);
    if (!path) {
        return false;
    }
    const std::string bytes = DataFile::Unscramble(DataFile::ReadFileBytes(*path));
    ParseLinesAnyEnd(DataFile::DecodeText(bytes, DataFile::kDefaultEncoding, true), false);
    return true;
}

bool TsDataReader::Load(std::string_view strFileName, std::string_view strSection, IRowBindee* rowBindee) {
    _clear();
    if (strFileName.empty()) {
        return false;
    }
    const std::string name(strFileName);
    if (!DataFile::FileExists(name)) {
        DataFile::ReportMissingFile(name);
        return false;
    }
    const std::string bytes = DataFile::Unscramble(DataFile::ReadFileBytes(name));
    const std::string text = DataFile::DecodeText(bytes, DataFile::kDefaultEncoding, true);
    FileName = name;
    return LoadFrom(text, strSection, rowBindee);
}

bool TsDataReader::LoadImmediate(std::string_view strFileName, std::string_view strSection,
                                 const RowDataCallback& dataCallback) {
    _clear();
    if (strFileName.empty()) {
        return false;
    }
    const auto path = ResolveFileName(strFileName);
    if (!path) {
        return false;
    }
    const std::string bytes = DataFile::Unscramble(DataFile::ReadFileBytes(*path));
    LoadFromImmediate(DataFile::DecodeText(bytes, DataFile::kDefaultEncoding, true), strSection, dataCallback);
    return true;
}

std::string TsDataReader::GetFileString(std::string_view strFileName) {
    _clear();
    if (strFileName.empty()) {
        return "";
    }
    const auto path = ResolveFileName(strFileName);
    if (!path) {
        return "";
    }
    const std::string bytes = DataFile::Unscramble(DataFile::ReadFileBytes(*path));
    return DataFile::DecodeText(bytes, DataFile::kDefaultEncoding, true);
}

bool TsDataReader::LoadFrom(std::string_view strContext) {
    _clear();
    const std::string text = BytePass(strContext, encoding);
    if (UseOptimize()) {
        __parse_line_optimize(text);
    } else {
        __parse_line(text);
    }
    return true;
}

bool TsDataReader::LoadFrom(std::string_view strContext, DataFile::TextEncoding _encoding) {
    encoding = _encoding;
    return LoadFrom(strContext);
}

bool TsDataReader::LoadFrom(std::string_view strContext, IBindee* bindee) {
    _clear();
    const std::string text = BytePass(strContext, DataFile::kDefaultEncoding);
    LoadFrom(text);
    return bindee != nullptr && bindee->ReadFrom(*this);
}

bool TsDataReader::LoadFrom(std::string_view strContext, std::string_view strSection, IRowBindee* rowBindee) {
    _clear();
    const std::string text = BytePass(strContext, DataFile::kDefaultEncoding);
    __parse_line_optimize(text, strSection, rowBindee);
    return true;
}

bool TsDataReader::LoadFrom(std::istream& stream) {
    _clear();
    const std::string bytes = ReadHooked(stream);
    ParseLinesAnyEnd(DataFile::DecodeText(bytes, encoding, true), true);
    return true;
}

bool TsDataReader::LoadFrom(std::istream& stream, DataFile::TextEncoding _encoding) {
    encoding = _encoding;
    return LoadFrom(stream);
}

bool TsDataReader::LoadFrom(const std::vector<std::uint8_t>& bytes) {
    std::istringstream stream(AsString(bytes));
    return LoadFrom(stream);
}

bool TsDataReader::LoadFrom(std::istream& stream, IBindee* bindee) {
    try {
        _clear();
        const std::string text = DataFile::DecodeText(ReadHooked(stream), DataFile::kDefaultEncoding, true);
        return LoadFrom(text, bindee);
    } catch (const std::exception&) {
        return false;
    }
}

bool TsDataReader::LoadFrom(const std::vector<std::uint8_t>& bytes, IBindee* bindee) {
    std::istringstream stream(AsString(bytes));
    return LoadFrom(stream, bindee);
}

bool TsDataReader::LoadFrom(std::istream& stream, std::string_view strSection, IRowBindee* rowBindee) {
    _clear();
    const std::string text = DataFile::DecodeText(ReadHooked(stream), DataFile::kDefaultEncoding, true);
    return LoadFrom(text, strSection, rowBindee);
}

bool TsDataReader::LoadFrom(const std::vector<std::uint8_t>& bytes, std::string_view strSection, IRowBindee* bindee) {
    std::istringstream stream(AsString(bytes));
    return LoadFrom(stream, strSection, bindee);
}

bool TsDataReader::LoadFromImmediate(std::string_view strContext, std::string_view readImmediateSector,
                                     const RowDataCallback& dataCallback) {
    _clear();
    __parse_line_optimize_immediate(strContext, readImmediateSector, dataCallback);
    return true;
}

bool TsDataReader::LoadFromImmediate(const std::vector<std::uint8_t>& bytes, std::string_view strSector,
                                     const RowDataCallback& dataCallback) {
    try {
        _clear();
        const std::string text = DataFile::DecodeText(AsString(bytes), DataFile::kDefaultEncoding, true);
        __parse_line_optimize_immediate(text, strSector, dataCallback);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::unique_ptr<TsDataReader> TsDataReader::FromFile(std::string_view filename, bool useMD5) {
    auto reader = std::make_unique<TsDataReader>();
    reader->UseMD5 = useMD5;
    if (!reader->Load(filename)) {
        return nullptr;
    }
    return reader;
}

std::unique_ptr<TsDataReader> TsDataReader::FromContext(std::string_view context) {
    auto reader = std::make_unique<TsDataReader>();
    if (!reader->LoadFrom(context)) {
        return nullptr;
    }
    return reader;
}

bool TsDataReader::ReadTo(IBindee* bindee) {
    return bindee != nullptr && bindee->ReadFrom(*this);
}

bool TsDataReader::ReadToCurrentRow(IRowBindee* rowBindee) {
    return rowBindee != nullptr && rowBindee->ReadFrom(CurrentRow());
}

std::string TsDataReader::GetMD5(std::string_view str) {
    return DataFile::HashedFileName(str);
}

DataFile::HookedStream TsDataReader::GetFileStream(std::string_view filename) {
    std::string bytes = DataFile::ReadFileBytes(std::string(filename));
    return DataFile::HookedStream(std::make_unique<std::istringstream>(DataFile::Unscramble(std::move(bytes))));
}

DataFile::HookedStream TsDataReader::GetFileStream(std::istream& stream) {
    const auto length = DataFile::SeekableLength(stream);
    if (!length.has_value()) {
        return DataFile::HookedStream(stream);
    }
    stream.clear();
    stream.seekg(0);
    const std::string head = DataFile::ReadBytes(stream, 24);
    stream.clear();
    stream.seekg(0);
    if (!DataFile::IsContainerHeader(head, *length)) {
        return DataFile::HookedStream(stream);
    }
    auto decoded = Decrypt(stream, static_cast<std::uint32_t>(*length));
    if (!decoded) {
        throw DataFile::UnscrambleError("the container could not be unscrambled");
    }
    return DataFile::HookedStream(std::move(decoded));
}

std::unique_ptr<std::istream> TsDataReader::Decrypt(std::istream& _stream, std::uint32_t _uiFileSize) {
    const std::string bytes = DataFile::ReadBytes(_stream, _uiFileSize);
    if (!DataFile::IsContainer(bytes)) {
        return nullptr;
    }
    try {
        return std::make_unique<std::istringstream>(DataFile::Unscramble(bytes));
    } catch (const DataFile::UnscrambleError&) {
        return nullptr;
    }
}

int TsDataReader::CheckBOM(const std::vector<std::uint8_t>& bom, DataFile::TextEncoding* encoding) {
    return DataFile::CheckBom(bom, encoding);
}

}  // namespace TsLibs
