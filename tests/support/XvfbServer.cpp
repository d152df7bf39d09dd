#include "tests/support/XvfbServer.h"

#include "kit/foundation/Files.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) {
        // The server must not outlive a test that crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(1);
        int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execvp("Xvfb", argv.data());
        ::_exit(127);
    }
    ::close(ready[1]);
    if (pid < 0) {
        ::close(ready[0]);
        m_failure = "cannot start a process: " + kit::errnoMessage(errno);
        return;
    }
    m_pid = pid;
    std::string number;
    bool serverExited = false;
    for (;;) {
        pollfd waiting{ready[0], POLLIN, 0};
        if (::poll(&waiting, 1, kStartupTimeoutMilliseconds) <= 0)
            break;
        char c;
        ssize_t got = ::read(ready[0], &c, 1);
        serverExited = got == 0;
        if (got != 1 || c == '\n')
            break;
        number += c;
    }
    ::close(ready[0]);
    if (number.empty() || serverExited) {
        int status = 0;
        if (serverExited && ::waitpid(m_pid, &status, 0) == m_pid)
            m_pid = -1;
        stop();
        m_failure = serverExited && WIFEXITED(status) && WEXITSTATUS(status) == 127
                        ? "Xvfb is not installed (scripts/setup installs it)"
                        : "Xvfb did not become ready (no permission for /tmp/.X11-unix?)";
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
