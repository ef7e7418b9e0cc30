/*
 * Fills a table of texts from files or from a text in memory and answers lookups from it. Both
 * load paths end in LoadRows, which stores each row through SetText, so a later row replaces an
 * earlier one with the same key. The owner decides whether line-break escapes are replaced while
 * loading or on each fetch. File loads also record the path and base path, which Reload uses to
 * rebuild the table.
 */
#include "datafile/nlib/NTextGroup.h"

#include <algorithm>
#include <exception>

#include "datafile/common/LineParser.h"
#include "datafile/nlib/NDataReader.h"
#include "datafile/nlib/NTextManager.h"
#include "platform/core/Log.h"
#include "platform/runtime/Format.h"

namespace NLibCs {

NTextGroup::NTextGroup(NTextManager* owner, std::string_view groupName) : NTextGroup(owner, groupName, false) {}

NTextGroup::NTextGroup(NTextManager* owner, std::string_view groupName, bool useFileNameEncryption)
    : m_owner(owner), m_strName(groupName), m_UseFileNameEncryption(useFileNameEncryption) {
    m_sbWarning.reserve(1024);
}

std::string NTextGroup::GetText(std::string_view strTextKey) {
    return GetText(strTextKey, "");
}

std::string NTextGroup::GetText(std::string_view strTextKey, std::string_view srcText) {
    if (const std::string* text = m_TextTable.Find(std::string(strTextKey))) {
        // Escapes are replaced in a copy, so the table keeps the raw text and GetTextAll shows it
        // unreplaced.
        std::string copy = *text;
        if (m_owner != nullptr && m_owner->CRLFReplaceTime() == NTextManager::CRLFReplaceTimeType::GETTING) {
            DataFile::ReplaceEscapes(copy);
        }
        return copy;
    }
    // The display form keeps tabs and line breaks in a key visible and the message on one line.
    const std::string key = NTextManager::DisplayForm(strTextKey);
    const std::string group = NTextManager::DisplayForm(m_strName);
    _OutDebugLineGUI(fen::Format("(notext! TextKey: \"{0}\" - (Group: {1} (texts:{2}))", key, group, Count()));
    _OutputDebugLine(fen::Format("(notext! TextKey: \"{0}\" - (Group: {1} ({2}))", key, group, srcText));
    return "";
}

bool NTextGroup::SetText(std::string_view strTextKey, std::string_view strText) {
    m_TextTable.Set(std::string(strTextKey), std::string(strText));
    return true;
}

bool NTextGroup::LoadFromFile(std::string_view path, std::string_view _filepath, std::string_view sectionName) {
    // A file loaded twice is listed once, so Reload reads it once.
    if (std::find(m_LoadedFiles.begin(), m_LoadedFiles.end(), path) == m_LoadedFiles.end()) {
        m_LoadedFiles.emplace_back(path);
    }
    // One base path serves the whole group: the latest load sets it for each file that Reload
    // reads.
    m_strFilePath = std::string(_filepath);
    return LoadFromDataReader(std::string(_filepath) + std::string(path), sectionName);
}

template <class Reader>
void NTextGroup::LoadRows(Reader& reader, std::string_view sectionName) {
    // A group without an owner replaces no escapes, neither here nor in GetText.
    const bool replace = m_owner != nullptr && m_owner->CRLFReplaceTime() == NTextManager::CRLFReplaceTimeType::LOADING;
    // With a start column of 1, the key comes from column 1 and the text from column 2.
    const int column = NTextManager::TextKeyStartColumnIndex();
    for (const auto& row : reader[sectionName]) {
        std::string key;
        std::string text;
        row.GetColumn(column, &key, replace);
        row.GetColumn(column + 1, &text, replace);
        SetText(key, text);
    }
}

bool NTextGroup::LoadFromDataReader(std::string_view path, std::string_view sectionName) {
    try {
        NDataReader reader;
        // The flag has to be set before Load, which opens the file by its name.
        reader.UseFileNameEncryption = m_UseFileNameEncryption;
        reader.Load(path);
        LoadRows(reader, sectionName);
        return true;
    } catch (const std::exception& error) {
        _OutputDebugLine(error.what());
        return false;
    }
}

bool NTextGroup::LoadFromContext(std::string_view context) {
    return LoadFromContext(context, "[Table]");
}

bool NTextGroup::LoadFromContext(std::string_view context, std::string_view sectionName) {
    try {
        auto reader = NDataReader::FromContext(context);
        if (!reader) {
            _OutputDebugLine("NTextGroup.LoadFromContext(), the text could not be read");
            return false;
        }
        LoadRows(*reader, sectionName);
        return true;
    } catch (const std::exception& error) {
        _OutputDebugLine(error.what());
        return false;
    }
}

// Texts added by SetText or LoadFromContext are lost here, since only files are remembered. The
// section is "[Table]" even for a file first loaded from another one.
bool NTextGroup::Reload() {
    m_TextTable.Clear();
    // Copies, because LoadFromFile assigns m_strFilePath and may append to m_LoadedFiles while
    // this loop runs.
    const std::vector<std::string> files = m_LoadedFiles;
    const std::string basePath = m_strFilePath;
    for (const std::string& file : files) {
        if (!LoadFromFile(file, basePath, "[Table]")) {
            return false;
        }
    }
    return true;
}

std::string NTextGroup::GetTextAll() const {
    const std::string rule(45, '-');
    std::string text;
    text.reserve(10240);
    text += rule + "\n";
    for (const auto& [key, value] : m_TextTable) {
        text += key + "\t\t" + value + "\n";
    }
    text += rule + "\n";
    return text;
}

std::string NTextGroup::ToString() const {
    return fen::Format(" {0,12} - Text수:{1,4} 로딩파일수:{2,4}{3}", m_strName, Count(), LoadedFileCount(), "\n");
}

void NTextGroup::_OutputDebugLine(std::string_view output) const {
    fen::Log::Warning(output);
}

void NTextGroup::_OutDebugLineGUI(std::string_view strout) const {
    NTextManager::_OutPutDelegate(strout);
}

}  // namespace NLibCs
