/*
 * Turns requests to change stage into calls on the stage system, and makes them reachable by name.
 * A message comes to DefaultHandler, which passes the function name and arguments to the
 * dispatcher together with DispatchType()'s table, and the dispatcher runs the FacadeHandler
 * method registered there. Stages come from a cache that holds one object per scene type, made at
 * first request. Access to that cache also installs DefaultHandler if it is empty and no handler
 * is set, which is why methods that need no stage still touch it.
 */
#include "shell/Stage/FacadeHandler.h"

#include <memory>
#include <vector>

#include "framework/Stage/StageSystem.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "shell/Stage/StageInGame.h"
#include "shell/Stage/StageInit.h"

namespace GameMessage::Private {

using ORVO::Framework::Message::Dispatcher;
using ORVO::Framework::Message::HandlerType;
using ORVO::Framework::Stage::StageSystem;

std::map<FacadeHandler::SceneType, FacadeHandler::AStage*>& FacadeHandler::_stageCache() {
    // The stages live as long as the process. A test reset forgets them but keeps them alive: the stage system may
    // still point at one until its own reset.
    static auto* cache = [] {
        auto* made = new std::map<SceneType, AStage*>();
        static auto* retired = new std::vector<std::unique_ptr<AStage>>();
        fen::ProcessState::RegisterReset("FacadeHandler", [made] {
            for (auto& [type, stage] : *made) {
                // The map holds plain pointers; ownership passes to the retired list, which is
                // itself never deleted, so the stages are not destroyed.
                retired->emplace_back(stage);
            }
            made->clear();
        });
        return made;
    }();
    // A handler set earlier is kept. Once a stage is cached the test is skipped, and after a reset
    // it applies again.
    if (cache->empty() && !MsgHandler::HasHandler()) {
        MsgHandler::SetMsgHandler(std::make_shared<DefaultHandler>());
    }
    return *cache;
}

// A second request for GAME gives the same StageInGame, along with whatever state it has gathered.
// Types other than GAME and INIT give null and leave no cache entry.
FacadeHandler::AStage* FacadeHandler::_CreateStage(SceneType stype) {
    auto& cache = _stageCache();
    if (auto found = cache.find(stype); found != cache.end()) {
        return found->second;
    }
    AStage* stage = nullptr;
    if (stype == SceneType::GAME) {
        stage = new StageInGame();
    } else if (stype == SceneType::INIT) {
        stage = new StageInit();
    } else {
        return nullptr;
    }
    cache[stype] = stage;
    return stage;
}

bool FacadeHandler::MoveStage(SceneType stype) {
    AStage* stage = _CreateStage(stype);
    // A type without a stage is logged and reserves nothing; the result is true either way.
    if (stage == nullptr) {
        fen::Log::Error("StageSystem.MoveStage(null) null parameter!");
    } else {
        StageSystem::ReserveMoveStage(stage);
    }
    return true;
}

bool FacadeHandler::PushStage(SceneType stype) {
    AStage* stage = _CreateStage(stype);
    // A move already reserved wins over the push. The stage has been made and cached by then, so a
    // later request finds it.
    if (StageSystem::IsReservedMoveStage()) {
        fen::Log::Warning("StageSystem PushStage Multiple Request! Please Debug!!!!!!");
        return false;
    }
    StageSystem::ReservePushStage(stage);
    return true;
}

bool FacadeHandler::PopStage() {
    StageSystem::ReservePopStage();
    return true;
}

bool FacadeHandler::ReloadCurrentStage() {
    // Called for its side effect alone, the possible installing of the default handler.
    _stageCache();
    // Unlike in PushStage, a reserved move only draws a warning here and the reload goes ahead.
    if (StageSystem::IsReservedMoveStage()) {
        fen::Log::Warning("StageSystem ReloadCurrentStage Multiple Request! Please Debug!!!!!!");
    }
    StageSystem::ReloadStage();
    AStage* current = StageSystem::GetCurrentStage();
    // With no current stage the task count is logged as 0.
    fen::Log::Information("StageSystem.ReloadStage - " + StageSystem::GetCurrentStageName() + " : " +
                          std::to_string(current != nullptr ? current->CountCoTask : 0));
    return true;
}

// Makes the stage when it is not cached yet, so a non-null result does not mean that the stage is
// running or was ever entered.
FacadeHandler::AStage* FacadeHandler::GetStage(SceneType stype) {
    AStage* stage = _CreateStage(stype);
    if (stage == nullptr) {
        fen::Log::Error("StageSystem.GetStage(null) null parameter!");
    }
    return stage;
}

bool FacadeHandler::InsertPush(SceneType stype) {
    StageSystem::InsertPush(_CreateStage(stype));
    return true;
}

bool FacadeHandler::ClearStageStack() {
    _stageCache();
    StageSystem::ResetStack();
    return true;
}

bool FacadeHandler::GoToErrorStage(SceneType stype, std::string logMessage) {
    (void)stype;
    (void)logMessage;
    _stageCache();
    fen::Log::Error("GoToErrorStage");
    return true;
}

// Gives the start-up a way to have the handler in place before the first message is sent by name.
void FacadeHandler::Initailize() {
    _stageCache();
}

// The message goes by name to whichever stage is current, so the caller need not know its type;
// the result is that stage's answer.
bool FacadeHandler::GotoBattleReserve() {
    _stageCache();
    return StageSystem::CurrentStageHandleMessage("GotoBattleReserve", {});
}

// Built once and kept, so the reference stays valid. The strings are the names that messages must
// carry, so renaming a method must leave its string as it is, "Initailize" included.
const HandlerType& FacadeHandler::DispatchType() {
    static const HandlerType* type = [] {
        auto* made = new HandlerType("FacadeHandler");
        made->Static("MoveStage", &FacadeHandler::MoveStage)
            .Static("PushStage", &FacadeHandler::PushStage)
            .Static("PopStage", &FacadeHandler::PopStage)
            .Static("ReloadCurrentStage", &FacadeHandler::ReloadCurrentStage)
            .Static("GetStage", &FacadeHandler::GetStage)
            .Static("InsertPush", &FacadeHandler::InsertPush)
            .Static("ClearStageStack", &FacadeHandler::ClearStageStack)
            .Static("GoToErrorStage", &FacadeHandler::GoToErrorStage)
            .Static("Initailize", &FacadeHandler::Initailize);
        return made;
    }();
    return *type;
}

bool DefaultHandler::Handle(const std::string& functionName, const Args& msg) {
    return Dispatcher::DispatchStatic(functionName, FacadeHandler::DispatchType(), msg);
}

void DefaultHandler::HandleGet(const std::string& functionName, std::any& obj, const Args& msg,
                               const std::type_info& expected) {
    // No object is passed, because the table holds only static methods.
    std::any result = Dispatcher::DispatchRefAny(nullptr, &FacadeHandler::DispatchType(), functionName, msg);
    // A result of another type reads as the default of the asked type.
    obj = result.type() == expected ? std::move(result) : std::any();
}

std::any DefaultHandler::HandleReturn(const std::string& functionName, const Args& msg,
                                      const std::type_info& expected) {
    // Here the expected type goes to the dispatcher, whereas HandleGet compares it with the result
    // afterwards.
    return Dispatcher::DispatchReturnAny(nullptr, &FacadeHandler::DispatchType(), functionName, msg, expected);
}

}  // namespace GameMessage::Private
