#pragma once
// What the tables ask of the game utilities and of the language choice. UtilManager and the language manager
// live above the tables and forward to (or feed) these.

#include <functional>
#include <string>

namespace GameUtil {

// False: the game never runs inside the engine's editor, so editor-only logs stay silent.
inline bool IsEditorMode() {
    return false;
}

// The current game language ("kor" or "eng"), read at every call; empty until a source is set.
const std::string& CurrentLangType();
// Sets where the current language comes from; an empty function puts back the empty language.
void SetLangTypeSource(std::function<const std::string&()> source);

}  // namespace GameUtil
