#pragma once
// Base of the stages: one mode of the application with its queued load steps and its per-frame work.

#include <memory>
#include <string>

#include "framework/CoTask/CoTask.h"
#include "framework/Message/Dispatcher.h"
#include "framework/Stage/Scene.h"

namespace ORVO::Framework::Stage {

class StageSystem;

class AStage : public CoTask::Yielder, public Message::IDispatchTarget {
  public:
    ~AStage() override = default;

    // The stage's per-frame work once its load steps have ended.
    virtual void OnUpdateAfterStagePrework() = 0;
    virtual Scene::Type SceneType() const = 0;
    // A change towards this stage was reserved.
    virtual void OnPrepareSceneChange() {}
    // The stage is uncovered by a pop or reloaded; called before OnEnter.
    virtual void OnReloadReserved() {}
    // The stage becomes current; queues its load steps.
    virtual void OnEnter() {}
    // The stage stops being current.
    virtual void OnExit() {}

    // The simple name of the stage's class.
    const std::string& GetStageName() const { return m_strStageName; }

    // Appends a load step (its first segment runs at once); only once the stage is registered.
    std::shared_ptr<CoTask::WaitTask> StartTaskSerial(fen::Routine routine);
    void StartTaskSerial(std::shared_ptr<CoTask::BaseCoTask> task);

    // True when the stage has no serial queue or the queue is empty.
    bool EndOfSerialTask() const;

    // Gives the stage a fresh serial queue and starts it as a parallel task.
    void RegistSeialTaskInternal();
    // The stage's frame: per-frame work once loaded, then one pass of its tasks.
    void Update();

    const std::shared_ptr<CoTask::WaitSerialTasks>& SerialTask() const { return _serialTsk; }
    int SerialCount() const { return _serialTsk ? _serialTsk->Count() : 0; }

    std::string ToStringStatus(const std::string& indent) const override { return Yielder::ToStringStatus(indent); }

    // The stage's public operations, reachable by name; named after the stage's class.
    const Message::HandlerType& DispatchType() const override { return m_handlerType; }

  protected:
    explicit AStage(std::string stageName);
    // Lets a stage add operations of its own to its handler type.
    Message::HandlerType& MutableDispatchType() { return m_handlerType; }

  private:
    std::string m_strStageName;
    Message::HandlerType m_handlerType;
    std::shared_ptr<CoTask::WaitSerialTasks> _serialTsk;
};

}  // namespace ORVO::Framework::Stage
