#include "support/Program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <string_view>
#include <thread>

extern char** environ;

namespace fen::test {

namespace {

std::string_view NameOf(std::string_view entry) {
    return entry.substr(0, entry.find('='));
}

// The test's environment with the set-up's entries in place of those of the same name.
std::vector<std::string> Environment(const std::vector<std::string>& entries) {
    std::vector<std::string> out;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool replaced = false;
        for (const std::string& own : entries) {
            replaced = replaced || NameOf(own) == NameOf(*entry);
        }
        if (!replaced) {
            out.emplace_back(*entry);
        }
    }
    out.insert(out.end(), entries.begin(), entries.end());
    return out;
}

std::vector<char*> Pointers(const std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (const std::string& s : strings) {
        pointers.push_back(const_cast<char*>(s.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

int ExitCodeOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Appends to the file that the process ran past its time, and the stacks of its threads if gdb can take them. The
// debugger's own output goes to a file beside it first: the process still writes to the report.
void ReportOverrun(pid_t pid, double seconds, const std::filesystem::path& report) {
    std::ofstream(report, std::ios::app) << "\n[still running after " << seconds << " s; stopped]\n";
    std::filesystem::path stacks = report;
    stacks += ".stacks";
    const pid_t gdb =
        StartProgram({"gdb", "-batch", "-nx", "-p", std::to_string(pid), "-ex", "thread apply all bt"}, stacks);
    if (gdb <= 0 || WaitForProgram(gdb, 90.0) != 0) {
        return;
    }
    std::ifstream in(stacks);
    std::ofstream(report, std::ios::app) << in.rdbuf();
}

}  // namespace

pid_t StartProgram(const std::vector<std::string>& arguments, const std::filesystem::path& out,
                   const std::filesystem::path& err, const std::filesystem::path& cwd, const ProgramSetUp& setUp) {
    if (arguments.empty()) {
        return -1;
    }
    std::vector<char*> argv = Pointers(arguments);
    const std::vector<std::string> environment = Environment(setUp.environment);
    std::vector<char*> envp = setUp.environment.empty() ? std::vector<char*>{} : Pointers(environment);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The files are opened before the change of folder, so relative names mean the test's folder.
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err.empty()) {
        posix_spawn_file_actions_adddup2(&files, 1, 2);
    } else {
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (setUp.passFd >= 0) {
        // A copy under its own number drops close-on-exec; the same number would keep it.
        posix_spawn_file_actions_adddup2(&files, setUp.passFd, setUp.passAs);
    }
    if (!cwd.empty()) {
        posix_spawn_file_actions_addchdir_np(&files, cwd.c_str());
    }
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), envp.empty() ? environ : envp.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

int WaitForProgram(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    return ExitCodeOf(status);
}

int WaitForProgram(pid_t pid, double seconds, const std::filesystem::path& report) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return ExitCodeOf(status);
        }
        if (done < 0) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!report.empty()) {
        ReportOverrun(pid, seconds, report);
    }
    ::kill(pid, SIGKILL);
    return WaitForProgram(pid);
}

int RunProgram(const std::vector<std::string>& arguments, const std::filesystem::path& out,
               const std::filesystem::path& err, const std::filesystem::path& cwd) {
    const pid_t pid = StartProgram(arguments, out, err, cwd);
    return pid > 0 ? WaitForProgram(pid, kProgramSeconds, err.empty() ? out : err) : -1;
}

}  // namespace fen::test
