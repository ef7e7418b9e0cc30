// The opening story, the tutorial's first dialog and its arrow on the king's portrait in the window, in English and
// Korean, under xvfb-run with Mesa's software OpenGL: each page shows its own picture over the lobby, the comment
// in the language of the device, and the arrow points at the portrait.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "ScreenShot.h"
#include "Xvfb.h"
#include "support/TempDir.h"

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

// Each page: the first tap finishes its typing, the second turns it.
std::string Script(const std::filesystem::path& dir, const std::string& lang) {
    const std::string story = "UIScenario(Clone)/ROOT/BtnComment";
    const std::string dialog = "UIScenarioTutorial(Clone)/ROOT/BtnComment";
    const auto shot = [&](const std::string& name) {
        return "+3 screenshot " + (dir / (name + "_" + lang + ".png")).string() + "\n";
    };
    std::string script = "60 press BtnGameStart\n61 wait " + story + " 400\n+1 press " + story + "\n" + shot("story");
    script += "+1 press " + story + "\n";
    for (int page = 2; page <= 7; ++page) {
        script += "+3 press " + story + "\n+3 press " + story + "\n";
    }
    script += "+1 wait " + dialog + " 100\n+1 press " + dialog + "\n" + shot("dialog");
    for (int press = 0; press < 5; ++press) {
        script += "+3 press " + dialog + "\n";
    }
    script += "+1 wait TOP_LEFT/KING_INFO/PORTRAIT/BtnPortrait 100\n" + shot("arrow") + "+1 quit\n";
    return script;
}

TEST(TutorialScreenshot, TheStoryTheTutorialDialogAndItsArrowShowInBothLanguages) {
    if (!HasXvfbRun()) {
        GTEST_SKIP() << "xvfb-run is missing, so the story's pixels are not checked (install xvfb)";
    }
    fen::test::TempDir dir;
    for (const auto& [lang, country] : {std::pair{"eng", "US"}, std::pair{"kor", "KR"}}) {
        fen::test::WriteFile(dir / "script.txt", Script(dir.Path(), lang));
        const std::string command = std::string("'") + FEN_EXECUTABLE + "' --fixed-clock --frames 900 --country " +
                                    country + " --data-dir '" + (dir / ("data_" + std::string(lang))).string() +
                                    "' --assets '" + fen::test::SourceAssetsDir().string() + "' --script '" +
                                    (dir / "script.txt").string() + "'";
        ASSERT_EQ(fen::test::RunUnderXvfb(command, dir / "out.txt", 6113), 0) << fen::test::ReadFile(dir / "out.txt");
    }
    for (const std::string lang : {"eng", "kor"}) {
        SCOPED_TRACE(lang);
        auto story = LoadPng(dir / ("story_" + lang + ".png"));
        auto dialog = LoadPng(dir / ("dialog_" + lang + ".png"));
        auto arrow = LoadPng(dir / ("arrow_" + lang + ".png"));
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
        auto eng = LoadPng(dir / (std::string(page) + "_eng.png"));
        auto kor = LoadPng(dir / (std::string(page) + "_kor.png"));
        ASSERT_TRUE(eng && kor);
        EXPECT_GT(CommentDifference(*eng, *kor), 1000) << page;
    }
}

}  // namespace
