#pragma once
// The stage facade: makes one stage per type, keeps it for the process and forwards requests to the stage system.
// Its public operations are also reachable by name through the message handler it installs on first use.

#include <map>
#include <string>

#include "framework/Message/Dispatcher.h"
#include "framework/Message/MsgHandler.h"
#include "framework/Stage/AStage.h"

namespace GameMessage::Private {

class FacadeHandler {
  public:
    using SceneType = ORVO::Framework::Stage::Scene::Type;
    using AStage = ORVO::Framework::Stage::AStage;

    static bool MoveStage(SceneType stype);
    static bool PushStage(SceneType stype);
    static bool PopStage();
    static bool ReloadCurrentStage();
    static AStage* GetStage(SceneType stype);
    // stype must be INIT or GAME.
    static bool InsertPush(SceneType stype);
    static bool ClearStageStack();
    static bool GoToErrorStage(SceneType stype, std::string logMessage);
    static void Initailize();

    // The facade's public operations by name.
    static const ORVO::Framework::Message::HandlerType& DispatchType();

  private:
    friend class FacadeHandlerTestAccess;
    // The cached stage of the type, or a new one for INIT and GAME; none for any other type.
    static AStage* _CreateStage(SceneType stype);
    static bool GotoBattleReserve();
    // The cache, made empty (and the message handler installed) on the facade's first use.
    static std::map<SceneType, AStage*>& _stageCache();
};

// Passes every message by name to the facade's public operations.
class DefaultHandler : public IMsgHandler {
  public:
    bool Handle(const std::string& functionName, const Args& msg) override;
    void HandleGet(const std::string& functionName, std::any& obj, const Args& msg,
                   const std::type_info& expected) override;
    std::any HandleReturn(const std::string& functionName, const Args& msg, const std::type_info& expected) override;
};

}  // namespace GameMessage::Private
