// The window with a font it cannot read whole: a window without text cannot be played, so the run ends as without a
// vital file. The game's font is the system's, so the damaged copy is laid over it in a mount namespace of the run's
// own, where the system allows one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Xvfb.h"
#include "platform/widgets/Font.h"
#include "support/TempDir.h"

namespace {

TEST(WindowFontE2ETest, AFontCutShortEndsTheWindowRunWithExitTwoNamingIt) {
    const std::filesystem::path font = fen::FontSettings::kFile;
    if (!fen::test::HasXvfbRun() || !std::filesystem::is_regular_file(font)) {
        GTEST_SKIP() << "needs xvfb-run and the game's font (install xvfb and fonts-nanum)";
    }
    if (std::system("unshare --mount true > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no mount namespace may be made here, so the font cannot be replaced for one run";
    }
    fen::test::TempDir dir;
    // A tenth of the font: its face opens, and its tables end past the file's end.
    const std::string whole = fen::test::ReadFile(font);
    fen::test::WriteFile(dir / "cut.ttf", whole.substr(0, whole.size() / 10));
    const std::string command = "unshare --mount sh -c \"mount --bind '" + (dir / "cut.ttf").string() + "' '" +
                                font.string() + "' && exec '" + FEN_EXECUTABLE + "' --frames 300 --data-dir '" +
                                (dir / "data").string() + "' --assets '" + fen::test::SourceAssetsDir().string() +
                                "' --log '" + (dir / "game.log").string() + "'\"";
    const int code = fen::test::RunUnderXvfb(command, dir / "out.txt", 5281);
    const std::string out = fen::test::ReadFile(dir / "out.txt");
    EXPECT_EQ(code, 2) << out;
    const std::string why = "Font " + font.string() + " cannot be read whole (table ";
    EXPECT_NE(out.find("FenBulwark cannot start: " + why), std::string::npos) << out;
    EXPECT_NE(out.find("install the font again (Debian's fonts-nanum)"), std::string::npos) << out;
    const std::string log = fen::test::ReadFile(dir / "game.log");
    EXPECT_NE(log.find("ERROR\tPLATFORM, " + why), std::string::npos) << log;
    EXPECT_NE(log.find("ERROR\tERROR, The game cannot start : " + why), std::string::npos) << log;
}

}  // namespace
