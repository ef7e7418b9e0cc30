// The text store: groups, keys, one-key texts, the two escape-replacement times, group lists, summaries.

#include "datafile/nlib/NTextManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "DataFileTestUtil.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "support/TempDir.h"

namespace {

using NLibCs::NTextManager;
using Replace = NTextManager::CRLFReplaceTimeType;

class NTextManagerTest : public ::testing::Test {
  protected:
    void TearDown() override { fen::ProcessState::ResetAll(); }
    fen::test::TempDir m_dir;
    // Collects log records during a test, so a test can check both that a warning was written and
    // that none was.
    fen::ScopedLogCapture m_log;
};

TEST_F(NTextManagerTest, GroupKeysIgnoreCaseAndNamesKeepTheirs) {
    NTextManager store;
    EXPECT_TRUE(store.RegistTextGroup("Menu", false));
    // The second spelling finds the group already there, so it is refused and the list keeps the
    // first name, "Menu".
    EXPECT_FALSE(store.RegistTextGroup("menu", false));
    EXPECT_TRUE(store.SetText("MENU", "start", "Start"));
    EXPECT_EQ(store.GetText("MENU", "start", ""), "Start");
    ASSERT_NE(store.GetTextGroup("mEnu"), nullptr);
    EXPECT_EQ(store["menu"], store.GetTextGroup("Menu"));
    EXPECT_EQ(store.GetGroupList(), std::vector<std::string>{"Menu"});
    // Unlike RegistTextGroup, SetGroupText also succeeds for a group that exists. It adds no
    // duplicate, so the count is 2 with "Other".
    EXPECT_TRUE(store.SetGroupText("MeNu", false));
    EXPECT_TRUE(store.SetGroupText("Other", false));
    EXPECT_EQ(store.GroupCount(), 2);
    EXPECT_TRUE(store.ClearTextGroup("Menu"));
    EXPECT_FALSE(store.ClearTextGroup("menu"));
    EXPECT_EQ(store.GetTextGroup("menu"), nullptr);
    EXPECT_FALSE(store.SetText("menu", "a", "b"));
}

TEST_F(NTextManagerTest, TextKeysAreExactAndAMissingOneWarnsAndTellsTheHook) {
    std::vector<std::string> hook;
    // The hook is connected through a static call and holds the local vector by reference, so it
    // must not run after this test has returned.
    NTextManager::OutputdelegateConnect([&](const std::string& line) { hook.push_back(line); });
    NTextManager store;
    store.RegistTextGroup("Menu", false);
    store.SetText("Menu", "Title", "Castle");
    EXPECT_EQ(store("menu", "Title"), "Castle");
    // The third argument is not a fallback text: the result for a missing key is empty. In the
    // messages below it is the source name shown in brackets after the group.
    EXPECT_EQ(store.GetText("menu", "title", "ignored"), "");
    EXPECT_TRUE(m_log->Has("(notext! TextKey: \"title\" - (Group: Menu ())"));
    EXPECT_EQ(m_log->Records().back().level, fen::LogLevel::Warning);
    ASSERT_EQ(hook.size(), 1u);
    // The hook's line differs from the log line: it carries the number of texts in the group.
    EXPECT_EQ(hook[0], "(notext! TextKey: \"title\" - (Group: Menu (texts:1))");
    EXPECT_EQ(store.GetTextGroup("menu")->GetText("a\r\nb\tc", "src"), "");
    // Line ends and tabs in the key are replaced by visible signs, which keeps the warning on one
    // line.
    EXPECT_TRUE(m_log->Has("(notext! TextKey: \"a◀┘b\\tc\" - (Group: Menu (src))"));
}

TEST_F(NTextManagerTest, AMissingGroupGivesAMarkerWithoutALogLine) {
    NTextManager store;
    EXPECT_EQ(store.GetText("nogroup", "a\tb", ""), "(noTextGroup:nogroup,a\\tb)");
    // A source name that is not empty is added as a third part of the marker. Control characters
    // in the group and key are shown as escapes.
    EXPECT_EQ(store.GetText("nogroup", "a\tb", "x"), "(noTextGroup:nogroup,a\\tb,x)");
    EXPECT_EQ(store.GetText("no\rgroup", "k\n", ""), "(noTextGroup:no\\rgroup,k\\n)");
    EXPECT_EQ(store.GetText("nogroup", 42), "(noTextGroup:nogroup,42)");
    EXPECT_TRUE(m_log->Records().empty());
}

TEST_F(NTextManagerTest, EscapesAreReplacedOnFetchingOrOnLoading) {
    const std::string file = "[Table]\r\nk\ta{\\r\\n}b{\\t}c\r\nx{\\t}\ty\r\n";
    for (Replace when : {Replace::GETTING, Replace::LOADING}) {
        NTextManager store(when);
        store.RegistTextGroup("g", false);
        ASSERT_TRUE(store.LoadTextGroupFromContext("g", file));
        const auto* stored = store.GetTextGroup("g")->Dic().Find("k");
        ASSERT_NE(stored, nullptr);
        // With GETTING the store keeps the raw escapes and converts them on each fetch; with
        // LOADING it keeps the converted text. In both cases {\t} becomes a backslash and a t, not
        // a tab character.
        EXPECT_EQ(*stored, when == Replace::GETTING ? "a{\\r\\n}b{\\t}c" : "a\r\nb\\tc");
        EXPECT_EQ(store.GetText("g", "k", ""), "a\r\nb\\tc");
        // Loading converts keys as well, so the same row must be asked for as "x{\t}" in one mode
        // and as "x\t", with a real backslash, in the other.
        EXPECT_EQ(store.GetText("g", when == Replace::GETTING ? "x{\\t}" : "x\\t", ""), "y");
    }
    EXPECT_FALSE(NTextManager().LoadTextGroupFromContext("absent", file));
}

TEST_F(NTextManagerTest, OneKeyTexts) {
    NTextManager store;
    store.RegistTextGroup("ui", false);
    store.SetText("ui", "ok", "OK!");
    store.SetText("ui", "", "empty key");
    struct Case {
        const char* text;
        const char* result;
    };
    // Blanks around the brackets are ignored, and so is a third part after the key. A group
    // without a key looks up the empty key, which is why an entry is stored under it. Round
    // brackets and blank text give an error marker holding the original input.
    const std::vector<Case> cases = {
        {"ab", "ab"},
        {"[[", "[["},
        {"  [[ui:ok]]  ", "OK!"},
        {"[[ui:ok:x]]", "OK!"},
        {"[[UI:ok]]", "OK!"},
        {"[[ui]]", "empty key"},
        {"(ui:ok)", "(keyError:(ui:ok))"},
        {"   ", "(keyError:   )"},
        {"[[nope:ok]]", "(noTextGroup:nope,ok)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store.GetText(std::string_view(c.text)), c.result) << c.text;
    }
    EXPECT_TRUE(NTextManager::IsTextOneKey(" [[a:b]]"));
    EXPECT_FALSE(NTextManager::IsTextOneKey("[["));
    EXPECT_FALSE(NTextManager::IsTextOneKey("(a:b)"));
    EXPECT_FALSE(NTextManager::IsTextOneKey("   "));
}

TEST_F(NTextManagerTest, GroupListsTakeTheirFilesFromTheBasePath) {
    fen::test::WriteFile(m_dir / "Data/NDT/Groups.ndt", "[Groups]\r\nMenu\tNDT/menu.ndt\r\nbattle\tNDT/battle.ndt\r\n");
    fen::test::WriteFile(m_dir / "Data/NDT/menu.ndt", "[Table]\r\nstart\tStart\r\n");
    fen::test::WriteFile(m_dir / "Data/NDT/battle.ndt", "[Table]\r\nwin\tVictory\r\n");
    NTextManager store;
    // The base path is the part of the list's path before its NDT folder, here the Data folder, so
    // "NDT/menu.ndt" is found as Data/NDT/menu.ndt.
    ASSERT_TRUE(store.LoadFromGroupList((m_dir / "Data/NDT/Groups.ndt").string(), false, "[Groups]"));
    EXPECT_EQ(store.GetGroupList(), (std::vector<std::string>{"Menu", "battle"}));
    EXPECT_EQ(store.GetText("[[menu:start]]"), "Start");
    EXPECT_EQ(store.GetText("battle", "win", ""), "Victory");
    EXPECT_EQ(store.TextCount(), 2);

    // Without "/ndt/" in the path the files are relative to the empty base path (the current folder).
    fen::test::WriteFile(m_dir / "list.txt", "help\tNDT/help.ndt\r\n");
    fen::test::WriteFile(m_dir / "NDT/help.ndt", "[Table]\r\npage\tOne\r\n");
    // Makes the temporary folder current, so that "list.txt" and the relative path inside it can
    // both be found.
    DataFileTest::ScopedCurrentDir here(m_dir.Str());
    NTextManager relative;
    ASSERT_TRUE(relative.LoadFromGroupList("list.txt", false, ""));
    EXPECT_EQ(relative.GetText("help", "page", ""), "One");
    EXPECT_FALSE(relative.LoadFromGroupList("", false, ""));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(relative.LoadFromGroupList("gone.txt", false, ""));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "gone.txt does not exist.\n");
}

TEST_F(NTextManagerTest, GroupListsFromATextAndTheirFailures) {
    fen::test::WriteFile(m_dir / "base/a.ndt", "[Table]\r\nk\tA\r\n");
    NTextManager store;
    // The result is true even though the section is absent, so success does not prove that any
    // group was loaded; the group count does.
    EXPECT_TRUE(store.LoadFromGroupListContext("[List]\na\ta.ndt\n", (m_dir / "base/").string(), "[Other]"));
    EXPECT_EQ(store.GroupCount(), 0) << "a missing section loads nothing";
    EXPECT_TRUE(store.LoadFromGroupListContext("[List]\na\ta.ndt\n", (m_dir / "base/").string(), "[List]"));
    EXPECT_EQ(store.GetText("a", "k", ""), "A");
    // A missing text file is only reported; the group still loads.
    testing::internal::CaptureStdout();
    // With an empty section name the rows are read from the start of the text, without a heading.
    EXPECT_TRUE(store.LoadFromGroupListContext("b\tmissing.ndt\n", (m_dir / "base/").string(), ""));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), (m_dir / "base/missing.ndt").string() + " does not exist.\n");
    EXPECT_NE(store.GetTextGroup("b"), nullptr);

    // On Linux this path exists, but reading it from the start fails, which gives an unreadable
    // file without changing permissions. Systems without it skip the rest of the test.
    if (!std::filesystem::is_regular_file("/proc/self/mem")) {
        GTEST_SKIP() << "needs a file that exists and cannot be read";
    }
    // A file that cannot be read stops the list; the groups before it stay.
    NTextManager failing;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(failing.LoadFromGroupListContext("a\ta.ndt\nbad\t/proc/self/mem\nlate\ta.ndt\n", "", ""));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a.ndt does not exist.\n");
    // The base path is empty here, so "a.ndt" is missing too, yet its group stays. "bad" is listed
    // as well because a group is registered before its file is read, while "late" is never
    // reached.
    EXPECT_EQ(failing.GetGroupList(), (std::vector<std::string>{"a", "bad"}));
    EXPECT_FALSE(m_log->Records().empty());
    EXPECT_EQ(m_log->Records().back().level, fen::LogLevel::Warning);
}

