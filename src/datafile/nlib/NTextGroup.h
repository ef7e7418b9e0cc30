#pragma once
// One group of the text store: a table from text key (exact, case-sensitive) to text, filled from text files in
// the data-file format (section "[Table]", the key in column NTextManager::TextKeyStartColumnIndex(), the text in
// the next).

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/OrderedDictionary.h"

namespace NLibCs {

class NTextManager;

class NTextGroup {
  public:
    using Table = fen::OrderedDictionary<std::string, std::string>;

    NTextGroup(NTextManager* owner, std::string_view groupName);
    NTextGroup(NTextManager* owner, std::string_view groupName, bool useFileNameEncryption);
    virtual ~NTextGroup() = default;
    NTextGroup(const NTextGroup&) = delete;
    NTextGroup& operator=(const NTextGroup&) = delete;

    int Count() const { return static_cast<int>(m_TextTable.Count()); }
    int LoadedFileCount() const { return static_cast<int>(m_LoadedFiles.size()); }
    // The name as registered (its letter case kept).
    const std::string& Name() const { return m_strName; }
    const Table& Dic() const { return m_TextTable; }
    std::string& Warning() { return m_sbWarning; }

    // GetText(strTextKey, "").
    virtual std::string GetText(std::string_view strTextKey);
    std::string operator[](std::string_view textKey) { return GetText(textKey); }
    // The stored text (escapes replaced in the copy when the owner replaces them on fetching). A missing key gives
    // "", tells the output hook and logs a warning naming the key, the group and `srcText`.
    virtual std::string GetText(std::string_view strTextKey, std::string_view srcText);
    // Stores the text under the key, replacing an earlier one; true.
    virtual bool SetText(std::string_view strTextKey, std::string_view strText);

    // Remembers the file (once) and the base path, then loads `_filepath` followed by `path`.
    bool LoadFromFile(std::string_view path, std::string_view _filepath, std::string_view sectionName);
    // Loads the section of one file by its full path; a missing file loads nothing and still gives true. A read
    // failure is logged as a warning and gives false.
    bool LoadFromDataReader(std::string_view path, std::string_view sectionName);
    // Loads a section ("[Table]" by default) of a text; not remembered for Reload.
    bool LoadFromContext(std::string_view context);
    bool LoadFromContext(std::string_view context, std::string_view sectionName);
    // Empties the table and loads every remembered file again with the latest base path; false at the first
    // file that fails.
    bool Reload();

    // A line of 45 "-", then "key\t\ttext" for every entry, then a line of 45 "-".
    std::string GetTextAll() const;
    std::vector<std::string> GetKeyList() const { return m_TextTable.Keys(); }
    // " {0,12} - Text수:{1,4} 로딩파일수:{2,4}" and a line break.
    std::string ToString() const;

    // Writes the text to the log at warning level.
    void _OutputDebugLine(std::string_view output) const;
    // Passes the text to the store's output hook.
    void _OutDebugLineGUI(std::string_view strout) const;

  private:
    template <class Reader>
    void LoadRows(Reader& reader, std::string_view sectionName);

    std::vector<std::string> m_LoadedFiles;
    NTextManager* m_owner;
    std::string m_strName;
    Table m_TextTable;
    std::string m_strFilePath;
    bool m_UseFileNameEncryption = false;
    std::string m_sbWarning;
};

}  // namespace NLibCs
