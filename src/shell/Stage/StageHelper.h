#pragma once
// The load steps shared by the stages and the return from battle.

#include "platform/core/Routine.h"

namespace StageHelper {

class CommonTasks {
  public:
    // Loads the scene "SceneEmpty" asynchronously and waits for it.
    static fen::Routine LoadEmptyMainScene();
    // Releases unreferenced resources, waits a frame, then collects unreferenced memory.
    static fen::Routine MemoryCleaning();
    // Marks the scene stable.
    static fen::Routine FinalizeChangeScene();

    static inline bool IsEndOfPrework = false;
};

}  // namespace StageHelper