TEST_F(NTextManagerTest, FilesAreRememberedOnceAndReloadedFromTheLatestBasePath) {
    fen::test::WriteFile(m_dir / "one/a.ndt", "[Table]\r\nk\tfirst\r\nonly\tA\r\n");
    fen::test::WriteFile(m_dir / "one/b.ndt", "[Table]\r\nk\tsecond\r\n");
    fen::test::WriteFile(m_dir / "two/a.ndt", "[Table]\r\nk\tmoved\r\n");
    NTextManager store;
    ASSERT_TRUE(store.LoadTextGroup("g", "a.ndt", (m_dir / "one/").string(), false));
    ASSERT_TRUE(store.LoadTextGroup("g", "a.ndt", (m_dir / "one/").string(), false));
    ASSERT_TRUE(store.LoadTextGroup("g", "b.ndt", (m_dir / "one/").string(), false));
    NLibCs::NTextGroup* group = store.GetTextGroup("g");
    // Loading a.ndt twice counts once, so two files are remembered. Where both define "k" the
    // later file wins, and "only" survives from the first.
    EXPECT_EQ(group->LoadedFileCount(), 2);
    EXPECT_EQ(group->GetText("k"), "second");
    EXPECT_EQ((*group)["only"], "A");
    EXPECT_EQ(group->GetKeyList(), (std::vector<std::string>{"k", "only"}));
    // Loading from another base path changes where every remembered file is read from.
    group->LoadFromFile("a.ndt", (m_dir / "two/").string(), "[Table]");
    testing::internal::CaptureStdout();
    // Reload empties the group before reading: "only" is gone because two/a.ndt lacks it. The
    // missing b.ndt is reported but does not make the reload fail.
    EXPECT_TRUE(group->Reload());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), (m_dir / "two/b.ndt").string() + " does not exist.\n");
    EXPECT_EQ(group->GetText("k"), "moved");
    EXPECT_EQ(group->Count(), 1);
    testing::internal::CaptureStdout();
    store.Reload();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), (m_dir / "two/b.ndt").string() + " does not exist.\n");
}

