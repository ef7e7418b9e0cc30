/*
 * Checks how log lines reach their listeners: each record carries the level of its call and the
 * frame number set last, and a sink gets lines between being added and being removed. The tests
 * write through the shared Log and read the result back from a capture, a file or a thread's own
 * list of records.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace fen {
namespace {

TEST(LogTest, CaptureSeesLinesWithFrameAndLevel) {
    ScopedLogCapture capture;
    Log::SetFrame(7);
    Log::Information("NORMAL, hello");
    Log::Platform(LogLevel::Error, "scene load failed");
    ASSERT_EQ(capture->Records().size(), 2u);
    EXPECT_EQ(capture->Records()[0].frame, 7);
    EXPECT_EQ(capture->Records()[0].level, LogLevel::Information);
    EXPECT_TRUE(capture->Has("PLATFORM, scene load failed"));
    // FrameOf matches part of a text, as "hello" is found within "NORMAL, hello"; -1 means that no
    // line matched.
    EXPECT_EQ(capture->FrameOf("hello"), 7);
    EXPECT_EQ(capture->FrameOf("absent"), -1);
}

TEST(LogTest, FileSinkStampsEachLine) {
    test::TempDir dir;
    auto sink = std::make_shared<FileSink>((dir / "log.txt").string());
    Log::AddSink(sink);
    Log::SetFrame(3);
    Log::Warning("careful");
    // Removed before the next line is logged, so that line must leave the file unchanged.
    Log::RemoveSink(sink);
    Log::Information("not written");
    EXPECT_EQ(test::ReadFile(dir / "log.txt"), "3\tWARN\tcareful\n");
}

// A thread's capture keeps that thread's lines from the sinks, in order; a capture inside it gives the outer one
// back when it ends, and lines of other threads still reach the sinks.
TEST(LogTest, ThreadCaptureKeepsOnlyThatThreadsLines) {
    ScopedLogCapture sinks;
    std::vector<LogRecord> outer;
    std::vector<LogRecord> inner;
    {
        const ThreadLogCapture capture(outer);
        Log::Information("first");
        {
            const ThreadLogCapture nested(inner);
            Log::Warning("nested");
        }
        // The join makes the other thread finish while the capture is still active, which also
        // fixes its line's place ahead of "after".
        std::thread([] { Log::Information("other thread"); }).join();
        Log::Error("last");
    }
    Log::Information("after");
    const auto texts = [](const std::vector<LogRecord>& records) {
        std::vector<std::string> out;
        for (const LogRecord& record : records) {
            out.push_back(record.text);
        }
        return out;
    };
    EXPECT_EQ(texts(outer), (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(texts(inner), std::vector<std::string>{"nested"});
    EXPECT_EQ(outer[1].level, LogLevel::Error);
    EXPECT_EQ(sinks->Texts(), (std::vector<std::string>{"other thread", "after"}));
}

}  // namespace
}  // namespace fen
