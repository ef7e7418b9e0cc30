#include "platform/runtime/AtomicFile.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace fen {
namespace {

TEST(AtomicFileTest, WritesReplacesAndLeavesNoTemporary) {
    test::TempDir dir;
    const auto path = dir / "sub" / "file.txt";
    ASSERT_TRUE(WriteFileAtomic(path, "first"));
    EXPECT_EQ(ReadWholeFile(path), "first");
    ASSERT_TRUE(WriteFileAtomic(path, std::string("sec\0ond", 7)));
    EXPECT_EQ(ReadWholeFile(path), std::string("sec\0ond", 7));
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
    ASSERT_TRUE(WriteFileAtomic(path, ""));
    EXPECT_EQ(ReadWholeFile(path), "");
}

TEST(AtomicFileTest, FailureKeepsTheOldFile) {
    test::TempDir dir;
    const auto path = dir / "file.txt";
    ASSERT_TRUE(WriteFileAtomic(path, "kept"));
    // A folder in the way of the temporary file makes the write fail.
    std::filesystem::create_directories(path.string() + ".tmp");
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(path, "lost", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadWholeFile(path), "kept");
    EXPECT_FALSE(ReadWholeFile(dir / "missing.txt"));
}

}  // namespace
}  // namespace fen
