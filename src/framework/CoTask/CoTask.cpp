/*
 * Steps coroutine routines cooperatively: a Yielder pass calls MoveNext on each running task, and
 * a task whose routine has yielded another task steps that one first. WaitSerialTasks builds its
 * queue on this by yielding its entries one at a time from its own runner routine. Errors raised
 * by a queued step are caught in YieldTask::MoveNext and go to one process-wide handler, while
 * other tasks let them through to the caller.
 */
#include "framework/CoTask/CoTask.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"

namespace ORVO::Framework::CoTask {
namespace {

// Allocated once and not deleted, so the handler stays usable while other static objects are being
// destroyed.
WaitSerialTasks::StepErrorHandler& ErrorHandler() {
    static auto* handler = new WaitSerialTasks::StepErrorHandler();
    return *handler;
}

// Has to be called from inside a catch block: the bare throw raises the current exception again to
// find its type, and with none active it ends the program.
std::string DescribeCurrentException() {
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

// When the inner task ends, the same call goes on to step this task's own routine, so no pass is
// lost between the two.
bool YieldTask::MoveNext() {
    const fen::YieldValue& current = _routine.Current();
    if (auto inner = current.As<YieldTask>()) {
        if (!GuardsInnerSteps()) {
            if (inner->MoveNext()) {
                return true;
            }
        } else {
            bool running = false;
            try {
                running = inner->MoveNext();
            } catch (...) {
                // An entry that is not a WaitTask has no critical flag and is reported as not
                // critical.
                const auto* step = dynamic_cast<const WaitTask*>(inner.get());
                WaitSerialTasks::ReportStepError(inner->RoutineName(), DescribeCurrentException(),
                                                 step != nullptr && step->IsCritical());
                // A failed step counts as ended, which lets the queue's runner move on to the next
                // entry.
                running = false;
            }
            if (running) {
                return true;
            }
        }
    }
    return _routine.MoveNext();
}

std::string YieldTask::RoutineName() const {
    return _routine.Name().empty() ? std::string("Routine") : _routine.Name();
}

std::string YieldTask::ToStringStatus(const std::string& indent) const {
    return indent + RoutineName();
}

BaseCoTask::BaseCoTask(Routine routine) : YieldTask(std::move(routine)) {
    // Runs while the task is being built, outside the guard in MoveNext that reports errors of
    // queued steps.
    _routine.MoveNext();
}

WaitForCount::WaitForCount(int cnt) : _count(cnt) {
    SetRoutine(Countdown().Named("WaitForCount"));
}

// With a count of 2 the steps leave 1, 0 and -1: two yields, then the end. A count of 0 or less
// ends at the first step.
fen::Routine WaitForCount::Countdown() {
    while (true) {
        --_count;
        if (_count < 0) {
            co_return;
        }
        co_yield false;
    }
}

std::string WaitForCount::ToStringStatus(const std::string& indent) const {
    return indent + "WaitCount: " + std::to_string(_count);
}

WaitSerialTasks::WaitSerialTasks() {
    Initialize();
}

void WaitSerialTasks::Initialize() {
    _queue.clear();
    SetRoutine(SerialRunner().Named("WaitSerialTasks"));
    _routine.MoveNext();
}

fen::Routine WaitSerialTasks::SerialRunner() {
    // Parks the runner before it looks at the queue. Initialize steps it while the queue is still
    // empty, and without this yield the loop would end before a task could be added.
    co_yield true;
    // Once the queue is found empty the routine ends, and a new runner comes only from Initialize.
    while (!_queue.empty()) {
        co_yield _queue.front();
        if (!_queue.empty()) {
            _queue.pop_front();
        }
    }
}

std::shared_ptr<WaitTask> WaitSerialTasks::Add(Routine routine) {
    auto task = std::make_shared<WaitTask>(std::move(routine));
    _queue.push_back(task);
    return task;
}

void WaitSerialTasks::Add(std::shared_ptr<BaseCoTask> task) {
    _queue.push_back(std::move(task));
}

void WaitSerialTasks::AddFirst(Routine routine) {
    const std::size_t before = _queue.size();
    _queue.push_back(std::make_shared<WaitTask>(std::move(routine)));
    // Moves the earlier entries behind the new one in their old order: A, B, C becomes C, A, B
    // after two moves.
    for (std::size_t i = 0; i < before; ++i) {
        auto front = _queue.front();
        _queue.pop_front();
        _queue.push_back(std::move(front));
    }
}

std::string WaitSerialTasks::ToStringStatus(const std::string& indent) const {
    if (_queue.empty()) {
        return indent + "WaitSerialTasks:0";
    }
    const auto& front = _queue.front();
    return indent + "WaitSerialTasks:" + std::to_string(Count()) + " Current\n" +
           (front ? front->ToStringStatus(indent + "\t") : std::string("NULL"));
}

void WaitSerialTasks::SetStepErrorHandler(StepErrorHandler handler) {
    ErrorHandler() = std::move(handler);
}

void WaitSerialTasks::ReportStepError(const std::string& stepName, const std::string& error, bool critical) {
    fen::Log::Error("ERROR, " + stepName + "(), load step failed : " + error);
    // Calling an empty std::function would throw, so without a handler the error is only logged.
    if (ErrorHandler()) {
        ErrorHandler()(stepName, error, critical);
    }
}

void Yielder::StartTaskPararell(Routine routine) {
    ++CountCoTask;
    // Held apart from _coTasks so that a task started by a step of the current pass waits for the
    // next one.
    _shouldRunNext.push_back(std::make_shared<BaseCoTask>(std::move(routine)));
}

void Yielder::StartTaskPararell(std::shared_ptr<BaseCoTask> task) {
    ++CountCoTask;
    _shouldRunNext.push_back(std::move(task));
}

void Yielder::ResetCoTasks() {
    _coTasks.clear();
    _shouldRunNext.clear();
}

bool Yielder::ProcessCoTasksInternal() {
    // The size is taken before the loop because tasks still running go to the back of the same
    // deque and would otherwise be stepped again in this pass.
    const std::size_t n = _coTasks.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<BaseCoTask> task = std::move(_coTasks.front());
        _coTasks.pop_front();
        if (task && task->MoveNext()) {
            _coTasks.push_back(std::move(task));
        }
    }
    for (auto& task : _shouldRunNext) {
        _coTasks.push_back(std::move(task));
    }
    _shouldRunNext.clear();
    // Drops ended and removed tasks from the count, which the start methods only raise.
    CountCoTask = static_cast<int>(_coTasks.size());
    if (!_coTasks.empty()) {
        return true;
    }
    _coTasks.clear();
    return false;
}

bool Yielder::RemoveTask(const std::shared_ptr<BaseCoTask>& task) {
    bool removed = false;
    auto running = std::find(_coTasks.begin(), _coTasks.end(), task);
    if (running != _coTasks.end()) {
        _coTasks.erase(running);
        removed = true;
    }
    auto started = std::find(_shouldRunNext.begin(), _shouldRunNext.end(), task);
    if (started != _shouldRunNext.end()) {
        _shouldRunNext.erase(started);
        removed = true;
    }
    return removed;
}

std::string Yielder::ToStringStatus(const std::string& indent) const {
    std::string text;
    for (const auto& task : _coTasks) {
        text += (task ? task->ToStringStatus(indent + "\t") : std::string("NULL")) + "\n";
    }
    for (const auto& task : _shouldRunNext) {
        text += (task ? task->ToStringStatus(indent + "\t") : std::string("NULL")) + "\n";
    }
    return text;
}

}  // namespace ORVO::Framework::CoTask
