/*
 * Drives coroutines owned by components, one entry each, from the engine's three passes. Start
 * runs the first segment at once; later a pass picks the entries whose wait it serves and hands
 * them to Step, which resumes the innermost routine and records the next wait through SetWait.
 * Stopping only marks an entry finished; Sweep erases marked entries once m_stepping is zero, so
 * routines may start or stop others, or themselves, during a pass.
 */
#include "platform/core/RoutineRunner.h"

#include <algorithm>
#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fen {

std::string RoutineRunner::RoutineName(const Routine& routine) {
    return routine.Name().empty() ? std::string("(unnamed)") : routine.Name();
}

// An owner that is not alive gives an empty handle silently, an inactive object one with an error
// logged; the routine is then dropped unrun.
RoutineHandle RoutineRunner::Start(Component& owner, Routine routine) {
    if (!owner.IsAlive()) {
        return {};
    }
    if (!owner.GetGameObject().ActiveInHierarchy()) {
        Log::Platform(LogLevel::Error, "Routine " + RoutineName(routine) + " cannot start: object " +
                                           owner.GetGameObject().Name() + " is not active");
        return {};
    }
    auto entry = std::make_unique<Entry>();
    entry->id = m_nextId++;
    entry->owner = Ref<Component>(&owner);
    entry->ownerAddress = &owner;
    entry->stack.push_back(std::make_shared<Routine>(std::move(routine)));
    Entry& e = *entry;
    // Listed before its first segment runs, so that code in the segment can already find and stop
    // it. The reference e survives growth of the vector because entries are held by pointer.
    m_entries.push_back(std::move(entry));
    Step(e);
    // The id is read before Sweep, which may free the entry if the routine ended in its first
    // segment; IsRunning is then false for the returned handle.
    RoutineHandle handle(e.id);
    Sweep();
    return handle;
}

// Loops until the innermost routine yields something to wait for or the entry finishes. If A
// yields B, the stack is A, B; when B ends it is popped and A runs on in the same call. An
// exception in B finishes the whole entry, and A never sees it.
void RoutineRunner::Step(Entry& e) {
    ++m_stepping;
    while (!e.finished) {
        Routine& top = *e.stack.back();
        bool yielded = false;
        try {
            yielded = top.MoveNext();
        } catch (const std::exception& error) {
            Component* owner = e.owner.Get();
            Log::Platform(LogLevel::Error, "Exception in routine " + RoutineName(top) + " of " +
                                               (owner != nullptr ? owner->TypeName() : std::string("?")) + ": " +
                                               error.what());
            e.finished = true;
            break;
        } catch (...) {
            Log::Platform(LogLevel::Error, "Exception in routine " + RoutineName(top) + ": unknown exception");
            e.finished = true;
            break;
        }
        if (e.finished || !e.owner) {
            e.finished = true;  // stopped from inside, or its component went away
            break;
        }
        if (!yielded) {
            e.stack.pop_back();
            if (e.stack.empty()) {
                e.finished = true;
                break;
            }
            continue;  // the parent resumes in the same pass
        }
        const YieldValue& value = top.Current();
        if (auto nested = value.As<Routine>()) {
            e.stack.push_back(std::move(nested));
            continue;  // the nested routine starts at the yield
        }
        SetWait(e, value);
        break;
    }
    --m_stepping;
}

// Deadlines count from the clock at the yield: at 600 ticks a second, a 0.5 s wait yielded at tick
// 1200 is due at tick 1500. A value that matches no branch, an empty one included, waits for the
// next frame.
void RoutineRunner::SetWait(Entry& e, const YieldValue& value) {
    const TimeState& t = m_engine.GetTimeState();
    e.yieldFrame = t.frameCount;
    e.operation.reset();
    if (auto seconds = value.As<WaitForSeconds>()) {
        e.wait = Wait::Seconds;
        e.deadline = t.timeTicks + Time::SecondsToTicks(seconds->Seconds());
    } else if (auto real = value.As<WaitForSecondsRealtime>()) {
        e.wait = Wait::SecondsRealtime;
        e.deadline = t.realTicks + Time::SecondsToTicks(real->Seconds());
    } else if (value.As<WaitForFixedUpdate>()) {
        e.wait = Wait::FixedStep;
        e.yieldPass = m_fixedPasses;
    } else if (value.As<WaitForEndOfFrame>()) {
        e.wait = Wait::EndOfFrame;
        e.yieldPass = m_endPasses;
    } else if (auto operation = value.As<AsyncOperation>()) {
        e.wait = Wait::Async;
        e.operation = std::move(operation);
    } else {
        e.wait = Wait::NextFrame;
    }
}

