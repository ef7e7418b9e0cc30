// The newer reader's own loaders: the whole-text load, immediate mode and its file-name rule.

#include "datafile/ts/TsDataReader.h"

namespace TsLibs {

std::optional<std::string> TsDataReader::ResolveFileName(std::string_view strFileName) {
    FileName = std::string(strFileName);
    // Dropped before the checks, so a hashed name from an earlier load can't outlive this one.
    MD5FileName.clear();
    std::string path = DataFile::AbsolutePath(strFileName);
    if (!DataFile::FileExists(path) && UseMD5 && !EditorMode()) {
        path = DataFile::HashedPath(path);
        MD5FileName = path;
    }
    // Tests whichever path is left, plain or hashed, so the report names the last one tried.
    if (!DataFile::FileExists(path)) {
        DataFile::ReportMissingFile(path);
        return std::nullopt;
    }
    return path;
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

std::unique_ptr<TsDataReader> TsDataReader::FromFile(std::string_view filename, bool useMD5) {
    auto reader = std::make_unique<TsDataReader>();
    // Set before Load, because the choice between plain and hashed name depends on it.
    reader->UseMD5 = useMD5;
    if (!reader->Load(filename)) {
        return nullptr;
    }
    return reader;
}

// Handles one line and carries the section state to the next through m_bIsReadSection: a section
// line switches it on or off, and the data lines after it are passed on or dropped accordingly. An
// empty strSection matches no section, so no data row is delivered after a section line.
void TsDataReader::__parse_row_optimize_immediate(std::string_view line, std::string_view strSection,
                                                  const RowDataCallback& dataCallback) {
    Row row;
    row.__parse_from_immediate(line, ColumnSeperator);
    if (row.LineType == Row::TYPE::LINE_SECTION) {
        // A section line without columns counts as an empty name, which also ends the wanted
        // section.
        m_strCurrentReadSection = row.arrValues ? (*row.arrValues)[0] : std::string();
        m_bIsReadSection = !strSection.empty() && DataFile::EqualsIgnoreCase(m_strCurrentReadSection, strSection);
    } else if (row.LineType == Row::TYPE::LINE_DATA && m_bIsReadSection && dataCallback) {
        // The row is a local that dies on return, so the callback must copy what it wants to keep.
        // Its result is not used: the walk goes on to the last line either way.
        dataCallback(row);
    }
}

void TsDataReader::__parse_line_optimize_immediate(std::string_view strContext, std::string_view strSection,
                                                   const RowDataCallback& dataCallback) {
    DataFile::ForEachLineCrLf(
        strContext, [&](std::string_view line) { __parse_row_optimize_immediate(line, strSection, dataCallback); });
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
    // Unscrambling works on the raw bytes, so it comes before decoding.
    const std::string bytes = DataFile::Unscramble(DataFile::ReadFileBytes(*path));
    // The decoded temporary lives until the end of this statement, which covers the whole walk
    // over its view.
    LoadFromImmediate(DataFile::DecodeText(bytes, DataFile::kDefaultEncoding, true), strSection, dataCallback);
    return true;
}

bool TsDataReader::LoadFromImmediate(std::string_view strContext, std::string_view readImmediateSector,
                                     const RowDataCallback& dataCallback) {
    _clear();
    __parse_line_optimize_immediate(strContext, readImmediateSector, dataCallback);
    return true;
}

bool TsDataReader::LoadFromImmediate(const std::vector<std::uint8_t>& bytes, std::string_view strSector,
                                     const RowDataCallback& dataCallback) {
    // The callback runs inside this try as well: a std::exception it throws ends the walk and
    // gives false, though earlier rows have already been delivered. The text overload lets such an
    // exception through.
    try {
        _clear();
        const std::string text =
            DataFile::DecodeText(std::string(bytes.begin(), bytes.end()), DataFile::kDefaultEncoding, true);
        __parse_line_optimize_immediate(text, strSector, dataCallback);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace TsLibs
