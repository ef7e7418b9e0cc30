/*
 * Turns each logged text into a record with level and frame number, then hands it either to the
 * calling thread's capture list or to the registered sinks. The sink list and the frame number
 * live in one process-wide state; the capture pointer belongs to each thread. Platform lines take
 * the same path after gaining their prefix. The two capture classes work by scope: one diverts a
 * thread's records, the other registers an in-memory sink and removes it again.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>

namespace fen {
namespace {

// The mutex guards only the sink list; the frame number is atomic, so stamping a line takes no
// lock.
struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
    std::atomic<std::int64_t> frame{0};
};

// Never destroyed: lines may still be written while statics go away.
LogState& State() {
    static LogState* state = new LogState();
    return *state;
}

// Null means this thread's lines go to the sinks. It points at a list owned by whoever made the
// ThreadLogCapture, so that list must outlive the capture.
thread_local std::vector<LogRecord>* t_capture = nullptr;

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Information:
            return "INFO";
        case LogLevel::Warning:
            return "WARN";
        case LogLevel::Error:
            return "ERROR";
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return "INFO";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    LogRecord record{level, state.frame.load(std::memory_order_relaxed), std::string(text)};
    // A captured record keeps the frame number of the moment it was written, not of the moment its
    // owner passes it on.
    if (t_capture != nullptr) {
        t_capture->push_back(std::move(record));
        return;
    }
    std::vector<std::shared_ptr<LogSink>> sinks;
    {
        std::lock_guard lock(state.mutex);
        // Copying the list lets the sinks run without the lock, so a sink may itself log or change
        // the list without deadlock. The shared pointers keep each sink alive until the loop ends,
        // and a sink removed meanwhile can still get this line.
        sinks = state.sinks;
    }
    for (const auto& sink : sinks) {
        sink->Write(record);
    }
}

void Log::Platform(LogLevel level, std::string_view text) {
    std::string line = "PLATFORM, ";
    line += text;
    Write(level, line);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    if (!sink) {
        return;
    }
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.erase(std::remove(state.sinks.begin(), state.sinks.end(), sink), state.sinks.end());
}

void Log::ClearSinks() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.clear();
}

void Log::SetFrame(std::int64_t frame) {
    State().frame.store(frame, std::memory_order_relaxed);
}

std::int64_t Log::Frame() {
    return State().frame.load(std::memory_order_relaxed);
}

void CaptureSink::Write(const LogRecord& record) {
    m_records.push_back(record);
}

std::vector<std::string> CaptureSink::Texts() const {
    std::vector<std::string> texts;
    texts.reserve(m_records.size());
    for (const auto& record : m_records) {
        texts.push_back(record.text);
    }
    return texts;
}

bool CaptureSink::Contains(std::string_view text) const {
    return FrameOf(text) >= 0;
}

bool CaptureSink::Has(std::string_view text) const {
    return std::any_of(m_records.begin(), m_records.end(), [&](const LogRecord& r) { return r.text == text; });
}

std::size_t CaptureSink::Count(std::string_view text) const {
    return static_cast<std::size_t>(std::count_if(m_records.begin(), m_records.end(), [&](const LogRecord& r) {
        return r.text.find(text) != std::string::npos;
    }));
}

std::int64_t CaptureSink::FrameOf(std::string_view text) const {
    for (const auto& record : m_records) {
        if (record.text.find(text) != std::string::npos) {
            return record.frame;
        }
    }
    return -1;
}

// Mode "w" empties an existing file. A failed open leaves a null handle, which Write and the
// destructor both test.
FileSink::FileSink(const std::string& path) : m_file(std::fopen(path.c_str(), "w")) {}

FileSink::~FileSink() {
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

void FileSink::Write(const LogRecord& record) {
    if (m_file == nullptr) {
        return;
    }
    // Keeps the line and its flush together when several threads write.
    std::lock_guard lock(m_mutex);
    std::fprintf(m_file, "%lld\t%s\t%s\n", static_cast<long long>(record.frame), LogLevelName(record.level),
                 record.text.c_str());
    std::fflush(m_file);
}

void ConsoleSink::Write(const LogRecord& record) {
    if (m_withFrame) {
        std::fprintf(stderr, "[%lld] %s %s\n", static_cast<long long>(record.frame), LogLevelName(record.level),
                     record.text.c_str());
    } else {
        std::fprintf(stderr, "%s\n", record.text.c_str());
    }
}

// The earlier target is saved, so captures nest: the inner one takes the lines until its
// destructor puts the outer one back. They must end in reverse order, on the thread that made
// them.
ThreadLogCapture::ThreadLogCapture(std::vector<LogRecord>& into) : m_previous(std::exchange(t_capture, &into)) {}

ThreadLogCapture::~ThreadLogCapture() {
    t_capture = m_previous;
}

ScopedLogCapture::ScopedLogCapture() : m_sink(std::make_shared<CaptureSink>()) {
    Log::AddSink(m_sink);
}

ScopedLogCapture::~ScopedLogCapture() {
    // Removal goes by pointer, so it does nothing if ClearSinks already dropped the sink.
    Log::RemoveSink(m_sink);
}

}  // namespace fen
