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
// had to be killed gives 128 + SIGKILL.
int WaitForProgram(pid_t pid, double seconds);

// Starts the program and waits for it: its exit code, or 128 + the signal that ended it; -1 when it did not start.
int RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& out,
               const std::filesystem::path& err = {}, const std::filesystem::path& cwd = {});

}  // namespace fen::test
