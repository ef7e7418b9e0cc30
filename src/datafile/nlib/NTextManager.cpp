/*
 * Keeps text groups in a table under their lower-cased keys and routes lookups, loads and changes
 * to the group named. A group list, read from a file or from a text, has rows of group key and
 * file name; a group is created at its first row and then filled by NTextGroup. A lookup in an
 * unknown group returns a marker text that names the group and key. The instance pointer, output
 * hook and key column are shared by the whole process, outside the manager objects.
 */
#include "datafile/nlib/NTextManager.h"

#include <exception>

#include "datafile/common/TextUtil.h"
#include "datafile/nlib/NDataReader.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/runtime/Format.h"

namespace NLibCs {
namespace {

struct Shared {
    NTextManager* instance = nullptr;
    NTextManager::delegateOutput output;
    int keyColumn = 0;
};

Shared& State() {
    // Allocated once and not deleted, so the state stays usable during static destruction. Being
    // local to the function, it also exists as soon as the initialiser below or another file's
    // asks for it.
    static auto* state = new Shared();
    return *state;
}

// The constant exists for its initialiser, which registers the reset at program start. The reset
// deletes the instance with its groups, so references from Instance() end there, and the next call
// makes a new manager.
const bool kSharedReset = [] {
    fen::ProcessState::RegisterReset("NTextManager", [] {
        Shared& state = State();
        delete state.instance;
        state.instance = nullptr;
        state.output = nullptr;
        state.keyColumn = 0;
    });
    return true;
}();

}  // namespace

NTextManager::NTextManager() : NTextManager(CRLFReplaceTimeType::GETTING) {}

NTextManager::NTextManager(std::shared_ptr<IContextLoader> contextLoader) : _contextLoader(std::move(contextLoader)) {
    State().keyColumn = 0;
}

NTextManager::NTextManager(CRLFReplaceTimeType eType)
    : _contextLoader(std::make_shared<ContextLoader::AtEngineResource>()), m_CRLFReplaceTime(eType) {
    // The column is shared, so constructing any manager sets it back to 0 for all of them.
    // SetTextKeyStartColumnIndex therefore has to follow construction, including the one inside
    // the first Instance() call.
    State().keyColumn = 0;
}

NTextManager::~NTextManager() = default;

NTextManager& NTextManager::Instance() {
    Shared& state = State();
    if (state.instance == nullptr) {
        state.instance = new NTextManager();
    }
    return *state.instance;
}

int NTextManager::TextKeyStartColumnIndex() {
    return State().keyColumn;
}

void NTextManager::SetTextKeyStartColumnIndex(int value) {
    State().keyColumn = value;
}

int NTextManager::TextCount() const {
    int count = 0;
    for (const auto& [key, group] : m_TextGroups) {
        count += group->Count();
    }
    return count;
}

// Letter case does not matter: "UI" and "ui" find the same group. The table owns the group, so the
// pointer must not be kept past ClearTextGroup; null means no such group.
NTextGroup* NTextManager::GetTextGroup(std::string_view strGroupKey) {
    auto* group = m_TextGroups.Find(DataFile::ToLower(strGroupKey));
    return group != nullptr ? group->get() : nullptr;
}

std::string NTextManager::GetText(std::string_view groupKey, std::string_view textKey, std::string_view srcText) {
    if (NTextGroup* group = GetTextGroup(groupKey)) {
        // A missing key inside a known group gives "" and a warning from the group, while a
        // missing group gives the marker text below. srcText is used only for the latter.
        return group->GetText(textKey);
    }
    if (srcText.empty()) {
        return fen::Format("(noTextGroup:{0},{1})", DisplayForm(groupKey), DisplayForm(textKey));
    }
    return fen::Format("(noTextGroup:{0},{1},{2})", DisplayForm(groupKey), DisplayForm(textKey), srcText);
}

std::string NTextManager::GetText(std::string_view strGroupKey, std::int32_t nTextKey) {
    return GetText(strGroupKey, std::to_string(nTextKey), "");
}

std::string NTextManager::GetText(std::string_view textOneKey) {
    // The length is taken before trimming, and a text of up to two UTF-16 units comes back
    // unchanged, so "[[" alone is not treated as a key.
    if (fen::Utf16Length(textOneKey) <= 2) {
        return std::string(textOneKey);
    }
    const std::string_view trimmed = DataFile::Trim(textOneKey);
    if (!DataFile::StartsWith(trimmed, "[[")) {
        return fen::Format("(keyError:{0})", textOneKey);
    }
    // "[[UI:OK]]" becomes "UI:OK", giving group "UI" and key "OK". Without a colon the whole rest
    // is the group and the key stays empty.
    const std::string rest = DataFile::ReplaceAll(trimmed.substr(2), "]]", "");
    const std::size_t colon = rest.find(':');
    const std::string group = rest.substr(0, colon);
    std::string key;
    if (colon != std::string::npos) {
        // The key ends at a second colon, so "UI:OK:x" still gives "OK".
        const std::size_t next = rest.find(':', colon + 1);
        key = rest.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
    }
    return GetText(group, key, "");
}

// Makes the same two tests as GetText for a single key, so a text accepted here does not give
// "(keyError:...)" there.
bool NTextManager::IsTextOneKey(std::string_view keyString) {
    return fen::Utf16Length(keyString) > 2 && DataFile::StartsWith(DataFile::Trim(keyString), "[[");
}

bool NTextManager::LoadGroupRows(NDataReader& reader, std::string_view basePath, bool useFileNameEncryption,
                                 std::string_view sectinName) {
    // A list without the section counts as loaded with nothing in it.
    if (!reader.BeginSection(sectinName)) {
        return true;
    }
    for (const auto& row : reader) {
        // The first row that fails ends the load; groups filled by earlier rows stay.
        if (!LoadTextGroup(row.GetColumn(0), row.GetColumn(1), basePath, useFileNameEncryption)) {
            return false;
        }
    }
    return true;
}

bool NTextManager::LoadFromGroupList(std::string_view groupListPath, bool useFileNameEncryption,
                                     std::string_view sectinName) {
    if (groupListPath.empty()) {
        return false;
    }
    try {
        // The base path is everything before the "ndt" folder: in "data/ndt/list.txt" the match is
        // at 4, so the first 5 characters, "data/", are kept. The search ignores case, but the
        // path keeps its own. Without a match the base is empty and the row's file name is used as
        // it stands.
        const std::size_t ndt = DataFile::ToLower(groupListPath).find("/ndt/");
        const std::string_view basePath =
            ndt == std::string::npos ? std::string_view() : groupListPath.substr(0, ndt + 1);
        NDataReader reader;
        reader.UseFileNameEncryption = useFileNameEncryption;
        if (!reader.Load(groupListPath)) {
            return false;
        }
        return LoadGroupRows(reader, basePath, useFileNameEncryption, sectinName);
    } catch (const std::exception& error) {
        _OutputDebugLine(error.what());
        return false;
    }
}

bool NTextManager::LoadFromGroupListContext(std::string_view strContext, std::string_view strFilePath,
                                            std::string_view sectinName) {
    try {
        NDataReader reader;
        if (!reader.LoadFrom(strContext)) {
            return false;
        }
        // A list given as text has no path of its own, so the caller supplies the base path, and
        // new groups read their files without file name encryption.
        return LoadGroupRows(reader, strFilePath, false, sectinName);
    } catch (const std::exception& error) {
        _OutputDebugLine(error.what());
        return false;
    }
}

bool NTextManager::LoadTextGroup(std::string_view strTextGroupKey, std::string_view strFileName,
                                 std::string_view strFilePath, bool useFileNameEncryption) {
    try {
        NTextGroup* group = GetTextGroup(strTextGroupKey);
        if (group == nullptr) {
            // useFileNameEncryption matters only for a group created here; an existing group keeps
            // the setting it was made with.
            if (!RegistTextGroup(strTextGroupKey, useFileNameEncryption)) {
                return false;
            }
            group = GetTextGroup(strTextGroupKey);
        }
        return group->LoadFromFile(strFileName, strFilePath, "[Table]");
    } catch (const std::exception& error) {
        _OutputDebugLine(error.what());
        return false;
    }
}

bool NTextManager::RegistTextGroup(std::string_view strTextGroupKey, bool useFileNameEncryption) {
    // The table key is lower-cased for lookup, while the group keeps the caller's spelling for
    // Name() and messages.
    return m_TextGroups.Add(DataFile::ToLower(strTextGroupKey),
                            std::make_unique<NTextGroup>(this, strTextGroupKey, useFileNameEncryption));
}

bool NTextManager::SetGroupText(std::string_view _GroupText, bool useFileNameEncryption) {
    // A group that already exists counts as success and is left as it is, with its texts and
    // encryption setting.
    return GetTextGroup(_GroupText) != nullptr || RegistTextGroup(_GroupText, useFileNameEncryption);
}

bool NTextManager::LoadTextGroupFromContext(std::string_view strTextGroupKey, std::string_view strContext) {
    // Unlike LoadTextGroup, this does not create the group; an unknown key gives false.
    NTextGroup* group = GetTextGroup(strTextGroupKey);
    return group != nullptr && group->LoadFromContext(strContext, "[Table]");
}

bool NTextManager::SetText(std::string_view strGroupKey, std::string_view strTextKey, std::string_view strText) {
    NTextGroup* group = GetTextGroup(strGroupKey);
    return group != nullptr && group->SetText(strTextKey, strText);
}

bool NTextManager::ClearTextGroup(std::string_view strGroupKey) {
    return m_TextGroups.Remove(DataFile::ToLower(strGroupKey));
}

void NTextManager::Reload() {
    for (auto& [key, group] : m_TextGroups) {
        // The result is not looked at, so a group that fails to reload does not keep the rest from
        // reloading.
        group->Reload();
    }
}

std::vector<std::string> NTextManager::GetGroupList() const {
    std::vector<std::string> names;
    for (const auto& [key, group] : m_TextGroups) {
        names.push_back(group->Name());
    }
    return names;
}

void NTextManager::OutputdelegateConnect(delegateOutput func) {
    // One hook serves all managers and groups: a new function replaces the earlier one, and an
    // empty one turns the output off.
    State().output = std::move(func);
}

void NTextManager::_OutPutDelegate(std::string_view stroutput) {
    // Calling an empty std::function would throw, so without a hook the text is dropped.
    if (State().output) {
        State().output(std::string(stroutput));
    }
}

void NTextManager::_OutputDebugLine(std::string_view output) const {
    fen::Log::Warning(output);
}

std::string NTextManager::ToString() const {
    std::string text;
    text.reserve(1024);
    text += ":NTextManager -------------------------------\n";
    text += fen::Format(" 그룹 수: {0}", GroupCount()) + "\n";
    for (const auto& [key, group] : m_TextGroups) {
        text += group->ToString();
    }
    text += std::string(45, '-') + "\n";
    text += fen::Format("Total Text Count : {0}", TextCount());
    return text;
}

std::string NTextManager::DisplayForm(std::string_view text) {
    // The pair has to go first; otherwise the single replacements would turn CR LF into "\r\n"
    // spelled out instead of one "◀┘".
    std::string shown = DataFile::ReplaceAll(text, "\r\n", "◀┘");
    shown = DataFile::ReplaceAll(shown, "\r", "\\r");
    shown = DataFile::ReplaceAll(shown, "\n", "\\n");
    return DataFile::ReplaceAll(shown, "\t", "\\t");
}

}  // namespace NLibCs
