/*
 * Keeps a stage's load steps in one serial runner, which itself runs as a parallel task of the
 * stage. RegistSeialTaskInternal must come first, since StartTaskSerial has nowhere to put a step
 * without the runner. Update then holds back OnUpdateAfterStagePrework until that queue is empty.
 */
#include "framework/Stage/AStage.h"

#include "platform/core/Log.h"

namespace ORVO::Framework::Stage {
namespace {

const Message::HandlerType& BaseHandlerType() {
    static const auto* type = [] {
        // Never deleted, because each stage hands this address to its own handler type as the
        // base.
        auto* t = new Message::HandlerType("AStage");
        t->Method("OnUpdateAfterStagePrework", &AStage::OnUpdateAfterStagePrework)
            .Method("SceneType", &AStage::SceneType)
            .Method("OnPrepareSceneChange", &AStage::OnPrepareSceneChange)
            .Method("OnReloadReserved", &AStage::OnReloadReserved)
            .Method("OnEnter", &AStage::OnEnter)
            .Method("OnExit", &AStage::OnExit)
            .Method("GetStageName", &AStage::GetStageName)
            .Method("EndOfSerialTask", &AStage::EndOfSerialTask);
        return t;
    }();
    return *type;
}

}  // namespace

// m_handlerType is built from m_strStageName, so the name must stay declared before it in the
// class.
AStage::AStage(std::string stageName)
    : m_strStageName(std::move(stageName)), m_handlerType(m_strStageName, &BaseHandlerType()) {}

std::shared_ptr<CoTask::WaitTask> AStage::StartTaskSerial(fen::Routine routine) {
    if (!_serialTsk) {
        fen::Log::Error("ERROR, AStage, StartTaskSerial(), stage is not registered : " + m_strStageName);
        return nullptr;
    }
    return _serialTsk->Add(std::move(routine));
}

void AStage::StartTaskSerial(std::shared_ptr<CoTask::BaseCoTask> task) {
    if (!_serialTsk) {
        fen::Log::Error("ERROR, AStage, StartTaskSerial(), stage is not registered : " + m_strStageName);
        return;
    }
    _serialTsk->Add(std::move(task));
}

bool AStage::EndOfSerialTask() const {
    return !_serialTsk || _serialTsk->Count() == 0;
}

void AStage::RegistSeialTaskInternal() {
    if (_serialTsk) {
        // A runner that is still running would otherwise be queued twice and stepped twice a frame.
        if (RemoveTask(_serialTsk)) {
            --CountCoTask;
        }
        // The same runner object is reused, so pointers handed out by SerialTask stay valid.
        _serialTsk->Initialize();
    } else {
        _serialTsk = std::make_shared<CoTask::WaitSerialTasks>();
    }
    StartTaskPararell(_serialTsk);
}

void AStage::Update() {
    // Tested before the tasks are stepped: when the last load step ends in this pass, per-frame
    // work starts on the next Update.
    if (EndOfSerialTask()) {
        OnUpdateAfterStagePrework();
    }
    ProcessCoTasksInternal();
}

}  // namespace ORVO::Framework::Stage
