#pragma once
// What the game data asks of the game utilities; UtilManager above forwards to these.

namespace GameUtil {

// False: the game never runs inside the engine's editor, so editor-only logs stay silent.
inline bool IsEditorMode() {
    return false;
}

}  // namespace GameUtil
