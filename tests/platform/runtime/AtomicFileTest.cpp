/*
 * Checks that WriteFileAtomic either replaces the whole content of a file or changes nothing, with
 * ReadWholeFile as the way to look at the result. The tests work in a temporary folder and count
 * its entries afterwards, which is how a forgotten temporary file would show.
 */
#include "platform/runtime/AtomicFile.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace fen {
namespace {

// Counts direct entries, subfolders included, without descending into them.
std::size_t FilesIn(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

TEST(AtomicFileTest, WritesReplacesAndLeavesNoTemporary) {
    test::TempDir dir;
    // "sub" does not exist yet, so the write has to create it.
    const auto path = dir / "sub" / "file.txt";
    ASSERT_TRUE(WriteFileAtomic(path, "first"));
    EXPECT_EQ(ReadWholeFile(path), "first");
    // The explicit length keeps the zero byte; without it the text would end after "sec".
    ASSERT_TRUE(WriteFileAtomic(path, std::string("sec\0ond", 7)));
    EXPECT_EQ(ReadWholeFile(path), std::string("sec\0ond", 7));
    ASSERT_TRUE(WriteFileAtomic(path, ""));
    EXPECT_EQ(ReadWholeFile(path), "");
    EXPECT_EQ(FilesIn(path.parent_path()), 1u);
}

TEST(AtomicFileTest, AnotherFileNamedLikeATemporaryIsLeftAlone) {
    test::TempDir dir;
    const auto path = dir / "file.txt";
    test::WriteFile(path.string() + ".tmp", "someone else's");
    ASSERT_TRUE(WriteFileAtomic(path, "mine"));
    EXPECT_EQ(ReadWholeFile(path.string() + ".tmp"), "someone else's");
    EXPECT_EQ(ReadWholeFile(path), "mine");
}

TEST(AtomicFileTest, ARewriteKeepsTheFilesMode) {
    test::TempDir dir;
    const auto path = dir / "private.txt";
    ASSERT_TRUE(WriteFileAtomic(path, "new"));
    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    // Narrower than the mode of a new file, so a rewrite that fell back to the default would be
    // noticed.
    std::filesystem::permissions(path, perms::owner_read | perms::owner_write);
    ASSERT_TRUE(WriteFileAtomic(path, "secret"));
    EXPECT_EQ(std::filesystem::status(path).permissions(), perms::owner_read | perms::owner_write);
}

TEST(AtomicFileTest, AFailedReplaceLeavesNothingBehind) {
    test::TempDir dir;
    const auto path = dir / "file.txt";
    std::filesystem::create_directories(path / "in-the-way");  // a folder cannot be replaced by a file
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(path, "lost", &error));
    EXPECT_FALSE(error.empty());
    // The one entry is the folder "file.txt" itself; a leftover temporary would make it two.
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
    EXPECT_FALSE(ReadWholeFile(dir / "missing.txt"));
}

}  // namespace
}  // namespace fen
