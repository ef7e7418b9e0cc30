#include "platform/core/Log.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace fen
