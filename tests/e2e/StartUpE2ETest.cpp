// Runs the real executable headless and reads the frame of each start-up event from its frame-stamped log.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameRun.h"
#include "support/TempDir.h"

namespace {

using fen::test::LogLine;
using fen::test::ReadLog;
using fen::test::ScriptFile;
using Outcome = fen::test::GameResult;
using Arguments = std::vector<std::string>;

// Gives the frame of the first line that begins with the prefix; later matches are ignored. A
// missing line gives -1, which is no frame of a run, so callers can test for presence with ">= 0"
// or compare with an exact frame.
long long FrameStartingWith(const std::vector<LogLine>& lines, const std::string& prefix) {
    for (const auto& line : lines) {
        // Searching backwards from position 0 can only match at the very start, so text that holds
        // the prefix further in does not count.
        if (line.text.rfind(prefix, 0) == 0) {
            return line.frame;
        }
    }
    return -1;
}

// The first 70 frames with the log, no country and the arguments given after the others.
Outcome RunGame(const fen::test::TempDir& dir, const Arguments& extra) {
    // The country is left empty here so that a test can pass its own --country among the extra
    // arguments.
    return fen::test::GameRun{.folder = dir.Path(), .country = "", .extra = extra}.Run();
}

// Runs the executable with exactly these arguments (no defaults but the folders' own), keeping its two streams apart.
Outcome RunExecutable(const fen::test::TempDir& dir, const Arguments& arguments) {
    return fen::test::RunExecutable(dir.Path(), arguments);
}

// The arguments, then the ones after.
Arguments operator+(Arguments first, const Arguments& then) {
    // The first list is taken by value, so the caller's list stays as it was and only the copy
    // grows. The order matters: the second list's options end up last on the command line.
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// Nodes each the only child of the one before, `levels` deep.
std::string NestedNodes(int levels) {
    // The first loop opens every node and leaves its children array open; the second closes them
    // all from the inside out. Two levels give {"name": "n", "children": [{"name": "n",
    // "children": []}]}, so the innermost node has an empty array and the text stays valid JSON at
    // any depth.
    std::string nodes;
    for (int i = 0; i < levels; ++i) {
        nodes += R"({"name": "n", "children": [)";
    }
    for (int i = 0; i < levels; ++i) {
        nodes += "]}";
    }
    return nodes;
}

// A run with no country on a copy of the shipped assets in which one file is replaced by content, or removed when
// content is empty.
fen::test::GameRun DamagedAssetRun(const fen::test::TempDir& dir, const std::string& file, const std::string& content) {
    const fen::test::GameRun run{.folder = dir.Path(), .country = "", .assets = dir / "assets"};
    // The damage is done to a copy inside the temporary folder, so the shipped assets stay whole
    // for the other tests. A plain recursive copy does not overwrite files and throws when one
    // exists already, so each call needs a fresh folder.
    std::filesystem::copy(fen::test::SourceAssetsDir(), run.assets, std::filesystem::copy_options::recursive);
    if (content.empty()) {
        std::filesystem::remove(run.assets / file);
    } else {
        fen::test::WriteFile(run.assets / file, content);
    }
    return run;
}

TEST(StartUpE2ETest, HeadlessStartUpFromTheLogoScene) {
    fen::test::TempDir dir;
    ASSERT_EQ(RunGame(dir, {"--country", "US"}).exitCode, 0) << fen::test::ReadFile(dir / "out.txt");
    const auto lines = ReadLog(dir / "game.log");
    ASSERT_FALSE(lines.empty());
    // The frame in which the Main scene loads is the base from which the later steps are counted.
    const long long wake = FrameStartingWith(lines, "PLATFORM, Scene loaded: Main (build index 1)");
    EXPECT_EQ(FrameStartingWith(lines, "PLATFORM, Scene loaded: Logo (build index 0)"), 0);
    // This pins the base itself. Without it, a log with neither the scene line nor the stage line
    // would give -1 for both, and the comparison below would pass.
    EXPECT_EQ(wake, 46);
    EXPECT_EQ(FrameStartingWith(lines, "NORMAL, Stage Init OnEnter"), wake);
    // With the base at 46, the version and the login are expected in frame 47, the login's success
    // in 48 and the tables and language in 50, well within the 70 frames of the run.
    EXPECT_EQ(FrameStartingWith(lines, "App Version : "), wake + 1);
    EXPECT_EQ(FrameStartingWith(lines, "NORMAL, PlatformLogin() Start"), wake + 1);
    EXPECT_EQ(FrameStartingWith(lines, "NORMAL, PlatformLogin() End"), wake + 1);
    EXPECT_EQ(FrameStartingWith(lines, "Authenticated Success"), wake + 2);
    EXPECT_EQ(FrameStartingWith(lines, "NORMAL, LoadTable() Start"), wake + 4);
    EXPECT_EQ(FrameStartingWith(lines, "NORMAL, LanguageManager, Init(), Device Lang : eng, GameLang : eng"), wake + 4);
    for (const auto& line : lines) {
        EXPECT_NE(line.level, "ERROR") << line.text;
    }
}

TEST(StartUpE2ETest, KoreanCountryChoosesKoreanOnFirstStart) {
    fen::test::TempDir dir;
    ASSERT_EQ(RunGame(dir, {"--country", "KR"}).exitCode, 0) << fen::test::ReadFile(dir / "out.txt");
    const auto lines = ReadLog(dir / "game.log");
    // Only the presence of the line matters here, since a missing one gives -1; the frame is
    // pinned by the test with the US country.
    EXPECT_GE(FrameStartingWith(lines, "NORMAL, LanguageManager, Init(), Device Lang : kor, GameLang : kor"), 0);
}

TEST(StartUpE2ETest, ScriptedQuitEndsTheSession) {
    fen::test::TempDir dir;
    const Outcome run = RunGame(dir, {"--script", ScriptFile("quit_at_50.txt")});
    ASSERT_EQ(run.exitCode, 0) << run.Output();
    const auto lines = ReadLog(dir / "game.log");
    // An empty log has no last line, so the test must stop here before back() is called.
    ASSERT_FALSE(lines.empty());
    // The run has a budget of 70 frames, so a last line no later than frame 50 shows that the
    // script ended it and not the budget.
    EXPECT_LE(lines.back().frame, 50);
}

TEST(StartUpE2ETest, EveryScriptedGesturePlaysWithoutAnError) {
    fen::test::TempDir dir;
    const Outcome run = RunGame(dir, {"--script", ScriptFile("every_gesture.txt")});
    ASSERT_EQ(run.exitCode, 0) << run.Output();
    const auto lines = ReadLog(dir / "game.log");
    // A headless run has no window to capture, so the screenshot is answered with this ordinary
    // log line, in frame 66 of the 70, and must not become an error.
    EXPECT_EQ(FrameStartingWith(lines, "PLATFORM, No window to take a screenshot; "), 66);
    for (const auto& line : lines) {
        EXPECT_NE(line.level, "ERROR") << line.text;
    }
}

TEST(StartUpE2ETest, BadOptionsAreRefused) {
    fen::test::TempDir dir;
    // Any nonzero code will do here; the next test pins the exact code and message for the same
    // frame count.
    EXPECT_NE(RunGame(dir, {"--frames", "-3"}).exitCode, 0);
    EXPECT_NE(RunGame(dir, {"--script", ScriptFile("bad_event.txt")}).exitCode, 0);
}

TEST(StartUpE2ETest, BadOptionsExitOneWithTheParsersMessage) {
    fen::test::TempDir dir;
    // Each message is searched for as a part of the error output, so it may stop before a path
    // that differs from run to run. The seed cases stand on both sides of the unsigned 64-bit
    // range: 18446744073709551615 is its largest value, and the case one above it must be refused.
    const struct {
        Arguments arguments;
        const char* message;
    } cases[] = {
        {{"--frames", "abc"}, "--frames: \"abc\" is not a number"},
        {{"--frames", "12x"}, "--frames: \"12x\" is not a number"},
        {{"--frames", "-3"}, "--frames: \"-3\" is not a frame count from 0 to 2147483647"},
        {{"--frames", "99999999999"}, "--frames: \"99999999999\" is not a frame count from 0 to 2147483647"},
        {{"--no-such-option"}, "The following argument was not expected: --no-such-option"},
        {{"--frames"}, "--frames: 1 required INT:N missing"},
        {{"--seed", "abc"}, "--seed: \"abc\" is not a number from 0 to 18446744073709551615"},
        {{"--seed", "-1"}, "--seed: \"-1\" is not a number from 0 to 18446744073709551615"},
        {{"--seed", "18446744073709551616"}, "--seed: \"18446744073709551616\" is not a number"},
        {{"--trace", "combat"}, "--trace: combat not in {battle}"},
        {{"--assets", (dir / "nowhere").string()}, "--assets: Directory does not exist: "},
        {{"--script", (dir / "nowhere.txt").string()}, "--script: File does not exist: "},
    };
    for (const auto& c : cases) {
        // The option and its value, if it has one, label a failure; cases such as a lone --frames
        // have no second element to read.
        const std::string named = c.arguments[0] + (c.arguments.size() > 1 ? " " + c.arguments[1] : "");
        const Outcome outcome =
            RunExecutable(dir, Arguments{"--headless", "--data-dir", (dir / "data").string()} + c.arguments);
        EXPECT_EQ(outcome.exitCode, 1) << named << "\n" << outcome.err;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << named << "\n" << outcome.err;
        // A refusal belongs on standard error alone, so standard output must stay empty.
        EXPECT_EQ(outcome.out, "") << named;
    }
    // An empty folder name would quietly mean the default folder.
    const Outcome empty = RunExecutable(dir, {"--headless", "--data-dir", ""});
    EXPECT_EQ(empty.exitCode, 1) << empty.err;
    EXPECT_NE(empty.err.find("--data-dir: a folder name is needed, not an empty one"), std::string::npos) << empty.err;
    EXPECT_NE(empty.err.find("Run with --help for more information."), std::string::npos) << empty.err;
    // Asking for help is not a mistake, so it ends with 0, unlike the refusals above.
    EXPECT_EQ(RunExecutable(dir, {"--help"}).exitCode, 0);
}

TEST(StartUpE2ETest, SessionsThatCannotStartSayWhyOnStandardErrorAndInTheLog) {
    fen::test::TempDir dir;
    // A regular file where a folder is needed: nothing can be made beneath it, which gives both
    // the data folder case and the log file case their "Not a directory".
    fen::test::WriteFile(dir / "file", "a regular file");
    const auto bad = ScriptFile("bad_event.txt").string();
    const auto drag = ScriptFile("bad_drag.txt").string();
    const auto far = ScriptFile("bad_frame.txt").string();
    // The device case never reaches an end of file, so the run can only finish if reading stops at
    // the size limit. The last case has a bad script as well as a log that cannot be made, and the
    // message about the log is the one expected.
    const struct {
        const char* what;
        std::string data;     // empty: the run's own
        std::string script;   // empty: none
        std::string message;  // on standard error and, with a log file, in the log
        bool logged;          // the log file can be made
    } cases[] = {
        {"a data folder under a regular file", (dir / "file" / "data").string(), "",
         "Cannot make the data folder " + (dir / "file" / "data").string() + ": Not a directory", true},
        {"a script with an unknown event", "", bad, "Input script: " + bad + ": script line 2: unknown event \"jump\"",
         true},
        {"a script with a frame out of range", "", far,
         "Input script: " + far + ": script line 2: \"+-5\" is outside +0 to +9223372036854775794", true},
        {"a script with a drag that lacks a number", "", drag,
         "Input script: " + drag + ": script line 3: drag needs x0 y0 x1 y1 and a frame count from 1 to 108000", true},
        {"a script that is a device without end", "", "/dev/zero", "Input script: /dev/zero is larger than 1 MiB",
         true},
        {"a log file that cannot be made", "", bad,
         "Cannot write the log file " + (dir / "file" / "game.log").string() + ": Not a directory", false},
    };
    for (const auto& c : cases) {
        // The cases share one folder, so the log of the case before must be gone or its text could
        // be searched by mistake. Removing a file that does not exist is no error, which covers
        // the first round.
        std::filesystem::remove(dir / "game.log");
        const fen::test::GameRun run{.folder = dir.Path(),
                                     .country = "",
                                     .log = c.logged ? "game.log" : "file/game.log",
                                     .extra = c.script.empty() ? Arguments{} : Arguments{"--script", c.script},
                                     .data = c.data};
        const Outcome outcome = run.Run();
        EXPECT_EQ(outcome.exitCode, 1) << c.what << "\n" << outcome.err;
        EXPECT_NE(outcome.err.find("FenBulwark cannot start: " + c.message), std::string::npos) << c.what << "\n"
                                                                                                << outcome.err;
        if (c.logged) {
            // The file is searched as raw text, so the tab between the level and the message is
            // part of what must match.
            EXPECT_NE(fen::test::ReadFile(run.LogFile()).find("ERROR\tPLATFORM, " + c.message), std::string::npos)
                << c.what;
        }
    }
}

TEST(StartUpE2ETest, ScenesThatCannotStartTheGameExitTwoNamingTheFile) {
    // 20,000 levels are meant to lie far beyond the bound; the expected message stops before the
    // number, so the test does not depend on the bound's exact value.
    const std::string deep = NestedNodes(20000);
    const struct {
        const char* what;
        const char* file;
        std::string content;  // empty: removed
        const char* message;
        const char* names;  // the file as named in the message, under the assets
    } cases[] = {
        {"a main scene of 20,000 nested children", "Scenes/Main.json", R"({"name": "Main", "roots": [)" + deep + "]}",
         "Scene Scenes/Main nests deeper than", "Scenes/Main.json"},
        {"no scene list", "Scenes/BuildSettings.json", "", "Scenes/BuildSettings.json is missing from ", ""},
        {"a logo scene that is not JSON", "Scenes/Logo.json", "{\"name\": ", "Scene Scenes/Logo is not valid JSON",
         "Scenes/Logo.json"},
    };
    for (const auto& c : cases) {
        // A new folder for each case, because the assets are copied into it and an earlier copy
        // would be in the way.
        fen::test::TempDir dir;
        fen::test::GameRun run = DamagedAssetRun(dir, c.file, c.content);
        // An undamaged run loads the Main scene in frame 46, so 100 frames leave room for a
        // damaged one to be reached and reported.
        run.frames = 100;
        const Outcome outcome = run.Run();
        EXPECT_EQ(outcome.exitCode, 2) << c.what << "\n" << outcome.err;
        EXPECT_NE(outcome.err.find(std::string("FenBulwark cannot start: ") + c.message), std::string::npos)
            << c.what << "\n"
            << outcome.err;
        // The message about a missing scene list names the assets folder itself, so an empty name
        // stands for that folder; the other cases expect the full path of the damaged file, such
        // as the copy's Scenes/Main.json.
        const auto named = std::string(c.names).empty() ? run.assets : run.assets / c.names;
        EXPECT_NE(outcome.err.find(named.string()), std::string::npos) << c.what << "\n" << outcome.err;
        EXPECT_NE(outcome.err.find("reinstall"), std::string::npos) << outcome.err;
        const std::string log = fen::test::ReadFile(dir / "game.log");
        EXPECT_NE(log.find(std::string("ERROR, The game cannot start : ") + c.message), std::string::npos) << c.what;
        // In a good start this line comes in the frame in which Main loads, so its absence shows
        // that the game stopped before its first stage was entered.
        EXPECT_EQ(log.find("NORMAL, Stage Init OnEnter"), std::string::npos) << c.what;
    }
}

}  // namespace

// Unlike bad options and scripts, which end with 1, damaged assets end with 2. The helpers of the
// unnamed namespace closed above can still be used, as they belong to the same translation unit.
TEST(StartUpE2ETest, LayoutsTheGameCannotGoOnWithoutExitTwoNamingTheFile) {
    const std::string deep = NestedNodes(20000);
    // The title is damaged in the case that needs no input; the HUD, fog and settings cases go
    // through the title's start. The settings box is the one case that must not end the run.
    const struct {
        const char* what;
        const char* file;
        std::string content;  // empty: removed
        bool lobby;           // the title's start is pressed
        const char* message;  // empty: the run goes on and ends well
        const char* names;    // as named in the message
    } cases[] = {
        {"a title nested past its bound", "UI/Main/UIInit.json", R"({"name": "UIInit", "children": [)" + deep + "]}",
         false, "Template UI/Main/UIInit nests deeper than", "UI/Main/UIInit.json"},
        {"a HUD that is not JSON", "UI/Main/UIInGame.json", "{\"name\": ", true,
         "Template UI/Main/UIInGame is not valid JSON", "UI/Main/UIInGame.json"},
        {"a fog out of form", "UI/Prefab/UI_FOG/UIFog.json", R"({"name": 5})", true,
         "Template UI/Prefab/UI_FOG/UIFog is not valid: the root has no \"name\" text", "UI/Prefab/UI_FOG/UIFog.json"},
        {"no fog", "UI/Prefab/UI_FOG/UIFog.json", "", true, "Resource not found: UI/Prefab/UI_FOG/UIFog (Template)",
         "UI/Prefab/UI_FOG/UIFog"},
        {"a settings box that is not JSON", "UI/Prefab/UI_SETTING/UISetting.json", "{", true, "", ""},
    };
    for (const auto& c : cases) {
        fen::test::TempDir dir;
        fen::test::GameRun run = DamagedAssetRun(dir, c.file, c.content);
        run.frames = 200;
        // The script decides how far the run gets: pressing the title's start leads on to the
        // lobby's layouts, while the other script leaves the title as it is.
        run.scripts = {c.lobby ? "game_start.txt" : "no_input.txt"};
        const Outcome outcome = run.Run();
        const std::string log = fen::test::ReadFile(dir / "game.log");
        if (std::string(c.message).empty()) {
            // Not a layout the game needs: logged, and only that screen does not open.
            EXPECT_EQ(outcome.exitCode, 0) << c.what << "\n" << outcome.err;
            EXPECT_EQ(log.find("The game cannot start"), std::string::npos) << c.what;
            // The checks below are for runs that must fail, so the case that goes on ends here.
            continue;
        }
        EXPECT_EQ(outcome.exitCode, 2) << c.what << "\n" << outcome.err;
        EXPECT_NE(outcome.err.find(std::string("FenBulwark cannot start: ") + c.message), std::string::npos)
            << c.what << "\n"
            << outcome.err;
        // The name is looked for as written under the assets, without the folder in front. For the
        // missing fog it has no .json, because that message names the resource and not a file.
        EXPECT_NE(outcome.err.find(c.names), std::string::npos) << c.what << "\n" << outcome.err;
        EXPECT_NE(outcome.err.find("reinstall"), std::string::npos) << outcome.err;
        EXPECT_NE(log.find(std::string("ERROR, The game cannot start : ") + c.message), std::string::npos) << c.what;
    }
}
