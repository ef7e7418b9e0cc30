/*
 * Lets tests compare the order of engine callbacks as plain strings. Each hook of a Recorder goes
 * through one private function, which adds an entry to a CallLog under the recorder's name and
 * then runs the test's action for that hook, if there is one. Several recorders can share a log,
 * so its order is the order across objects. The log is held by reference and must outlive the
 * recorders that write to it, including hooks that run while the engine ends.
 */
#pragma once
// A component that writes down every hook call with the frame and phase it ran in.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace fen::test {

struct HookCall {
    std::string who;
    std::string hook;
    std::int64_t frame;
    FramePhase phase;
};

class CallLog {
  public:
    // Frame and phase are read from the engine at this moment, so the call has to come from inside
    // the hook being recorded.
    void Add(const std::string& who, const std::string& hook, const Engine& engine) {
        m_calls.push_back({who, hook, engine.GetTimeState().frameCount, engine.Phase()});
    }
    // "hook@frame" for every call of who (every call when who is empty), in order.
    std::vector<std::string> Of(const std::string& who = "") const {
        std::vector<std::string> out;
        for (const auto& c : m_calls) {
            if (who.empty() || c.who == who) {
                out.push_back(c.hook + "@" + std::to_string(c.frame));
            }
        }
        return out;
    }
    // "who.hook" for every call in the given frame, in order.
    std::vector<std::string> InFrame(std::int64_t frame) const {
        std::vector<std::string> out;
        for (const auto& c : m_calls) {
            if (c.frame == frame) {
                out.push_back(c.who + "." + c.hook);
            }
        }
        return out;
    }
    // Gives the live list, not a copy: a later Add may invalidate iterators and references taken
    // from it.
    const std::vector<HookCall>& All() const { return m_calls; }
    void Clear() { m_calls.clear(); }

  private:
    std::vector<HookCall> m_calls;
};

class Recorder : public Component {
  public:
    Recorder(CallLog& log, std::string who) : m_log(log), m_who(std::move(who)) {}

    // Runs inside the named hook, after it was recorded.
    std::function<void(Recorder&)> onAwake, onStart, onUpdate, onFixedUpdate, onLateUpdate, onDestroy;
    // Set to false, it keeps the three per-frame hooks out of the log; their actions still run.
    bool recordUpdates = true;

  protected:
    void Awake() override { Hook("Awake", onAwake); }
    void OnEnable() override { Hook("OnEnable", {}); }
    void Start() override { Hook("Start", onStart); }
    void FixedUpdate() override { Hook("FixedUpdate", onFixedUpdate, recordUpdates); }
    void Update() override { Hook("Update", onUpdate, recordUpdates); }
    void LateUpdate() override { Hook("LateUpdate", onLateUpdate, recordUpdates); }
    void OnDisable() override { Hook("OnDisable", {}); }
    void OnDestroy() override { Hook("OnDestroy", onDestroy); }
    // The other component's name becomes part of the hook text, so a contact with "Wall" is logged
    // as "OnTriggerEnter:Wall".
    void OnTriggerEnter(Component& other) override { Hook("OnTriggerEnter:" + other.Name(), {}); }
    void OnTriggerStay(Component& other) override { Hook("OnTriggerStay:" + other.Name(), {}); }
    void OnTriggerExit(Component& other) override { Hook("OnTriggerExit:" + other.Name(), {}); }
    void OnApplicationQuit() override { Hook("OnApplicationQuit", {}); }
    void OnApplicationPause(bool paused) override { Hook(paused ? "Pause:true" : "Pause:false", {}); }
    void OnApplicationFocus(bool focused) override { Hook(focused ? "Focus:true" : "Focus:false", {}); }

  private:
    // Records before acting, so entries caused by the action come after this hook's own entry.
    // Hooks without an action pass an empty function, which is skipped because calling it would
    // throw.
    void Hook(const std::string& hook, const std::function<void(Recorder&)>& action, bool record = true) {
        if (record) {
            m_log.Add(m_who, hook, GetEngine());
        }
        if (action) {
            action(*this);
        }
    }

    CallLog& m_log;
    std::string m_who;
};

}  // namespace fen::test
