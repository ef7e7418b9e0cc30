/*
 * Runs a stack of stages whose transitions are reserved first and carried out later. A reservation
 * records a mode, and for a move or push the target, in the shared SystemState and lets the stage
 * that will be entered prepare. The next Update exits, registers and enters stages as the mode
 * asks, and the one after it clears the mode before the top stage gets its frames again.
 * Registering comes before OnEnter throughout, because load steps need the serial queue. The
 * common stage is updated at the end of every Update, whatever the mode.
 */
#include "framework/Stage/StageSystem.h"

#include "framework/Message/Dispatcher.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace ORVO::Framework::Stage {
namespace {

// NONE lets the top stage run, DONE is the one-Update pause after a transition, and the rest are
// requests waiting for Update.
enum class TransMode { NONE = 0, DONE = 1, MOVE = 2, PUSH = 3, POP = 4, RELOAD = 5 };

// The permanent bottom stage: no per-frame work, only parallel tasks.
class StgCommon final : public AStage {
  public:
    StgCommon() : AStage("StgCommon") {}
    void OnUpdateAfterStagePrework() override {}
    Scene::Type SceneType() const override { return Scene::Type::EMPTY; }
};

struct SystemState {
    TransMode _transMode = TransMode::NONE;
    AStage* _nxtStg = nullptr;
    bool _1stRunPassed = false;
    // Plain pointers, bottom first. Only the common stage is created and deleted here, so other
    // stages must outlive their time on the stack.
    std::vector<AStage*> _stack;
    Scene::Type _prevStgType = Scene::Type::INIT;
    bool bStabled = false;
    StgCommon* _stgCommon = nullptr;

    SystemState() {
        _stack.reserve(4);
        _stgCommon = new StgCommon();
        _stack.push_back(_stgCommon);
    }
};

SystemState*& StatePointer() {
    static SystemState* state = nullptr;
    return state;
}

SystemState& State() {
    // A reference to the static pointer itself, so the assignment below is kept for later calls
    // and ResetForTests can swap the object.
    SystemState*& state = StatePointer();
    if (state == nullptr) {
        state = new SystemState();
        fen::ProcessState::RegisterReset("StageSystem", [] { StageSystem::ResetForTests(); });
    }
    return *state;
}

AStage* Top() {
    auto& stack = State()._stack;
    return stack.empty() ? nullptr : stack.back();
}

AStage* Pop() {
    auto& stack = State()._stack;
    AStage* top = stack.back();
    stack.pop_back();
    return top;
}

void Push(AStage* stage) {
    State()._stack.push_back(stage);
}

std::string NameOf(const AStage* stage) {
    return stage != nullptr ? stage->GetStageName() : std::string();
}

void MoveReserved() {
    SystemState& s = State();
    AStage* old = Pop();
    old->OnExit();
    // Only a move updates this; push, pop and reload leave the previous type as it was.
    s._prevStgType = old->SceneType();
    AStage* next = s._nxtStg;
    // Target and mode are both settled before OnEnter, so a transition that OnEnter reserves stays
    // pending for the next Update.
    s._nxtStg = nullptr;
    s._transMode = TransMode::DONE;
    Push(next);
    next->RegistSeialTaskInternal();
    next->OnEnter();
}

void PushReserved() {
    SystemState& s = State();
    s._transMode = TransMode::DONE;
    Top()->OnExit();
    AStage* next = s._nxtStg;
    next->RegistSeialTaskInternal();
    // Runs before the push: during OnEnter GetCurrentStage still returns the covered stage,
    // whereas in a move it already returns the new one.
    next->OnEnter();
    Push(next);
    s._nxtStg = nullptr;
}

void PopReserved() {
    SystemState& s = State();
    s._transMode = TransMode::DONE;
    AStage* leaving = Pop();
    leaving->OnExit();
    AStage* top = Top();
    // The uncovered stage does not resume where it was: it gets a fresh queue and is entered
    // again.
    top->RegistSeialTaskInternal();
    top->OnReloadReserved();
    top->OnEnter();
}

void ReloadReserved() {
    SystemState& s = State();
    s._transMode = TransMode::DONE;
    AStage* top = Top();
    top->OnExit();
    top->RegistSeialTaskInternal();
    top->OnReloadReserved();
    top->OnEnter();
}

}  // namespace

void StageSystem::SetStartStage(AStage* iStg) {
    SystemState& s = State();
    if (s._1stRunPassed) {
        fen::Log::Warning("!!!!!! StageSystem.SetStartStage() called multiple! Watch your code carefully!");
        return;
    }
    if (iStg == nullptr) {
        fen::Log::Error("!!!!!! StageSystem.SetStartStage(null) null parameter!");
        return;
    }
    // Set after the null check, so a null call does not use up the single start.
    s._1stRunPassed = true;
    Push(iStg);
    iStg->RegistSeialTaskInternal();
    iStg->OnEnter();
}

void StageSystem::ReserveMoveStage(AStage* iStg) {
    if (iStg == nullptr) {
        fen::Log::Error("=== StageSystem.ReserveMoveStage(null) null parameter!");
        return;
    }
    SystemState& s = State();
    fen::Log::Information("=== StageSystem.ReserveMoveStage : " + NameOf(iStg));
    // There is one slot for a request, so the last one wins: a move and then a push before the
    // same Update carries out only the push.
    s._transMode = TransMode::MOVE;
    s._nxtStg = iStg;
    iStg->OnPrepareSceneChange();
}

