#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <thread>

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
    EXPECT_EQ(capture->FrameOf("hello"), 7);
    EXPECT_EQ(capture->FrameOf("absent"), -1);
}

TEST(LogTest, FileSinkStampsEachLine) {
    test::TempDir dir;
    auto sink = std::make_shared<FileSink>((dir / "log.txt").string());
    Log::AddSink(sink);
    Log::SetFrame(3);
    Log::Warning("careful");
    Log::RemoveSink(sink);
    Log::Information("not written");
    EXPECT_EQ(test::ReadFile(dir / "log.txt"), "3\tWARN\tcareful\n");
}

TEST(LogTest, ThreadCaptureHoldsOnlyThatThreadsLinesUntilItEnds) {
    ScopedLogCapture capture;
    std::vector<LogRecord> held;
    std::thread worker([&] {
        ThreadLogCapture hold(held);
        Log::Warning("from the worker");
        {
            std::vector<LogRecord> inner;
            ThreadLogCapture nested(inner);
            Log::Information("nested");
            EXPECT_EQ(inner.size(), 1u);
        }
        Log::Error("after the nested one");
    });
    Log::Information("from the owner");
    worker.join();
    Log::Information("after the worker");
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].text, "from the worker");
    EXPECT_EQ(held[1].level, LogLevel::Error);
    EXPECT_FALSE(capture->Has("from the worker"));
    EXPECT_FALSE(capture->Has("nested"));
    EXPECT_TRUE(capture->Has("from the owner"));
    EXPECT_TRUE(capture->Has("after the worker"));
}

}  // namespace
}  // namespace fen
