// The opening story, the tutorial's first dialog and its arrow on the king's portrait in the window, in English and
// Korean, under Xvfb with Mesa's software OpenGL: each page shows its own picture over the lobby, the comment
// in the language of the device, and the arrow points at the portrait.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "GameRun.h"
#include "ScreenShot.h"
#include "support/TempDir.h"
#include "support/Xvfb.h"

namespace {

using fen::test::HasXvfbRun;
using fen::test::Pixel;
using Image = fen::test::ScreenImage;

std::optional<Image> LoadPng(const std::filesystem::path& file) {
    return fen::test::LoadScreenPng(file);
}

// The pixels of the comment box that differ between two pictures.
int CommentDifference(const Image& a, const Image& b) {
    int differing = 0;
    for (int y = 540; y < 620; ++y) {
        for (int x = 150; x < 1130; ++x) {
            const Pixel p = a.At(x, y);
            const Pixel q = b.At(x, y);
            differing += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 90 ? 1 : 0;
        }
    }
    return differing;
}

TEST(TutorialScreenshot, TheStoryTheTutorialDialogAndItsArrowShowInBothLanguages) {
    if (!HasXvfbRun()) {
        GTEST_SKIP() << "Xvfb is missing, so the story's pixels are not checked (install xvfb)";
    }
    fen::test::TempDir dir;
    // Each language's run in a folder of its own, where its screenshots are written.
    for (const auto& [lang, country] : {std::pair{"eng", "US"}, std::pair{"kor", "KR"}}) {
        const fen::test::GameRun run{.folder = dir / lang,
                                     .frames = 900,
                                     .country = country,
                                     .scripts = {"tutorial_screenshots.txt"},
                                     .log = "",
                                     .window = true};
        const fen::test::GameResult result = run.Run();
        ASSERT_EQ(result.exitCode, 0) << result.out;
    }
    for (const std::string lang : {"eng", "kor"}) {
        SCOPED_TRACE(lang);
        auto story = LoadPng(dir / lang / "story.png");
        auto dialog = LoadPng(dir / lang / "dialog.png");
        auto arrow = LoadPng(dir / lang / "arrow.png");
        ASSERT_TRUE(story && dialog && arrow);
        // The first story picture's sun; the tutorial's captain's face; the comment box dark below both.
        const Pixel sun = story->At(820, 160);
        EXPECT_GT(sun.r, 220) << sun;
        EXPECT_GT(sun.g, 200) << sun;
        const Pixel face = dialog->At(525, 300);
        EXPECT_GT(face.r, 200) << face;
        EXPECT_GT(face.r, face.b + 40) << face;
        for (const Image* page : {&*story, &*dialog}) {
            const Pixel box = page->At(160, 630);
            EXPECT_LT(box.r + box.g + box.b, 150) << box;
        }
        // The arrow's yellow beside the portrait, the dialogs gone.
        const Pixel pointer = arrow->At(170, 50);
        EXPECT_GT(pointer.r, 200) << pointer;
        EXPECT_GT(pointer.g, 150) << pointer;
        EXPECT_LT(pointer.b, 120) << pointer;
        const Pixel field = arrow->At(160, 630);
        EXPECT_GT(field.g, field.r + 20) << field;
    }
    // The same pages in the other language write other letters.
    for (const char* page : {"story", "dialog"}) {
        auto eng = LoadPng(dir / "eng" / (std::string(page) + ".png"));
        auto kor = LoadPng(dir / "kor" / (std::string(page) + ".png"));
        ASSERT_TRUE(eng && kor);
        EXPECT_GT(CommentDifference(*eng, *kor), 1000) << page;
    }
}

}  // namespace