// The frame test comes first, so even a zero-second wait yielded in frame 10 resumes in frame 11
// at the earliest. Fixed-step and end-of-frame waits are never due here; their own passes resume
// them by pass count.
bool RoutineRunner::Due(const Entry& e) const {
    const TimeState& t = m_engine.GetTimeState();
    if (t.frameCount <= e.yieldFrame) {
        return false;
    }
    switch (e.wait) {
        case Wait::NextFrame:
            return true;
        case Wait::Seconds:
            return t.timeTicks >= e.deadline;
        case Wait::SecondsRealtime:
            return t.realTicks >= e.deadline;
        case Wait::Async:
            return !e.operation || e.operation->IsDone();
        case Wait::FixedStep:
        case Wait::EndOfFrame:
            return false;
    }
    return false;
}

void RoutineRunner::ResumeFixedStep() {
    // Counted up before the walk: a yield made during pass 5 stores 5 and fails 5 < 5, so it
    // resumes in pass 6.
    const std::int64_t pass = ++m_fixedPasses;
    ++m_stepping;
    // The count is taken once, so a routine started during the pass is not resumed again in it;
    // the raised m_stepping keeps entries from being erased, which would shift the indexes.
    const std::size_t count = m_entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *m_entries[i];
        if (!e.finished && e.wait == Wait::FixedStep && e.yieldPass < pass) {
            Step(e);
        }
    }
    --m_stepping;
    Sweep();
}

void RoutineRunner::ResumeFrame() {
    ++m_stepping;
    const std::size_t count = m_entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *m_entries[i];
        if (!e.finished && Due(e)) {
            Step(e);
        }
    }
    --m_stepping;
    Sweep();
}

void RoutineRunner::ResumeEndOfFrame() {
    const std::int64_t pass = ++m_endPasses;
    ++m_stepping;
    const std::size_t count = m_entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *m_entries[i];
        if (!e.finished && e.wait == Wait::EndOfFrame && e.yieldPass < pass) {
            Step(e);
        }
    }
    --m_stepping;
    Sweep();
}

// A routine may stop itself through here: the sweep does nothing while it runs, so its coroutine
// frame is not destroyed under it.
void RoutineRunner::Stop(const RoutineHandle& handle) {
    for (auto& e : m_entries) {
        if (e->id == handle.Id()) {
            e->finished = true;
        }
    }
    Sweep();
}

// Only the outermost routine's name counts; a nested one cannot be stopped by its own name. The
// stack is empty for an entry that ended but is not yet swept.
void RoutineRunner::StopNamed(const Component& owner, std::string_view name) {
    for (auto& e : m_entries) {
        if (e->ownerAddress == &owner && !e->stack.empty() && e->stack.front()->Name() == name) {
            e->finished = true;
        }
    }
    Sweep();
}

void RoutineRunner::StopAll(const Component& owner) {
    bool any = false;
    for (auto& e : m_entries) {
        if (e->ownerAddress == &owner && !e->finished) {
            e->finished = true;
            any = true;
        }
    }
    if (any) {
        Sweep();
    }
}

bool RoutineRunner::IsRunning(const RoutineHandle& handle) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const auto& e) { return e->id == handle.Id() && !e->finished; });
}

std::size_t RoutineRunner::Count() const {
    return static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const auto& e) { return !e->finished; }));
}

std::string RoutineRunner::StatusText() const {
    std::string text;
    for (const auto& e : m_entries) {
        if (e->finished) {
            continue;
        }
        Component* owner = e->owner.Get();
        text += owner != nullptr ? owner->TypeName() : std::string("?");
        text += ": ";
        for (std::size_t i = 0; i < e->stack.size(); ++i) {
            if (i > 0) {
                text += " > ";
            }
            text += RoutineName(*e->stack[i]);
        }
        switch (e->wait) {
            case Wait::NextFrame:
                text += " (next frame)";
                break;
            case Wait::Seconds:
                text += " (until tick " + std::to_string(e->deadline) + ")";
                break;
            case Wait::SecondsRealtime:
                text += " (until real tick " + std::to_string(e->deadline) + ")";
                break;
            case Wait::FixedStep:
                text += " (fixed step)";
                break;
            case Wait::EndOfFrame:
                text += " (end of frame)";
                break;
            case Wait::Async:
                text += " (async operation)";
                break;
        }
        text += "\n";
    }
    return text;
}

// Acts only outside a step or pass. The erase keeps the remaining entries in start order, which is
// the order the passes resume them in.
void RoutineRunner::Sweep() {
    if (m_stepping == 0) {
        std::erase_if(m_entries, [](const auto& e) { return e->finished; });
    }
}

void RoutineRunner::Clear() {
    for (auto& e : m_entries) {
        e->finished = true;
    }
    Sweep();
}

}  // namespace fen
