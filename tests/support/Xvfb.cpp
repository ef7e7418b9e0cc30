#include "support/Xvfb.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "support/Program.h"

namespace fen::test {

bool HasXvfbRun() {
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

int RunUnderXvfb(const std::vector<std::string>& arguments, const std::filesystem::path& output, int salt,
                 const std::filesystem::path& cwd) {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    // The GL driver keeps allocations to the end of the process; those are not ours to report.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    // A display number of this process's own to start from: tests run side by side, and -a alone races.
    const std::string display = std::to_string(100 + (::getpid() + salt) % 20000);
    std::vector<std::string> line = {"xvfb-run", "-a", "-n", display, "-s", "-screen 0 1280x720x24"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    const int code = RunProgram(line, output, {}, cwd);
    return code >= 128 ? -1 : code;
}

}  // namespace fen::test
