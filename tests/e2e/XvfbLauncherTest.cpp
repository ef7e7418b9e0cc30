// The screenshot tests' own Xvfb server: the program sees its display, its exit code comes back, and the server is
// stopped and reaped however the program ended.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <regex>
#include <string>

#include "support/TempDir.h"
#include "support/Xvfb.h"

namespace {

TEST(XvfbLauncher, TheProgramRunsOnItsOwnDisplayAndTheServerGoesWithIt) {
    if (!fen::test::HasXvfbRun()) {
        GTEST_SKIP() << "Xvfb is missing (install xvfb)";
    }
    const struct {
        const char* what;
        const char* end;  // how the program ends, after it told its display
        int code;
    } cases[] = {
        {"an exit code of its own", "exit 3", 3},
        {"killed by a signal", "kill -KILL $$", -1},
    };
    for (const auto& c : cases) {
        fen::test::TempDir dir;
        const std::string script = std::string("echo \"display $DISPLAY\"; ") + c.end;
        EXPECT_EQ(fen::test::RunUnderXvfb({"sh", "-c", script}, dir / "out.txt"), c.code) << c.what;
        const std::string out = fen::test::ReadFile(dir / "out.txt");
        EXPECT_TRUE(std::regex_search(out, std::regex("^display :[0-9]+\n"))) << c.what << "\n" << out;
        // Neither the program nor the server is left, not even as a zombie: this process has no child at all.
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << c.what;
        EXPECT_EQ(errno, ECHILD) << c.what;
    }
}

}  // namespace
