#pragma once
// Running a window program on an Xvfb server of its own with Mesa's software OpenGL, for the screenshot tests.

#include <filesystem>
#include <string>
#include <vector>

namespace fen::test {

// Whether the Xvfb server is on PATH.
bool HasXvfbRun();

// Runs the program and its arguments on a 1280 x 720 screen of its own, in the folder cwd when one is given, its
// output and errors into the file; the program's exit code, or -1 (also when no server came up, said in the file).
// The server is stopped and reaped before this returns, however the program ended; a program still running after
// kProgramSeconds is killed, said in the file with its threads' stacks. The server itself takes a display number no
// other holds, so tests may run side by side.
int RunUnderXvfb(const std::vector<std::string>& arguments, const std::filesystem::path& output,
                 const std::filesystem::path& cwd = {});

}  // namespace fen::test