TEST_F(NTextManagerTest, TheKeyColumnIsSharedAndResetByEveryConstructor) {
    // Column 1 holds the keys here, so the leading "1" in the row is passed over and the text
    // comes from the next column.
    NTextManager::SetTextKeyStartColumnIndex(1);
    NLibCs::NTextGroup group(nullptr, "g");
    ASSERT_TRUE(group.LoadFromContext("[Table]\r\n1\tkey\ttext\r\n"));
    EXPECT_EQ(group.GetText("key"), "text");
    NTextManager another;
    // Constructing any manager sets the shared column back to 0, so a different column has to be
    // set after the last manager is made and before loading.
    EXPECT_EQ(NTextManager::TextKeyStartColumnIndex(), 0);
    NLibCs::NTextGroup second(nullptr, "h");
    ASSERT_TRUE(second.LoadFromContext("[Table]\r\nkey\ttext\r\n", "[Table]"));
    EXPECT_EQ(second.GetText("key"), "text");
}

TEST_F(NTextManagerTest, SummaryTexts) {
    NTextManager store;
    store.RegistTextGroup("Menu", false);
    store.SetText("Menu", "a", "A");
    store.SetText("Menu", "b", "B");
    store.RegistTextGroup("battle", false);
    const std::string rule(45, '-');
    // In the summary, group names are right-aligned to 13 characters and counts to 4, so the
    // columns line up for short names.
    EXPECT_EQ(store.ToString(),
              ":NTextManager -------------------------------\n"
              " 그룹 수: 2\n"
              "         Menu - Text수:   2 로딩파일수:   0\n"
              "       battle - Text수:   0 로딩파일수:   0\n" +
                  rule + "\nTotal Text Count : 2");
    // Two tabs part key and text here, unlike the single tab in a table file.
    EXPECT_EQ(store.GetTextGroup("menu")->GetTextAll(), rule + "\na\t\tA\nb\t\tB\n" + rule + "\n");
    EXPECT_EQ(&NTextManager::Instance(), &NTextManager::Instance());
}

TEST_F(NTextManagerTest, AStoreMadeWithATextSourceKeepsIt) {
    auto source = std::make_shared<NLibCs::ContextLoader::AtFile>();
    NTextManager store(source);
    EXPECT_EQ(store.CRLFReplaceTime(), Replace::GETTING);
    store.SetCRLFReplaceTime(Replace::LOADING);
    EXPECT_EQ(store.CRLFReplaceTime(), Replace::LOADING);
    // One count is the local pointer and the other is the store's, so the store shares the source
    // and keeps it alive.
    EXPECT_EQ(source.use_count(), 2);
}

}  // namespace
