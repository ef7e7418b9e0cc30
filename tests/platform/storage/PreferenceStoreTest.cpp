/*
 * Checks how PreferenceStore keeps typed values in a file, recovers from a damaged one and reports
 * writes that fail. Loading happens in the constructor and a change is written at once, so the
 * cases write through one store and build another on the same folder to see what the file holds.
 * The damage cases change the bytes between two stores and compare the log line and the kept
 * copies. The failure cases cap the size of files, which makes writes fail while the values stay
 * in memory.
 */
#include "platform/storage/PreferenceStore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <optional>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <vector>

#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace fen {
namespace {

class PreferenceStoreTest : public ::testing::Test {
  protected:
    std::filesystem::path File() const { return m_dir / PreferenceStore::FileName; }
    // Number 1 is the oldest copy; the highest number is MaxDamagedCopies.
    std::filesystem::path Damaged(int number = 1) const {
        return PreferenceStore::DamagedCopyPath(m_dir.Path(), number);
    }

    test::TempDir m_dir;
};

TEST_F(PreferenceStoreTest, FirstStartGivesDefaultsSilently) {
    ScopedLogCapture capture;
    PreferenceStore store(m_dir.Path());
    EXPECT_EQ(store.GetInt("STAGE_PROGRESS_COUNT_KEY"), 0);
    EXPECT_EQ(store.GetFloat("BGM_VALUE", 0.5f), 0.5f);
    EXPECT_EQ(store.GetString("LANG_SLECTED"), "");
    EXPECT_EQ(store.GetString("LANG_SLECTED", "eng"), "eng");
    // Asking for a value with a default did not create the key.
    EXPECT_FALSE(store.HasKey("BGM_VALUE"));
    EXPECT_TRUE(capture->Records().empty());
    EXPECT_FALSE(std::filesystem::exists(File()));  // reading writes nothing
}

TEST_F(PreferenceStoreTest, ValuesSurviveARestart) {
    {
        PreferenceStore store(m_dir.Path());
        store.SetInt("SHOW_REVIEW", 1);
        // The extremes test the text form: the lowest int has no positive counterpart, 0.1f has no
        // exact binary value, and the smallest denormal is lost if too few digits are written.
        store.SetInt("min", std::numeric_limits<std::int32_t>::min());
        store.SetFloat("BGM_VALUE", 0.1f);
        store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store.SetFloat("negative zero", -0.0f);
        store.SetString("LANG_SLECTED", "kor");
        store.SetString("empty", "");
        // The file puts a tab before a value and a newline after it, so neither may appear raw in
        // a key or a value. The backslash and the carriage return must come back unchanged too, as
        // must the three bytes of one UTF-8 character.
        store.SetString("tab\tkey\n", "line one\nline two\t\\ \xEA\xB0\x80 \r end");
        store.SetInt("S_T_KEY_38", 1);
        store.SetInt("S_T_KEY_38", 0);  // overwritten in place
    }
    // No temporary file may stay beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".tmp"));
    ScopedLogCapture capture;
    PreferenceStore store(m_dir.Path());
    EXPECT_EQ(store.GetInt("SHOW_REVIEW"), 1);
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.GetFloat("BGM_VALUE"), 0.1f);
    EXPECT_EQ(store.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    // -0.0f compares equal to 0.0f, so only the sign bit shows that the sign was kept. The default
    // of 1.0f would fail the check if the key were missing.
    EXPECT_TRUE(std::signbit(store.GetFloat("negative zero", 1.0f)));
    EXPECT_EQ(store.GetString("LANG_SLECTED"), "kor");
    EXPECT_TRUE(store.HasKey("empty"));
    // A stored empty string is a value and wins over the fallback.
    EXPECT_EQ(store.GetString("empty", "fallback"), "");
    EXPECT_EQ(store.GetString("tab\tkey\n"), "line one\nline two\t\\ \xEA\xB0\x80 \r end");
    // The default of 7 tells the stored 0 from a missing key.
    EXPECT_EQ(store.GetInt("S_T_KEY_38", 7), 0);
    EXPECT_TRUE(capture->Records().empty());
}

TEST_F(PreferenceStoreTest, AnotherTypeReadsAsTheDefault) {
    PreferenceStore store(m_dir.Path());
    store.SetString("BGM_VALUE", "loud");
    store.SetInt("count", 3);
    store.SetFloat("volume", 0.75f);
    EXPECT_EQ(store.GetFloat("BGM_VALUE", 0.5f), 0.5f);
    EXPECT_EQ(store.GetInt("BGM_VALUE", -1), -1);
    // Numbers are not converted either: the int 3 does not read as 3.0f, nor does 0.75f read as an
    // int below.
    EXPECT_EQ(store.GetFloat("count", 0.5f), 0.5f);
    EXPECT_EQ(store.GetString("count", "none"), "none");
    EXPECT_EQ(store.GetInt("volume", 9), 9);
    store.SetFloat("count", 2.5f);  // a new type replaces the old
    EXPECT_EQ(store.GetInt("count", -1), -1);
    EXPECT_EQ(store.GetFloat("count"), 2.5f);
}

TEST_F(PreferenceStoreTest, DeleteKeyIsWrittenThrough) {
    {
        PreferenceStore store(m_dir.Path());
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.DeleteKey("a");
        // Deleting a key that is not there is allowed and leaves the others alone.
        store.DeleteKey("missing");
        EXPECT_FALSE(store.HasKey("a"));
    }
    PreferenceStore store(m_dir.Path());
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", -1), -1);
    EXPECT_EQ(store.GetInt("b"), 2);
}

// Each kind of damage reads as defaults with one error line, keeps a copy, and is replaced by the next write.
TEST_F(PreferenceStoreTest, DamagedFileRecovers) {
    // apply takes the bytes of an intact file and returns the damaged ones.
    struct Damage {
        const char* name;
        std::function<std::string(const std::string&)> apply;
    };
    // The trailer is the last line of an intact file. To cut it off, rfind starts at size - 2,
    // which skips the final newline and finds the one before the trailer. The binary noise is
    // given its length of 10, because its first byte is zero and would otherwise end the string at
    // once.
    const std::vector<Damage> damages = {
        {"empty", [](const std::string&) { return std::string(); }},
        {"truncated to half", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
        {"last byte missing", [](const std::string& s) { return s.substr(0, s.size() - 1); }},
        {"trailer missing", [](const std::string& s) { return s.substr(0, s.rfind('\n', s.size() - 2) + 1); }},
        {"garbled byte",
         [](const std::string& s) {
             std::string g = s;
             // XOR with a mask that is not zero always changes the byte, and the length stays the
             // same.
             g[g.size() / 2] = static_cast<char>(g[g.size() / 2] ^ 0x5A);
             return g;
         }},
        {"wrong checksum",
         [](const std::string& s) {
             std::string g = s;
             // The 32 checksum characters stand just before the final newline, so they begin at
             // size - 33.
             g.replace(g.size() - 33, 32, std::string(32, '0'));
             return g;
         }},
        {"value edited by hand",
         [](const std::string& s) {
             std::string g = s;
             // The line stays well formed and just as long, so only the checksum can show that 42
             // became 43.
             g.replace(g.find("\t42\n"), 4, "\t43\n");
             return g;
         }},
        {"binary noise", [](const std::string&) { return std::string("\x00\xff\x10garbage", 10); }},
        {"other format", [](const std::string&) { return std::string("{\"BGM_VALUE\": 0.2}\n"); }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        std::filesystem::remove(File());
        // Frees number 1, so the copy of each round lands there.
        std::filesystem::remove(Damaged());
        {
            PreferenceStore store(m_dir.Path());
            store.SetInt("STAGE_PROGRESS_COUNT_KEY", 42);
            store.SetString("LANG_SLECTED", "eng");
        }
        const std::string damaged = damage.apply(test::ReadFile(File()));
        // An empty file counts as damage too, unlike a missing one, which gives defaults silently.
        test::WriteFile(File(), damaged);
        {
            ScopedLogCapture capture;
            PreferenceStore store(m_dir.Path());
            EXPECT_EQ(store.GetInt("STAGE_PROGRESS_COUNT_KEY"), 0);
            EXPECT_EQ(store.GetString("LANG_SLECTED"), "");
            ASSERT_EQ(capture->Records().size(), 1u);
            EXPECT_EQ(capture->Records()[0].level, LogLevel::Error);
            EXPECT_TRUE(capture->Records()[0].text.starts_with("PLATFORM, ")) << capture->Records()[0].text;
            EXPECT_EQ(test::ReadFile(Damaged()), damaged);
            // This write replaces the damaged file with one that holds just the new value.
            store.SetFloat("SFX_VALUE", 0.25f);
        }
        ScopedLogCapture capture;
        PreferenceStore store(m_dir.Path());
        // The file is intact again, so the next start logs nothing, and the values from before the
        // damage are gone.
        EXPECT_TRUE(capture->Records().empty());
        EXPECT_EQ(store.GetFloat("SFX_VALUE"), 0.25f);
        EXPECT_FALSE(store.HasKey("STAGE_PROGRESS_COUNT_KEY"));
    }
}

// Files of the process cannot grow past the limit while it lives (writes then fail with EFBIG).
class ScopedFileSizeLimit {
  public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        // By default SIGXFSZ ends the process. Ignored, it lets the write return with an error
        // that the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limited = m_saved;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~ScopedFileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_saved); }
    // A copy would put the saved limit back a second time, and possibly too early.
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

  private:
    rlimit m_saved{};
};

// Each damage is kept beside the file without touching the copies kept before, and the line says what was kept.
TEST_F(PreferenceStoreTest, DamagedFilesAreKeptInNumberedCopiesAndTheLineSaysSo) {
    // Loads a store over the given damaged bytes and gives its one error line.
    auto loadDamaged = [this](const std::string& bytes) {
        test::WriteFile(File(), bytes);
        ScopedLogCapture capture;
        PreferenceStore store(m_dir.Path());
        EXPECT_EQ(capture->Records().size(), 1u);
        // Without a record the empty string makes the caller's comparison fail, instead of reading
        // past the end of the list.
        return capture->Records().empty() ? std::string() : capture->Records()[0].text;
    };
    // Six damages in turn: the first five fill the numbers, the sixth drops the oldest.
    for (int damage = 1; damage <= 6; ++damage) {
        const std::string line = loadDamaged("damage " + std::to_string(damage));
        // Damages 1 to 5 take their own number. Damage 6 gets number 5 as well, because dropping
        // the oldest moves the rest down by one.
        const int number = std::min(damage, PreferenceStore::MaxDamagedCopies);
        EXPECT_TRUE(line.ends_with("using defaults, the file is kept as " + Damaged(number).string())) << line;
    }
    for (int number = 1; number <= PreferenceStore::MaxDamagedCopies; ++number) {
        // After that shift copy 1 holds damage 2 and copy 5 holds damage 6.
        EXPECT_EQ(test::ReadFile(Damaged(number)), "damage " + std::to_string(number + 1)) << number;
    }
    EXPECT_FALSE(std::filesystem::exists(Damaged(6)));
    // The same damage met again (nothing changed in between) is not copied twice.
    EXPECT_TRUE(loadDamaged("damage 6").ends_with("the file was already kept as " + Damaged(5).string()));
    // Meeting the same damage again moved nothing, so the oldest copy is still there.
    EXPECT_EQ(test::ReadFile(Damaged(1)), "damage 2");

    // No room can be made when the oldest copy cannot be removed: the line says no copy was kept.
    std::filesystem::remove(Damaged(1));
    // Puts a folder with something in it where the oldest copy was, since a plain remove fails on
    // a folder that is not empty.
    test::WriteFile(Damaged(1) / "inside", "a folder that is not empty");
    const std::string refused = loadDamaged("damage 7");
    EXPECT_NE(refused.find("the file could not be kept (making room among the kept copies: "), std::string::npos)
        << refused;
    // The line must not also claim a copy.
    EXPECT_EQ(refused.find("kept as"), std::string::npos) << refused;

    // A folder where the file should be is not copied, and said so.
    std::filesystem::remove_all(m_dir.Path());
    // Makes a folder under the very name of the preference file.
    std::filesystem::create_directories(File());
    ScopedLogCapture capture;
    PreferenceStore store(m_dir.Path());
    ASSERT_EQ(capture->Records().size(), 1u);
    EXPECT_TRUE(
        capture->Records()[0].text.ends_with("(not a file); using defaults, it is not a file and was not copied"))
        << capture->Records()[0].text;
    EXPECT_FALSE(std::filesystem::exists(Damaged(1)));

    // A folder in a copy's place counts as taken; the new copy goes after it.
    std::filesystem::remove_all(m_dir.Path());
    std::filesystem::create_directories(Damaged(1));
    EXPECT_TRUE(loadDamaged("damage 8").ends_with("the file is kept as " + Damaged(2).string()));
    EXPECT_EQ(test::ReadFile(Damaged(2)), "damage 8");
}

TEST_F(PreferenceStoreTest, FailedWritesAreLoggedOnceAndKeptInMemory) {
    PreferenceStore store(m_dir.Path());
    store.SetInt("a", 1);
    // No file may grow past a few bytes, so every write fails.
    std::optional<ScopedFileSizeLimit> limit(std::in_place, 4);
    ScopedLogCapture capture;
    store.SetInt("b", 2);
    store.SetInt("c", 3);
    // Two writes failed but one line was logged: further failures stay silent until a write has
    // succeeded.
    EXPECT_EQ(capture->Count("PLATFORM, preferences not saved"), 1u);
    EXPECT_EQ(store.GetInt("c"), 3);
    EXPECT_EQ(PreferenceStore(m_dir.Path()).GetInt("b", -1), -1);  // the file still holds the last good write

    limit.reset();
    store.SetInt("d", 4);
    PreferenceStore reopened(m_dir.Path());
    // A write puts down the whole set of values, so writing d also brought in b, which had failed
    // before.
    EXPECT_EQ(reopened.GetInt("b"), 2);
    EXPECT_EQ(reopened.GetInt("d"), 4);
    limit.emplace(4);
    store.SetInt("e", 5);
    EXPECT_EQ(capture->Count("PLATFORM, preferences not saved"), 2u);  // logged again after a success
}

TEST_F(PreferenceStoreTest, EveryWriteIsReportedWithItsKeyAndWhetherTheFileTookIt) {
    std::vector<std::string> seen;
    // The observer belongs to the class and not to one store, so it is set before the store is
    // made.
    PreferenceStore::SetWriteObserver([&seen](std::string_view key, bool stored, const std::string& error) {
        seen.push_back(std::string(key) + (stored ? " stored" : " failed") + (error.empty() ? "" : " with reason"));
    });
    PreferenceStore store(m_dir.Path());
    store.SetInt("language", 1);
    {
        ScopedFileSizeLimit limit(4);
        store.SetFloat("volume", 0.5f);
    }
    // A deletion is reported like a write, with its key and the outcome.
    store.DeleteKey("language");
    // The observer refers to the local list, so it has to be removed before the test ends and the
    // list is gone.
    PreferenceStore::SetWriteObserver(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"language stored", "volume failed with reason", "language stored"}));
}

TEST_F(PreferenceStoreTest, TheTemporaryFilesOfAKilledWriteAreRemovedAtTheNextStart) {
    // Leaves an intact file behind, which the clean-up must not harm.
    PreferenceStore(m_dir.Path()).SetInt("a", 1);
    // A temporary name is the file name, a dot and exactly six letters or digits.
    const std::vector<std::string> leftovers = {"prefs.txt.Ab3xYz", "prefs.txt.000000"};
    // These names miss the pattern: five characters, seven, a hyphen among the six, another
    // beginning, and a kept damaged copy.
    const std::vector<std::string> others = {"prefs.txt.Ab3xY", "prefs.txt.Ab3xYz7", "prefs.txt.Ab-xYz",
                                             "notprefs.txt.Ab3xYz", "prefs.bad.1"};
    for (const auto& name : leftovers) {
        std::ofstream(m_dir / name) << "half";
    }
    for (const auto& name : others) {
        std::ofstream(m_dir / name) << "keep";
    }
    // The name fits with its six characters, but it is a folder and so must stay.
    std::filesystem::create_directory(m_dir / "prefs.txt.FOLDER");
    EXPECT_EQ(PreferenceStore(m_dir.Path()).GetInt("a"), 1);
    for (const auto& name : leftovers) {
        EXPECT_FALSE(std::filesystem::exists(m_dir / name)) << name;
    }
    for (const auto& name : others) {
        EXPECT_TRUE(std::filesystem::exists(m_dir / name)) << name;
    }
    EXPECT_TRUE(std::filesystem::exists(m_dir / "prefs.txt.FOLDER"));
}

TEST_F(PreferenceStoreTest, SharedStoreIsMemoryOnlyUntilOpened) {
    PreferenceStore::Shared().SetInt("x", 1);
    EXPECT_EQ(PreferenceStore::Shared().GetInt("x"), 1);
    // An empty path marks a store that has no file behind it.
    EXPECT_TRUE(PreferenceStore::Shared().FilePath().empty());
    PreferenceStore::OpenShared(m_dir.Path());
    // Opening replaces what the shared store held in memory; the earlier values are not carried
    // over.
    EXPECT_FALSE(PreferenceStore::Shared().HasKey("x"));
    PreferenceStore::Shared().SetInt("y", 2);
    EXPECT_EQ(PreferenceStore(m_dir.Path()).GetInt("y"), 2);
}

}  // namespace
}  // namespace fen
