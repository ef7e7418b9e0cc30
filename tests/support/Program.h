#pragma once
// Another program started from a test: its arguments passed as they are (no shell between), its output into files.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fen::test {

// What a start may give the program beyond its arguments.
struct ProgramSetUp {
    // Entries of its environment, "NAME=value", each in place of the test's own entry of that name.
    std::vector<std::string> environment = {};
    // A descriptor of the test's that the program gets open as number passAs (none when -1).
    int passFd = -1;
    int passAs = -1;
};

// Starts arguments[0] (looked up on PATH when it has no slash) with its standard output into out and its standard
// error into err, or into out as well when err is empty; in the folder cwd when one is given. The process id, or -1.
pid_t StartProgram(const std::vector<std::string>& arguments, const std::filesystem::path& out,
                   const std::filesystem::path& err = {}, const std::filesystem::path& cwd = {},
                   const ProgramSetUp& setUp = {});

// Waits for the process to end: its exit code, or 128 + the signal that ended it.
int WaitForProgram(pid_t pid);

// Waits at most the seconds for the process to end; past them it is killed. As WaitForProgram, so a process that
// had to be killed gives 128 + SIGKILL. Given a file, a process that ran too long says so at the end of it, with the
// stack of each of its threads when gdb is on PATH, so that a hang in a run far away shows where it waited.
int WaitForProgram(pid_t pid, double seconds, const std::filesystem::path& report = {});

// How long a program a test runs may take: inside the test runner's own limit (300 s by default), so that the test
// itself reports a hang, with the stacks, instead of being killed blind.
inline constexpr double kProgramSeconds = 240.0;

// Starts the program and waits for it, at most kProgramSeconds: its exit code, or 128 + the signal that ended it; -1
// when it did not start. A run that took too long is reported in err (or in out when err is empty).
int RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& out,
               const std::filesystem::path& err = {}, const std::filesystem::path& cwd = {});

}  // namespace fen::test
