#include "tests/kit/display/XvfbServer.h"

#include "kit/foundation/Files.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace display_testing {

namespace {

// Xvfb is usually ready within a second; a loaded machine gets much longer before the test is skipped.
constexpr int kStartupTimeoutMilliseconds = 30000;

} // namespace

XvfbServer::XvfbServer() {
    start();
}

XvfbServer::~XvfbServer() {
    stop();
}

void XvfbServer::start() {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        m_failure = "cannot make a pipe: " + kit::errnoMessage(errno);
        return;
    }
    // Only the writing end passes to Xvfb, which writes the display number into it when it is ready.
    ::fcntl(ready[1], F_SETFD, 0);
    std::string readyFd = std::to_string(ready[1]);
    std::vector<std::string> arguments = {"Xvfb", "-displayfd",  readyFd,     "-screen",
                                          "0",    "1280x800x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    if (spawned != 0) {
        ::close(ready[0]);
        m_failure = "cannot run Xvfb (" + kit::errnoMessage(spawned) + "); scripts/setup installs it";
        return;
    }
    m_pid = pid;
    std::string number;
    for (;;) {
        pollfd waiting{ready[0], POLLIN, 0};
        if (::poll(&waiting, 1, kStartupTimeoutMilliseconds) <= 0)
            break;
        char c;
        if (::read(ready[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    ::close(ready[0]);
    if (number.empty()) {
        stop();
        m_failure = "Xvfb started but never became ready (no permission for /tmp/.X11-unix?)";
        return;
    }
    m_display = ":" + number;
}

void XvfbServer::stop() {
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

} // namespace display_testing
