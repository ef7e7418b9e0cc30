// Files read whole under a ceiling: every byte of a file up to the ceiling, a refusal past it, from a file or a
// source without a size.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>
#include <csignal>

#include <string>
#include <thread>

#include "platform/resources/BoundedRead.h"
#include "support/TempDir.h"

namespace fen::test {
namespace {

// The letters step by 7 modulo 26, giving a, h, o, v, c and so on. As 7 and 26 share no factor,
// the run repeats only after 26 bytes, so a block put back at a wrong offset shows unless it is
// off by a multiple of 26.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>('a' + (i * 7) % 26);
    }
    return bytes;
}

TEST(BoundedReadTest, AFileIsReadWholeUpToTheCeilingAndRefusedPastIt) {
    struct Case {
        const char* what;
        std::size_t size;
        std::size_t ceiling;
        bool read;
    };
    // The 1000 and 1001 byte rows pin the ceiling as inclusive.
    const Case cases[] = {
        {"empty", 0, 10, true},
        {"small", 300, 1000, true},
        {"at the ceiling", 1000, 1000, true},
        {"a byte past it", 1001, 1000, false},
        {"larger than a step", 200 * 1024, 1 << 20, true},
        {"far past it", 200 * 1024, 1000, false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string bytes = Pattern(c.size);
        WriteFile(dir / "file.bin", bytes);
        std::string error;
        const std::optional<std::string> got = ReadFileBounded(dir / "file.bin", c.ceiling, error);
        // Stops the test on a mismatch, since the comparison below dereferences the result.
        ASSERT_EQ(got.has_value(), c.read) << c.what << ": " << error;
        if (c.read) {
            EXPECT_EQ(*got, bytes) << c.what;
        } else {
            EXPECT_EQ(error, "is larger than " + std::to_string(c.ceiling) + " bytes") << c.what;
        }
    }
}

TEST(BoundedReadTest, ASourceWithoutASizeIsReadInStepsUnderTheCeiling) {
    TempDir dir;
    const std::filesystem::path pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The writer of a refused source finds it closed.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    // The 150 KiB source fits under the first ceiling and passes the second, so one loop covers
    // both outcomes.
    for (const std::size_t ceiling : {std::size_t{300 * 1024}, std::size_t{100 * 1024}}) {
        const std::string bytes = Pattern(150 * 1024);
        // Opening a FIFO to write blocks until a reader opens it, so writing on this thread would
        // never get to the read.
        std::thread writer([&] { WriteFile(pipe, bytes); });
        std::string error;
        const std::optional<std::string> got = ReadFileBounded(pipe, ceiling, error);
        // Joined before the checks: a failed ASSERT returns at once, and destroying a joinable
        // thread ends the process. The lambda also borrows this round's bytes.
        writer.join();
        if (ceiling > bytes.size()) {
            ASSERT_TRUE(got) << error;
            EXPECT_EQ(*got, bytes);
        } else {
            EXPECT_FALSE(got);
            EXPECT_EQ(error, "is larger than " + std::to_string(ceiling) + " bytes");
        }
    }
    // The signal's handling is shared by the whole process, so later tests get the earlier one
    // back.
    std::signal(SIGPIPE, previous);
}

TEST(BoundedReadTest, AMissingFileOrAFolderIsNotRead) {
    TempDir dir;
    // Shared by both calls, so the second check also shows that the first message was replaced.
    std::string error;
    EXPECT_FALSE(ReadFileBounded(dir / "missing", 100, error));
    EXPECT_EQ(error, "cannot be read: No such file or directory");
    EXPECT_FALSE(ReadFileBounded(dir.Path(), 100, error));
    EXPECT_EQ(error, "cannot be read: Is a directory");
}

}  // namespace
}  // namespace fen::test
