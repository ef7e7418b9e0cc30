#pragma once
// The text store: named groups of texts, keyed by the lower-cased group key, filled from group lists and text
// files, and texts addressed by one key "[[group:key]]". Failures become results (false, "", marker texts such as
// "(noTextGroup:{0},{1})" or "(keyError:{0})") and usually a warning line; an output hook may be installed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/nlib/ContextLoader.h"
#include "datafile/nlib/NTextGroup.h"
#include "platform/runtime/OrderedDictionary.h"

namespace NLibCs {

class NDataReader;

class NTextManager {
  public:
    enum class CRLFReplaceTimeType : std::int32_t { LOADING = 0, GETTING = 1 };
    using delegateOutput = std::function<void(const std::string& msg)>;

    // An empty store (escapes replaced on fetching); every constructor sets the key column back to 0.
    NTextManager();
    explicit NTextManager(std::shared_ptr<IContextLoader> contextLoader);
    explicit NTextManager(CRLFReplaceTimeType eType);
    ~NTextManager();
    NTextManager(const NTextManager&) = delete;
    NTextManager& operator=(const NTextManager&) = delete;

    // The shared store, made on first use.
    static NTextManager& Instance();
    // The column of the text key in text files (the text is in the next one); shared by every store.
    static int TextKeyStartColumnIndex();
    static void SetTextKeyStartColumnIndex(int value);
    CRLFReplaceTimeType CRLFReplaceTime() const { return m_CRLFReplaceTime; }
    void SetCRLFReplaceTime(CRLFReplaceTimeType value) { m_CRLFReplaceTime = value; }

    int GroupCount() const { return static_cast<int>(m_TextGroups.Count()); }
    int TextCount() const;
    // The group whose key equals `strGroupKey` lower-cased, or null.
    NTextGroup* GetTextGroup(std::string_view strGroupKey);
    NTextGroup* operator[](std::string_view groupKey) { return GetTextGroup(groupKey); }
    // The text of a group ("" with a warning for a missing key); for a missing group "(noTextGroup:{0},{1})", or
    // "(noTextGroup:{0},{1},{2})" with a non-empty `srcText`, without a log line.
    std::string GetText(std::string_view groupKey, std::string_view textKey, std::string_view srcText);
    // The two-key indexer: GetText(groupKey, textKey, "").
    std::string operator()(std::string_view groupKey, std::string_view textKey) {
        return GetText(groupKey, textKey, "");
    }
    // GetText with the decimal text of the number as key.
    std::string GetText(std::string_view strGroupKey, std::int32_t nTextKey);
    // The text of "[[group:key]]" (white space around allowed); a text of two characters or fewer comes back as it
    // is, one that does not begin with "[[" once trimmed gives "(keyError:{0})".
    std::string GetText(std::string_view textOneKey);
    // More than two characters, and "[[" at the start once trimmed.
    static bool IsTextOneKey(std::string_view keyString);

    // Every group of a group-list file (column 0 the group key, column 1 its file relative to the part of the path
    // up to and including the slash of the first "/ndt/"). A missing section loads nothing and gives true; the first
    // group that fails stops the load with false.
    bool LoadFromGroupList(std::string_view groupListPath, bool useFileNameEncryption, std::string_view sectinName);
    // The same from a text, with the given base path and hashing off.
    bool LoadFromGroupListContext(std::string_view strContext, std::string_view strFilePath,
                                  std::string_view sectinName);
    // Registers the group when needed and loads section "[Table]" of one file into it.
    bool LoadTextGroup(std::string_view strTextGroupKey, std::string_view strFileName, std::string_view strFilePath,
                       bool useFileNameEncryption);
    // Adds an empty group named as given; false when the lower-cased key is taken.
    bool RegistTextGroup(std::string_view strTextGroupKey, bool useFileNameEncryption);
    // Makes sure a group of that key exists.
    bool SetGroupText(std::string_view _GroupText, bool useFileNameEncryption);
    // Loads section "[Table]" of a text into an existing group; false when there is none.
    bool LoadTextGroupFromContext(std::string_view strTextGroupKey, std::string_view strContext);
    // The group's SetText; false when there is no such group.
    bool SetText(std::string_view strGroupKey, std::string_view strTextKey, std::string_view strText);
    // Removes the group; true when one was removed.
    bool ClearTextGroup(std::string_view strGroupKey);
    // Every group's Reload.
    void Reload();
    // The groups' names, in the store's order.
    std::vector<std::string> GetGroupList() const;

    // Installs the shared output hook (replacing any earlier one).
    static void OutputdelegateConnect(delegateOutput func);
    // Passes the text to the output hook, if one is installed.
    static void _OutPutDelegate(std::string_view stroutput);
    // Writes the text to the log at warning level.
    void _OutputDebugLine(std::string_view output) const;

    // The summary: a title line, " 그룹 수: {0}", one line per group, a line of 45 "-", "Total Text Count : {0}".
    std::string ToString() const;

    // How keys and group names show in diagnostics: CR LF as "◀┘", then CR, LF and TAB as "\r", "\n", "\t".
    static std::string DisplayForm(std::string_view text);

  private:
    bool LoadGroupRows(NDataReader& reader, std::string_view basePath, bool useFileNameEncryption,
                       std::string_view sectinName);

    std::shared_ptr<IContextLoader> _contextLoader;
    fen::OrderedDictionary<std::string, std::unique_ptr<NTextGroup>> m_TextGroups;
    CRLFReplaceTimeType m_CRLFReplaceTime = CRLFReplaceTimeType::GETTING;
};

}  // namespace NLibCs
