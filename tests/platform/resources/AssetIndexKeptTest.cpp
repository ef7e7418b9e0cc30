// The walk of the assets folder kept in a file for the next start: used only while every folder it walked is as it
// was, and giving then what a walk gives; never kept when a later change might not show.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/resources/AssetIndex.h"
#include "platform/resources/KeptAssetIndex.h"
#include "support/TempDir.h"

namespace fen::test {
namespace {

const char* const kProbes[] = {"tables/item", "ui/a/b", "ui/a/new", "top", "sound/x", "deep/er/leaf", "gone/file"};

// What a start sees of the index: the walk's lines, the file count and the file each probe finds.
std::vector<std::string> Seen(const AssetIndex& index, const std::vector<std::string>& lines) {
    std::vector<std::string> seen = lines;
    seen.push_back(std::to_string(index.FileCount()) + " files");
    for (const char* probe : kProbes) {
        seen.push_back(index.Find(probe, {".txt", ".json", ".ogg"}).value_or("none").string());
    }
    return seen;
}

std::vector<std::string> Walked(const std::filesystem::path& root) {
    std::vector<std::string> lines;
    const AssetIndex index = AssetIndex::Build(root, lines);
    return Seen(index, lines);
}

// A start with the kept file; its thread, and so the keeping, ends with it.
std::vector<std::string> Started(const std::filesystem::path& root, const std::filesystem::path& kept) {
    const AssetIndexAhead ahead = AssetIndexAhead::Start(root, kept);
    return Seen(ahead.Index(), ahead.Lines());
}

ino_t InodeOf(const std::filesystem::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

void WriteFiles(const std::filesystem::path& root) {
    for (const char* file : {"Tables/item.txt", "Tables/Item.txt", "UI/a/B.json", "UI/A/b.json", "Top.txt",
                             "Sound/x.ogg", "Deep/er/Leaf.txt"}) {
        WriteFile(root / file, file);
    }
}

TEST(AssetIndexKeptTest, AKeptWalkGivesWhatAWalkGivesUntilAFolderChanges) {
    TempDir dir;
    const auto root = dir.Path() / "assets";
    const auto linked = dir.Path() / "linked";
    WriteFiles(root);
    WriteFiles(linked);
    std::filesystem::create_symlink("../Top.txt", linked / "Deep" / "Link.txt");
    // A folder changed this lately is not kept: the same tick of its clock could hide another change.
    const auto kept = dir.Path() / "AssetIndex.cache";
    EXPECT_EQ(Started(root, kept), Walked(root));
    EXPECT_FALSE(std::filesystem::exists(kept));
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));

    // Kept by the first start, read by the next, which leaves it as it is.
    EXPECT_EQ(Started(root, kept), Walked(root));
    ASSERT_TRUE(std::filesystem::exists(kept));
    const ino_t first = InodeOf(kept);
    EXPECT_EQ(Started(root, kept), Walked(root));
    EXPECT_EQ(InodeOf(kept), first);

    // A walk that met a link is not kept: where it leads can change while its folder does not.
    const auto linkedKept = dir.Path() / "Linked.cache";
    EXPECT_EQ(Started(linked, linkedKept), Walked(linked));
    EXPECT_FALSE(std::filesystem::exists(linkedKept));

    // A damaged kept file, or one of another folder, is walked past and kept again.
    const std::string good = ReadFile(kept);
    struct Damage {
        const char* what;
        std::function<std::string(std::string)> make;
    };
    const Damage damages[] = {
        {"cut short", [](std::string bytes) { return bytes.substr(0, bytes.size() / 2); }},
        {"a byte changed",
         [](std::string bytes) {
             bytes.back() = static_cast<char>(bytes.back() ^ 1);
             return bytes;
         }},
        {"empty", [](const std::string&) { return std::string(); }},
        {"of another folder",
         [&](const std::string&) {
             const auto other = dir.Path() / "Other.cache";
             Started(linked / "UI", other);
             return ReadFile(other);
         }},
    };
    for (const Damage& damage : damages) {
        WriteFile(kept, damage.make(good));
        EXPECT_EQ(Started(root, kept), Walked(root)) << damage.what;
        EXPECT_EQ(ReadFile(kept), good) << damage.what;
    }

    // Any entry made, removed or renamed in a walked folder, however deep, is seen.
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"a file added", [&] { WriteFile(root / "UI" / "a" / "New.json", "{}"); }},
        {"a file removed", [&] { std::filesystem::remove(root / "Top.txt"); }},
        {"a deep folder renamed", [&] { std::filesystem::rename(root / "Deep" / "er", root / "Deep" / "Er2"); }},
        {"a folder replaced",
         [&] {
             std::filesystem::remove_all(root / "Sound");
             WriteFile(root / "Sound" / "y.ogg", "y");
         }},
    };
    for (const Change& change : changes) {
        change.make();
        EXPECT_EQ(Started(root, kept), Walked(root)) << change.what;
    }
}

// The fuzz target writes kept files with the same encoding: one the index takes as kept is read as written.
TEST(AssetIndexKeptTest, AFileSealedWithTheKeptEncodingIsRead) {
    TempDir dir;
    const auto root = dir.Path() / "assets";
    WriteFile(root / "Top.txt", "top");
    struct stat info {};
    ASSERT_EQ(::stat(root.c_str(), &info), 0);
    std::string body;
    kept_index::PutText(body, root.native());
    kept_index::PutNumber(body, 1);
    kept_index::PutStamp(body, kept_index::StampOf(info, ""));
    kept_index::PutNumber(body, 2);
    kept_index::PutText(body, "Top.txt");
    kept_index::PutText(body, "Kept/Only.json");  // not on disk: found only through the kept file
    const auto kept = dir.Path() / "AssetIndex.cache";
    WriteFile(kept, kept_index::Sealed(body));
    const AssetIndexAhead ahead = AssetIndexAhead::Start(root, kept);
    EXPECT_EQ(ahead.Index().FileCount(), 2u);
    EXPECT_EQ(ahead.Index().Find("kept/only", {".json"}), root / "Kept/Only.json");
}

}  // namespace
}  // namespace fen::test
