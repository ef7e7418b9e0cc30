#pragma once
// The leveled log: the game's lines pass through untouched, sinks add the frame number and level.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace fen {

enum class LogLevel : std::uint8_t { Information, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogRecord {
    LogLevel level = LogLevel::Information;
    std::int64_t frame = 0;
    std::string text;
};

class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void Write(const LogRecord& record) = 0;
};

class Log {
  public:
    // Writes one line to every sink, stamped with the current frame number.
    static void Write(LogLevel level, std::string_view text);
    static void Information(std::string_view text) { Write(LogLevel::Information, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    // The platform's own lines begin "PLATFORM, " so they never look like the game's.
    static void Platform(LogLevel level, std::string_view text);

    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void ClearSinks();

    // The frame number stamped on every line; the engine sets it at the start of each frame.
    static void SetFrame(std::int64_t frame);
    static std::int64_t Frame();
};

// While alive, the lines this thread writes are kept in `into` instead of reaching the sinks: work done off its
// owner's thread keeps its lines for the owner to write, in their place.
class ThreadLogCapture {
  public:
    explicit ThreadLogCapture(std::vector<LogRecord>& into);
    ~ThreadLogCapture();
    ThreadLogCapture(const ThreadLogCapture&) = delete;
    ThreadLogCapture& operator=(const ThreadLogCapture&) = delete;

  private:
    std::vector<LogRecord>* m_previous;
};

// Keeps every line in memory; tests read it.
class CaptureSink : public LogSink {
  public:
    void Write(const LogRecord& record) override;

    const std::vector<LogRecord>& Records() const { return m_records; }
    std::vector<std::string> Texts() const;
    // True when some line contains the text.
    bool Contains(std::string_view text) const;
    // True when some line equals the text exactly.
    bool Has(std::string_view text) const;
    // Number of lines that contain the text.
    std::size_t Count(std::string_view text) const;
    // Frame of the first line containing the text, or -1.
    std::int64_t FrameOf(std::string_view text) const;
    void Clear() { m_records.clear(); }

  private:
    std::vector<LogRecord> m_records;
};

// Appends "<frame>\t<LEVEL>\t<text>" lines to a file, flushed line by line.
class FileSink : public LogSink {
  public:
    explicit FileSink(const std::string& path);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    void Write(const LogRecord& record) override;

  private:
    std::FILE* m_file = nullptr;
    std::mutex m_mutex;
};

// Prints lines to standard error.
class ConsoleSink : public LogSink {
  public:
    explicit ConsoleSink(bool withFrame = true) : m_withFrame(withFrame) {}
    void Write(const LogRecord& record) override;

  private:
    bool m_withFrame;
};

// Installs a capture sink for the lifetime of the object.
class ScopedLogCapture {
  public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    CaptureSink& Sink() { return *m_sink; }
    CaptureSink* operator->() { return m_sink.get(); }

  private:
    std::shared_ptr<CaptureSink> m_sink;
};

}  // namespace fen
