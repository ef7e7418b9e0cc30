#pragma once
// Cooperative tasks: routines stepped once per call of their owner's processing (one frame for a stage).

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Routine.h"

namespace ORVO::Framework::CoTask {

using fen::Routine;

// Drives one routine. A routine that yields a task waits for it: the task is stepped instead of the routine
// until it reports that it has ended.
class YieldTask : public fen::Yieldable {
  public:
    YieldTask() = default;
    explicit YieldTask(Routine routine) : _routine(std::move(routine)), _hasRoutine(true) {}
    YieldTask(const YieldTask&) = delete;
    YieldTask& operator=(const YieldTask&) = delete;

    // Steps the task once; true while it is still running.
    bool MoveNext();

    // One-line status for diagnostics.
    virtual std::string ToStringStatus(const std::string& indent) const;

    const Routine& GetRoutine() const { return _routine; }
    // The name of the routine's kind, as shown in status texts and error lines.
    std::string RoutineName() const;

  protected:
    void SetRoutine(Routine routine) {
        _routine = std::move(routine);
        _hasRoutine = true;
    }
    // A serial queue keeps a failing step from stopping everything behind it.
    virtual bool GuardsInnerSteps() const { return false; }

    Routine _routine;
    bool _hasRoutine = false;
};

class BaseCoTask : public YieldTask {
  public:
    BaseCoTask() = default;
    // Stores the routine and runs its first segment at once.
    explicit BaseCoTask(Routine routine);
};

// The kind used for the steps of a serial queue.
class WaitTask : public BaseCoTask {
  public:
    explicit WaitTask(Routine routine) : BaseCoTask(std::move(routine)) {}

    // A step the game cannot run without: when it raises, the game stops with that error.
    bool IsCritical() const { return m_bCritical; }
    void SetCritical(bool critical) { m_bCritical = critical; }

  private:
    bool m_bCritical = false;
};

// Waits a number of steps: yields `cnt` times and ends at the next step.
class WaitForCount : public BaseCoTask {
  public:
    explicit WaitForCount(int cnt);
    std::string ToStringStatus(const std::string& indent) const override;
    int Count() const { return _count; }

  private:
    Routine Countdown();
    int _count;
};

// Runs a queue of tasks one after another; an entry stays queued until it has ended.
class WaitSerialTasks : public BaseCoTask {
  public:
    WaitSerialTasks();

    // Empties the queue and starts a fresh runner (its first step yields true at once).
    void Initialize();
    // Entries still queued, the running one included.
    int Count() const { return static_cast<int>(_queue.size()); }
    // Wraps the routine in a WaitTask (its first segment runs at once) and appends it.
    std::shared_ptr<WaitTask> Add(Routine routine);
    // Appends the task without stepping it.
    void Add(std::shared_ptr<BaseCoTask> task);
    // Wraps and queues the routine in front of the others.
    void AddFirst(Routine routine);

    std::string ToStringStatus(const std::string& indent) const override;

    // Called when a queued step raises: the step's name and the error text. Critical steps report as fatal.
    using StepErrorHandler = std::function<void(const std::string& stepName, const std::string& error, bool critical)>;
    static void SetStepErrorHandler(StepErrorHandler handler);
    static void ReportStepError(const std::string& stepName, const std::string& error, bool critical);

  protected:
    bool GuardsInnerSteps() const override { return true; }

  private:
    Routine SerialRunner();
    std::deque<std::shared_ptr<BaseCoTask>> _queue;
};

// Owns a set of running tasks and steps each once per processing pass.
class Yielder {
  public:
    Yielder() = default;
    virtual ~Yielder() = default;
    Yielder(const Yielder&) = delete;
    Yielder& operator=(const Yielder&) = delete;

    // Starts the routine as a parallel task (first segment at once); it is first stepped by the next pass.
    void StartTaskPararell(Routine routine);
    // Starts the task without stepping it.
    void StartTaskPararell(std::shared_ptr<BaseCoTask> task);
    // Empties both queues; CountCoTask keeps its value.
    void ResetCoTasks();

    virtual std::string ToStringStatus(const std::string& indent) const;

    // Running tasks after the last pass plus tasks started since.
    int CountCoTask = 0;

  protected:
    // One processing pass; true while tasks remain.
    bool ProcessCoTasksInternal();
    // Takes the task out of both queues; true when it was there.
    bool RemoveTask(const std::shared_ptr<BaseCoTask>& task);

    std::deque<std::shared_ptr<BaseCoTask>> _coTasks;
    std::vector<std::shared_ptr<BaseCoTask>> _shouldRunNext;
};

}  // namespace ORVO::Framework::CoTask
