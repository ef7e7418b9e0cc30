#pragma once
// The stage stack: a permanent common stage at the bottom, the current stage on top, and transitions that are
// reserved during a frame and carried out by the next Update.

#include <any>
#include <string>
#include <vector>

#include "framework/Stage/AStage.h"

namespace ORVO::Framework::Stage {

class StageSystem {
  public:
    // Pushes, registers and enters the first stage at once; only once per process.
    static void SetStartStage(AStage* iStg);
    // Reserve a transition, carried out by the next Update.
    static void ReserveMoveStage(AStage* iStg);
    static void ReservePushStage(AStage* iStg);
    static Scene::Type ReservePopStage();
    static void ReloadStage();
    // Put `astg` directly below the top, without hooks.
    static void InsertPush(AStage* astg);
    // Drop every stage between the common stage and the top, without hooks.
    static void ResetStack();

    // Once per frame: a pending transition or the top stage's frame, then the common stage's frame.
    static void Update();

    static bool IsReservedMoveStage();
    static bool IsStable();
    static void SetIsStable(bool stable);

    static AStage* GetCurrentStage();
    static std::string GetCurrentStageName();
    static Scene::Type GetCurrentStageType();
    static Scene::Type GetPrevStageType();
    static int GetCurrentStageCoTaskCount();
    static bool EndOfSerialTask();
    static void AddCommonPararellTask(fen::Routine routine);
    // Calls the public operation of that name on the top stage; false when the stack is empty.
    static bool CurrentStageHandleMessage(const std::string& functionName, const std::vector<std::any>& Params);
    static std::string ToStringStatus();

    // Number of stages on the stack, the common stage included.
    static int StackCount();
    // Test-only: back to the state of a fresh process.
    static void ResetForTests();
};

}  // namespace ORVO::Framework::Stage
