// The window with a font it cannot read whole: a window without text cannot be played, so the run ends as without a
// vital file. The game's font is the system's, so the damaged copy is laid over it in a mount namespace of the run's
// own, where the system allows one.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameRun.h"
#include "platform/widgets/Font.h"
#include "support/Program.h"
#include "support/TempDir.h"
#include "support/Xvfb.h"

namespace {

TEST(WindowFontE2ETest, AFontCutShortEndsTheWindowRunWithExitTwoNamingIt) {
    const std::filesystem::path font = fen::FontSettings::kFile;
    if (!fen::test::HasXvfbRun() || !std::filesystem::is_regular_file(font)) {
        GTEST_SKIP() << "needs Xvfb and the game's font (install xvfb and fonts-nanum)";
    }
    fen::test::TempDir dir;
    if (fen::test::RunProgram({"unshare", "--mount", "true"}, dir / "unshare.txt") != 0) {
        GTEST_SKIP() << "no mount namespace may be made here, so the font cannot be replaced for one run";
    }
    // A tenth of the font: its face opens, and its tables end past the file's end.
    const std::string whole = fen::test::ReadFile(font);
    fen::test::WriteFile(dir / "cut.ttf", whole.substr(0, whole.size() / 10));
    const fen::test::GameRun run{.folder = dir.Path(), .frames = 300, .window = true};
    run.Prepare();
    std::vector<std::string> command = {"unshare",
                                        "--mount",
                                        "sh",
                                        "-c",
                                        "mount --bind \"$1\" \"$2\" && shift 2 && exec \"$@\"",
                                        "sh",
                                        (dir / "cut.ttf").string(),
                                        font.string()};
    const std::vector<std::string> game = run.Arguments();
    command.insert(command.end(), game.begin(), game.end());
    const int code = fen::test::RunUnderXvfb(command, dir / "out.txt", dir.Path());
    const std::string out = fen::test::ReadFile(dir / "out.txt");
    EXPECT_EQ(code, 2) << out;
    const std::string why = "Font " + font.string() + " cannot be read whole (table ";
    EXPECT_NE(out.find("FenBulwark cannot start: " + why), std::string::npos) << out;
    EXPECT_NE(out.find("install the font again (Debian's fonts-nanum)"), std::string::npos) << out;
    const std::string log = fen::test::ReadFile(run.LogFile());
    EXPECT_NE(log.find("ERROR\tPLATFORM, " + why), std::string::npos) << log;
    EXPECT_NE(log.find("ERROR\tERROR, The game cannot start : " + why), std::string::npos) << log;
}

}  // namespace
