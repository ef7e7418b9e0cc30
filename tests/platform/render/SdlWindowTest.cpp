#include "platform/render/SdlWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Log.h"

namespace fen {
namespace {

// Without a display that can give an OpenGL context the window refuses to open, so the game runs headless.
TEST(SdlWindowTest, NoOpenGLDisplayGivesNoWindowAndSaysWhy) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ScopedLogCapture capture;
    EXPECT_EQ(SdlWindow::Open("FenBulwark", 1280, 720), nullptr);
    ASSERT_FALSE(capture->Records().empty());
    EXPECT_EQ(capture->Records().back().level, LogLevel::Warning);
    EXPECT_EQ(capture->Records().back().text.rfind("PLATFORM, ", 0), 0u);
}

}  // namespace
}  // namespace fen
