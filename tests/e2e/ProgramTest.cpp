// The programs the tests run: one that runs past its time is stopped, and the test's report says so with where its
// threads waited, instead of the test runner killing the test without a word.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/Program.h"
#include "support/TempDir.h"

namespace {

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(ProgramRun, ARunPastItsTimeIsStoppedAndItsStacksAreReported) {
    fen::test::TempDir dir;
    const pid_t pid = fen::test::StartProgram({"sleep", "60"}, dir / "out.txt");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(fen::test::WaitForProgram(pid, 0.5, dir / "out.txt"), 128 + 9);
    const std::string out = fen::test::ReadFile(dir / "out.txt");
    EXPECT_NE(out.find("[still running after 0.5 s; stopped]"), std::string::npos) << out;
    if (OnPath("gdb")) {
        EXPECT_NE(out.find("#0 "), std::string::npos) << out;
    }
}

}  // namespace
