#include "support/Xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "support/Program.h"

namespace fen::test {

namespace {

constexpr double kServerStartSeconds = 120.0;  // the server compiles its keymap first, slow on a loaded machine
constexpr double kServerStopSeconds = 10.0;

// The display number the server writes once it takes connections; none when it ends or stays silent first.
std::optional<int> ReadDisplay(int fd) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kServerStartSeconds);
    std::string text;
    while (text.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        char buffer[32];
        const ssize_t got = polled > 0 ? ::read(fd, buffer, sizeof buffer) : -1;
        if (got <= 0) {
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    try {
        return std::stoi(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// An Xvfb server of the run's own: started with its display number learnt through a pipe, stopped and reaped when
// it goes out of scope.
class Server {
  public:
    Server() {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0) {
            return;
        }
        // Any number but the write end's own: the server's copy must lose close-on-exec.
        const int as = pipe[1] == 3 ? 4 : 3;
        ProgramSetUp setUp;
        setUp.passFd = pipe[1];
        setUp.passAs = as;
        // No authorisation file: with TCP off only this machine's clients can reach the display.
        m_pid =
            StartProgram({"Xvfb", "-displayfd", std::to_string(as), "-screen", "0", "1280x720x24", "-nolisten", "tcp"},
                         "/dev/null", {}, {}, setUp);
        // Only the server holds the write end now, so its end (or a failed start) ends the read.
        ::close(pipe[1]);
        if (m_pid > 0) {
            m_display = ReadDisplay(pipe[0]);
        }
        ::close(pipe[0]);
    }
    ~Server() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            WaitForProgram(m_pid, kServerStopSeconds);
        }
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    std::optional<int> Display() const { return m_display; }

  private:
    pid_t m_pid = -1;
    std::optional<int> m_display;
};

}  // namespace

bool HasXvfbRun() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && ::access((std::filesystem::path(folder) / "Xvfb").c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

int RunUnderXvfb(const std::vector<std::string>& arguments, const std::filesystem::path& output,
                 const std::filesystem::path& cwd) {
    const Server server;
    if (!server.Display()) {
        std::ofstream(output) << "Xvfb did not start or gave no display number\n";
        return -1;
    }
    ProgramSetUp setUp;
    setUp.environment = {"DISPLAY=:" + std::to_string(*server.Display()), "LIBGL_ALWAYS_SOFTWARE=1",
                         "GALLIUM_DRIVER=llvmpipe",
                         // A bus that is not there, so SDL's D-Bus client fails at once: with no address at all it
                         // forks the game, threads running, to launch a bus, and a sanitized child can hang for good
                         // in its allocator's lock before it runs the launcher.
                         "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/fen-test-bus",
                         // The GL driver keeps allocations to the end of the process; those are not ours to report.
                         "ASAN_OPTIONS=detect_leaks=0"};
    const pid_t pid = StartProgram(arguments, output, {}, cwd, setUp);
    const int code = pid > 0 ? WaitForProgram(pid, kProgramSeconds, output) : -1;
    return code >= 128 ? -1 : code;
}

}  // namespace fen::test
