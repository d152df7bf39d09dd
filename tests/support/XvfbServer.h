#pragma once

#include <string>
#include <sys/types.h>

namespace display_testing {

/// A virtual X server for the life of a test. Xvfb picks a free display number itself and reports it once
/// it accepts connections, so tests running side by side never race for one.
class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool isRunning() const { return m_pid > 0; }
    /// ":N" once running.
    const std::string& display() const { return m_display; }
    /// Why the server is not running.
    const std::string& failure() const { return m_failure; }

private:
    void start();
    void stop();

    pid_t m_pid = -1;
    std::string m_display;
    std::string m_failure;
};

} // namespace display_testing
