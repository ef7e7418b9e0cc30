#pragma once
// Running a window program under xvfb-run with Mesa's software OpenGL, for the screenshot tests.

#include <filesystem>
#include <string>
#include <vector>

namespace fen::test {

// Whether xvfb-run is on PATH.
bool HasXvfbRun();

// Runs the program and its arguments on a 1280 x 720 screen of its own, in the folder cwd when one is given, its
// output and errors into the file; the program's exit code, or -1. The salt keeps tests that run at once off one
// display number.
int RunUnderXvfb(const std::vector<std::string>& arguments, const std::filesystem::path& output, int salt = 0,
                 const std::filesystem::path& cwd = {});

}  // namespace fen::test
