// The program started as players start it, but where no display can be opened: one line on stderr that says
// so, in the language the environment chooses, and a failing exit status, not the toolkit's abort.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kNoDisplay[] = "korbo-ini-copier: no display to open the window on (no X11 or Wayland server "
                              "found); start it from a desktop session, or set DISPLAY or WAYLAND_DISPLAY\n";

struct Ended {
    int status = 0; // as waitpid gives it
    std::string stderrText;
};

// Runs the program with exactly `environment`, stdin and stdout on /dev/null, and collects its stderr. A
// program still running after 60 seconds is killed, and shows as killed by SIGKILL.
Ended RunProgram(const std::map<std::string, std::string>& environment) {
    std::vector<std::string> entries;
    entries.reserve(environment.size());
    for (const auto& [name, value] : environment) {
        entries.emplace_back(name).append("=").append(value);
    }
    std::vector<char*> envp;
    envp.reserve(entries.size() + 1);
    for (std::string& entry : entries) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string program = KORBO_PROGRAM_PATH;
    char* argv[] = {program.data(), nullptr};

    int pipeEnds[2] = {-1, -1};
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe2: " << std::strerror(errno);
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    Ended ended;
    if (child < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        close(pipeEnds[0]);
        return ended;
    }
    bool killed = false;
    for (;;) {
        pollfd readable{pipeEnds[0], POLLIN, 0};
        const int ready = poll(&readable, 1, 60'000);
        if (ready == 0 && !killed) {
            kill(child, SIGKILL); // still readable afterwards: the pipe closes with the child
            killed = true;
            continue;
        }
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        char buffer[4096];
        const ssize_t count = ready > 0 ? read(pipeEnds[0], buffer, sizeof buffer) : 0;
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        ended.stderrText.append(buffer, static_cast<std::size_t>(count));
    }
    close(pipeEnds[0]);
    while (waitpid(child, &ended.status, 0) < 0 && errno == EINTR) {
    }
    return ended;
}

// The same in the languages the rows below choose.
constexpr char kNoDisplayGerman[] =
    "korbo-ini-copier: kein Bildschirm, auf dem das Fenster geöffnet werden kann (kein X11- oder "
    "Wayland-Server "
    "gefunden); aus einer Desktop-Sitzung starten oder DISPLAY bzw. WAYLAND_DISPLAY setzen\n";
constexpr char kNoDisplayRussian[] =
    "korbo-ini-copier: нет дисплея, на котором можно открыть окно (не найден сервер X11 или Wayland); "
    "запустите "
    "программу из сеанса рабочего стола или задайте DISPLAY или WAYLAND_DISPLAY\n";

struct NoDisplayRow {
    const char* name;
    std::map<std::string, std::string> displays; // added to a bare environment
    const char* expected = kNoDisplay;
};

void PrintTo(const NoDisplayRow& row, std::ostream* out) {
    *out << row.name;
}

class NoDisplay : public ::testing::TestWithParam<NoDisplayRow> {};

TEST_P(NoDisplay, SaysSoInOneLineAndFails) {
    // A home and a runtime folder of its own, so that neither a real prefix nor a real Wayland socket is met.
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() /
        ("korbo-no-display-" + std::to_string(getpid()) + "-" + GetParam().name);
    std::filesystem::create_directories(home / "runtime");
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    std::map<std::string, std::string> environment = {
        {"HOME", home.string()},
        {"PATH", "/usr/bin:/bin"},
        {"XDG_RUNTIME_DIR", (home / "runtime").string()},
    };
    environment.insert(GetParam().displays.begin(), GetParam().displays.end());

    const Ended ended = RunProgram(environment);
    std::filesystem::remove_all(home);

    ASSERT_TRUE(WIFEXITED(ended.status))
        << "ended by signal " << (WIFSIGNALED(ended.status) ? WTERMSIG(ended.status) : 0) << ", stderr:\n"
        << ended.stderrText;
    EXPECT_NE(WEXITSTATUS(ended.status), 0);
    EXPECT_EQ(ended.stderrText, GetParam().expected);
}

// A display number no server listens on: X11's sockets for it are missing.
std::string UnusedX11Display() {
    for (int number = 64999; number > 64000; --number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (!std::filesystem::exists(socket)) {
            return ":" + std::to_string(number);
        }
    }
    return ":64999";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NoDisplay,
    ::testing::Values(NoDisplayRow{"NothingNamed", {}},
                      NoDisplayRow{"EmptyNames",
                                   {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}},
                      NoDisplayRow{"X11DisplayWithoutServer", {{"DISPLAY", UnusedX11Display()}}},
                      // Before the toolkit starts, and from the toolkit's fatal message.
                      NoDisplayRow{"NothingNamedInGerman", {{"LANG", "de_DE.UTF-8"}}, kNoDisplayGerman},
                      NoDisplayRow{"X11DisplayWithoutServerInRussian",
                                   {{"DISPLAY", UnusedX11Display()}, {"LC_MESSAGES", "ru_RU.UTF-8"}},
                                   kNoDisplayRussian}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