void StageSystem::ReservePushStage(AStage* iStg) {
    if (iStg == nullptr) {
        fen::Log::Error("=== StageSystem.ReservePushStage(null) null parameter!");
        return;
    }
    SystemState& s = State();
    fen::Log::Information("=== StageSystem.ReservePushStage PUSH: " + NameOf(iStg));
    s._nxtStg = iStg;
    s._transMode = TransMode::PUSH;
    iStg->OnPrepareSceneChange();
}

Scene::Type StageSystem::ReservePopStage() {
    SystemState& s = State();
    if (s._stack.size() < 2) {
        fen::Log::Error("=== StageSystem.ReservePopStage stack empty");
        return Scene::Type::EMPTY;
    }
    fen::Log::Information("=== StageSystem.ReservePopStage POP: " + NameOf(Top()));
    // With [common, A, B] the index is 3 - 2 = 1, so A is prepared and its type returned, while B
    // stays on top until Update.
    AStage* below = s._stack[s._stack.size() - 2];
    below->OnPrepareSceneChange();
    s._transMode = TransMode::POP;
    return below->SceneType();
}

void StageSystem::ReloadStage() {
    SystemState& s = State();
    AStage* top = Top();
    fen::Log::Information("=== StageSystem.ReloadStage POP: " + NameOf(top));
    s._transMode = TransMode::RELOAD;
    if (top != nullptr) {
        top->OnPrepareSceneChange();
    }
}

void StageSystem::InsertPush(AStage* astg) {
    if (astg == nullptr) {
        fen::Log::Error("=== StageSystem.InsertPush(null) null parameter!");
        return;
    }
    fen::Log::Information("=== StageSystem.PushStageSwap TOPSWAP: " + NameOf(Top()) + ", " + NameOf(astg));
    // [common, A] with B inserted becomes [common, B, A], so the current stage does not change.
    AStage* top = Pop();
    Push(astg);
    Push(top);
}

void StageSystem::ResetStack() {
    fen::Log::Information("=== StageSystem.ResetStack");
    SystemState& s = State();
    // The top is set aside first: [common, A, B, C] shrinks to [common] and ends as [common, C]. A
    // common stage alone is taken off and put back.
    AStage* top = Pop();
    while (s._stack.size() > 1) {
        Pop();
    }
    Push(top);
}

void StageSystem::Update() {
    SystemState& s = State();
    switch (s._transMode) {
        case TransMode::NONE:
            if (AStage* top = Top()) {
                top->Update();
            }
            break;
        case TransMode::DONE:
            // A push carried out in Update 1 is cleared in Update 2, and the new stage's own
            // Update first runs in Update 3.
            s._transMode = TransMode::NONE;
            break;
        case TransMode::MOVE:
            MoveReserved();
            break;
        case TransMode::PUSH:
            PushReserved();
            break;
        case TransMode::POP:
            PopReserved();
            break;
        case TransMode::RELOAD:
            ReloadReserved();
            break;
    }
    s._stgCommon->Update();
}

bool StageSystem::IsReservedMoveStage() {
    // DONE counts as well, so this stays true until the pause after a transition has passed.
    return State()._transMode != TransMode::NONE;
}

bool StageSystem::IsStable() {
    return State().bStabled;
}

void StageSystem::SetIsStable(bool stable) {
    State().bStabled = stable;
}

AStage* StageSystem::GetCurrentStage() {
    return Top();
}

std::string StageSystem::GetCurrentStageName() {
    return NameOf(Top());
}

Scene::Type StageSystem::GetCurrentStageType() {
    AStage* top = Top();
    return top != nullptr ? top->SceneType() : Scene::Type::EMPTY;
}

Scene::Type StageSystem::GetPrevStageType() {
    return State()._prevStgType;
}

int StageSystem::GetCurrentStageCoTaskCount() {
    AStage* top = Top();
    return top != nullptr ? top->CountCoTask : 0;
}

bool StageSystem::EndOfSerialTask() {
    AStage* top = Top();
    return top == nullptr || top->EndOfSerialTask();
}

void StageSystem::AddCommonPararellTask(fen::Routine routine) {
    State()._stgCommon->StartTaskPararell(std::move(routine));
}

bool StageSystem::CurrentStageHandleMessage(const std::string& functionName, const std::vector<std::any>& Params) {
    AStage* top = Top();
    if (top == nullptr) {
        return false;
    }
    return Message::Dispatcher::DispatchDynamic(top, functionName, Params);
}

std::string StageSystem::ToStringStatus() {
    std::string text = "--- StageSystem Information ------\n";
    const auto& stack = State()._stack;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        text += (*it)->GetStageName() + " : Cnt=(" + std::to_string((*it)->CountCoTask) + ")\n";
        text += (*it)->ToStringStatus("") + "\n";
    }
    return text;
}

int StageSystem::StackCount() {
    return static_cast<int>(State()._stack.size());
}

void StageSystem::ResetForTests() {
    SystemState*& state = StatePointer();
    if (state != nullptr) {
        // SystemState has no destructor that frees the common stage, so it is deleted first.
        // References obtained from State() earlier dangle after this.
        delete state->_stgCommon;
        delete state;
    }
    state = new SystemState();
}

}  // namespace ORVO::Framework::Stage
