#pragma once
// The engine's driver of routines started on components (Component::StartCoroutine). What a yielded value means:
//  - nothing, a truth value, a number, or any object not listed below: resume in the routine phase of the next
//    frame, whatever phase it yielded in;
//  - WaitForSeconds(t) / WaitForSecondsRealtime(t): resume at the first routine phase, in a later frame, whose game
//    (real) time is at or past the time of the yield plus t (t rounded to whole ticks of 1/600 s);
//  - WaitForFixedUpdate: resume at the end of the next fixed step (after its physics and triggers);
//  - WaitForEndOfFrame: resume in the end-of-frame phase of this frame (of the next one when yielded in it);
//  - an AsyncOperation: resume at the first routine phase, in a later frame, in which it is done;
//  - a Routine: it starts at once (its first segment runs inside the yield) and is driven by these same rules; the
//    parent resumes in the same pass in which the nested routine ends (at once, when it ends in that first segment).
// The first segment of a started routine runs inside StartCoroutine. Routines are resumed in the order they were
// started. A routine ends with its component (removal) and when its object stops being active in the hierarchy. An
// exception thrown by a routine is logged with the routine's name and its component's type, and ends it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace fen {

class Engine;

class WaitForSeconds : public Yieldable {
  public:
    explicit WaitForSeconds(double seconds) : m_seconds(seconds) {}
    double Seconds() const { return m_seconds; }

  private:
    double m_seconds;
};

class WaitForSecondsRealtime : public Yieldable {
  public:
    explicit WaitForSecondsRealtime(double seconds) : m_seconds(seconds) {}
    double Seconds() const { return m_seconds; }

  private:
    double m_seconds;
};

class WaitForFixedUpdate : public Yieldable {};

class WaitForEndOfFrame : public Yieldable {};

class RoutineRunner {
  public:
    explicit RoutineRunner(Engine& engine) : m_engine(engine) {}
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Starts a routine owned by owner and runs its first segment (see Component::StartCoroutine).
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopNamed(const Component& owner, std::string_view name);
    void StopAll(const Component& owner);
    // True while the routine has neither ended nor been stopped.
    bool IsRunning(const RoutineHandle& handle) const;
    // Routines still running.
    std::size_t Count() const;
    // One line per running routine: its component's type, its name (and nested ones) and what it waits for.
    std::string StatusText() const;

    // The engine's passes (Engine::Frame).
    void ResumeFixedStep();
    void ResumeFrame();
    void ResumeEndOfFrame();

  private:
    friend class Engine;

    enum class Wait : std::uint8_t { NextFrame, Seconds, SecondsRealtime, FixedStep, EndOfFrame, Async };
    struct Entry {
        std::uint64_t id = 0;
        Ref<Component> owner;
        std::vector<std::shared_ptr<Routine>> stack;  // the routine, then the routines it waits on
        Wait wait = Wait::NextFrame;
        std::int64_t yieldFrame = 0;
        std::int64_t deadline = 0;   // ticks, for the timed waits
        std::int64_t yieldPass = 0;  // fixed-step or end-of-frame pass count at the yield
        std::shared_ptr<AsyncOperation> operation;
        const Component* ownerAddress = nullptr;  // for matching after the owner is gone
        bool finished = false;
    };

    void Step(Entry& entry);
    void SetWait(Entry& entry, const YieldValue& value);
    bool Due(const Entry& entry) const;
    void Sweep();
    void Clear();
    static std::string RoutineName(const Routine& routine);

    Engine& m_engine;
    std::vector<std::unique_ptr<Entry>> m_entries;
    std::uint64_t m_nextId = 1;
    std::int64_t m_fixedPasses = 0;
    std::int64_t m_endPasses = 0;
    int m_stepping = 0;
};

}  // namespace fen
