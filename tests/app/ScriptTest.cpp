#include "app/Script.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "support/TempDir.h"

namespace {

TEST(ScriptTest, UnreadableLinesAreRefusedWithTheirLine) {
    const char* bad[] = {
        "0 back",  "x back", "9223372036854775807 tap 1 1", "9223372036854775807 back", "5 jump", "5 key Nope",
        "5 tap 1", "5",      "99999999999999999999 back",
    };
    for (const char* line : bad) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(std::string("# first\n") + line + "\n", error).has_value()) << line;
        EXPECT_EQ(error.rfind("script line 2: ", 0), 0u) << line << ": " << error;
    }
    std::string error;
    const auto script = InputScript::Parse("12 back # comment\n\n9223372036854775806 tap 1 2\n30 quit\n", error);
    ASSERT_TRUE(script.has_value()) << error;
    EXPECT_EQ(script->Count(), 3u);
}

TEST(ScriptTest, EveryTapBeginsWhateverTheOrderOfItsLines) {
    for (const char* text : {"10 tap 1 1\n11 tap 5 5\n", "11 tap 5 5\n10 tap 1 1\n"}) {
        std::string error;
        const auto script = InputScript::Parse(text, error);
        ASSERT_TRUE(script.has_value()) << error;
        fen::Engine engine{fen::EngineOptions{}};
        fen::InputState& input = engine.GetInput();
        std::vector<std::pair<float, float>> began;
        for (std::int64_t frame = 1; frame <= 16; ++frame) {
            script->Feed(frame, input, engine.GetApp());
            input.Collect();
            for (const fen::Touch& touch : input.Touches()) {
                if (touch.phase == fen::TouchPhase::Began) {
                    began.emplace_back(touch.position.x, touch.position.y);
                }
            }
        }
        EXPECT_EQ(began, (std::vector<std::pair<float, float>>{{1.0f, 1.0f}, {5.0f, 5.0f}})) << text;
        EXPECT_TRUE(input.Touches().empty()) << text;
    }
}

TEST(ScriptTest, AByteOrderMarkIsSkipped) {
    std::string error;
    const auto script = InputScript::Parse(
        "\xEF\xBB\xBF"
        "12 back\n",
        error);
    ASSERT_TRUE(script.has_value()) << error;
    EXPECT_EQ(script->Count(), 1u);
}

TEST(ScriptTest, FilesThatCannotBeReadOrAreTooLargeAreRefusedWithTheFileAndReason) {
    fen::test::TempDir dir;
    fen::test::WriteFile(dir / "big.txt", std::string(InputScript::kMaxBytes + 1, '\n'));
    fen::test::WriteFile(dir / "limit.txt", "1 back\n" + std::string(InputScript::kMaxBytes - 7, '\n'));
    fen::test::WriteFile(dir / "file", "x");
    std::filesystem::create_directories(dir / "folder");
    const struct {
        std::filesystem::path file;
        const char* error;  // empty: read
    } cases[] = {
        {dir / "limit.txt", ""},
        {dir / "big.txt", " is larger than 1 MiB"},
        {"/dev/zero", " is larger than 1 MiB"},  // endless: read only up to the limit
        {dir / "missing.txt", " cannot be read: No such file or directory"},
        {dir / "file" / "under", " cannot be read: Not a directory"},
        {dir / "folder", " cannot be read: Is a directory"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto script = InputScript::Load(c.file, error);
        if (std::string(c.error).empty()) {
            ASSERT_TRUE(script.has_value()) << c.file << ": " << error;
            EXPECT_EQ(script->Count(), 1u);
        } else {
            EXPECT_FALSE(script.has_value()) << c.file;
            EXPECT_EQ(error, c.file.string() + c.error);
        }
    }
}

}  // namespace
