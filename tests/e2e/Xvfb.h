#pragma once
// Running a window program under xvfb-run with Mesa's software OpenGL, for the screenshot tests.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace fen::test {

inline bool HasXvfbRun() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && ::access((std::filesystem::path(folder) / "xvfb-run").c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// Runs the command on a 1280 x 720 screen of its own, its output into the file; the command's exit code, or -1.
// The salt keeps tests that run at once off one display number.
inline int RunUnderXvfb(const std::string& command, const std::filesystem::path& output, int salt) {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    // The GL driver keeps allocations to the end of the process; those are not ours to report.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const std::string display = std::to_string(100 + (::getpid() + salt) % 20000);
    const std::string line =
        "xvfb-run -a -n " + display + " -s '-screen 0 1280x720x24' " + command + " > '" + output.string() + "' 2>&1";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace fen::test
