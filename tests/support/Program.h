#pragma once
// Another program started from a test: its arguments passed as they are (no shell between), its output into files.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fen::test {

// Starts arguments[0] (looked up on PATH when it has no slash) with its standard output into out and its standard
// error into err, or into out as well when err is empty; in the folder cwd when one is given. The process id, or -1.
pid_t StartProgram(const std::vector<std::string>& arguments, const std::filesystem::path& out,
                   const std::filesystem::path& err = {}, const std::filesystem::path& cwd = {});

// Waits for the process to end: its exit code, or 128 + the signal that ended it.
int WaitForProgram(pid_t pid);

// Starts the program and waits for it: its exit code, or 128 + the signal that ended it; -1 when it did not start.
int RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& out,
               const std::filesystem::path& err = {}, const std::filesystem::path& cwd = {});

}  // namespace fen::test
