// tools/datafolder/mark_guidance_seen.py against the preference store: what it writes is what the tests' own
// helper writes through the store, other entries are kept, and a damaged file is left alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Guidance.h"
#include "platform/core/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "support/Program.h"
#include "support/TempDir.h"

namespace {

// Runs the marking script on one folder and compares the preference file it leaves, byte for byte,
// with the one the store's own helper writes in a sibling folder. The exit code of MarkSeen tells
// success (0) from refusal (1), and Prefs gives the raw bytes, so order and escaping count as well
// as values. After the byte comparison the file is opened through the store again, to show the
// values read back. Damaged files are checked by bytes alone.
int MarkSeen(const std::filesystem::path& folder) {
    return fen::test::RunProgram(
        {"python3", (fen::test::SourceDir() / "tools/datafolder/mark_guidance_seen.py").string(), folder.string()},
        "/dev/null");
}

std::string Prefs(const std::filesystem::path& folder) {
    return fen::test::ReadFile(folder / fen::PreferenceStore::FileName);
}

// Entries a player's folder may hold, some with texts the format escapes, and two guidance keys not yet set.
void PutOtherEntries(const std::filesystem::path& folder) {
    // The store lives only inside this function, so it is gone before a caller reads the file or
    // runs the script on it.
    std::filesystem::create_directories(folder);
    fen::PreferenceStore store(folder);
    store.SetString("LANG_SLECTED", "kor");
    store.SetFloat("BGM_VALUE", 0.35f);
    store.SetInt("STAGE_PROGRESS_COUNT_KEY", 12);
    store.SetString("odd\tkey\\", "line\nbreak\r\t 보상");
    // These two guidance keys exist with a 0 and with a text, so the script has to replace a
    // present entry, not only add missing ones; both must read 1 afterwards.
    store.SetInt("SCENARIO_KEY_2", 0);
    store.SetString("S_T_KEY_5", "not a number");
}

TEST(MarkGuidanceSeenTest, AFreshFolderIsWrittenAsTheStoreWritesIt) {
    fen::test::TempDir dir;
    fen::test::MarkStoryAndTutorialPlayed(dir / "helper");
    ASSERT_EQ(MarkSeen(dir / "tool"), 0);  // the folder is made
    EXPECT_EQ(Prefs(dir / "tool"), Prefs(dir / "helper"));

    // The sink is attached only while the store is constructed, so what it holds comes from
    // loading the file and not from the reads below.
    auto capture = std::make_shared<fen::CaptureSink>();
    fen::Log::AddSink(capture);
    const fen::PreferenceStore store(dir / "tool");
    fen::Log::RemoveSink(capture);
    EXPECT_TRUE(capture->Records().empty());  // read as sound, no damage reported
    EXPECT_EQ(store.GetInt("SCENARIO_KEY_7"), 1);
    EXPECT_EQ(store.GetInt("S_T_KEY_43"), 1);
}

TEST(MarkGuidanceSeenTest, KeepsTheFolderOtherEntriesAndRunsTwiceAlike) {
    fen::test::TempDir dir;
    PutOtherEntries(dir / "helper");
    fen::test::MarkStoryAndTutorialPlayed(dir / "helper");
    PutOtherEntries(dir / "tool");
    ASSERT_EQ(MarkSeen(dir / "tool"), 0);
    EXPECT_EQ(Prefs(dir / "tool"), Prefs(dir / "helper"));
    // The second run finds every key already set; equal bytes show that it adds no duplicates and
    // moves nothing.
    ASSERT_EQ(MarkSeen(dir / "tool"), 0);
    EXPECT_EQ(Prefs(dir / "tool"), Prefs(dir / "helper"));

    const fen::PreferenceStore store(dir / "tool");
    EXPECT_EQ(store.GetString("LANG_SLECTED"), "kor");
    EXPECT_EQ(store.GetFloat("BGM_VALUE"), 0.35f);
    EXPECT_EQ(store.GetInt("STAGE_PROGRESS_COUNT_KEY"), 12);
    EXPECT_EQ(store.GetString("odd\tkey\\"), "line\nbreak\r\t 보상");
    EXPECT_EQ(store.GetInt("SCENARIO_KEY_2"), 1);
    EXPECT_EQ(store.GetInt("S_T_KEY_5"), 1);
}

TEST(MarkGuidanceSeenTest, LeavesADamagedFileAsItIs) {
    fen::test::TempDir dir;
    PutOtherEntries(dir.Path());
    const std::string good = Prefs(dir.Path());
    // Swapping "kor" for "eng" keeps the length and the line structure, so only a check of the
    // content can notice it.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a changed byte", std::string(good).replace(good.find("kor"), 3, "eng")},
        {"cut short", good.substr(0, good.size() - 10)},
        {"another header", "PREFS 2\n" + good.substr(good.find('\n') + 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fen::test::WriteFile(dir / fen::PreferenceStore::FileName, c.bytes);
        EXPECT_EQ(MarkSeen(dir.Path()), 1);
        EXPECT_EQ(Prefs(dir.Path()), c.bytes);
    }
}

}  // namespace
