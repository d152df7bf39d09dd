#pragma once

#include <httplib.h>

#include <arpa/inet.h>
#include <functional>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

/// An HTTP server on 127.0.0.1 at a port the system picks, serving the routes that configure set up
/// until it is destroyed.
class LoopbackServer {
public:
    explicit LoopbackServer(const std::function<void(httplib::Server&)>& configure) {
        configure(m_server);
        // Bound and listening from here on: connections wait in the backlog until the thread accepts them.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        if (m_port > 0)
            m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~LoopbackServer() {
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// 0 or less when the server could not bind.
    int port() const { return m_port; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    httplib::Server m_server;
    int m_port = -1;
    std::thread m_thread;
};

/// A loopback socket bound to a port the system picks. Listening, it completes connections but never
/// accepts them or answers: a stalled server. Not listening, connections to it are refused.
class LoopbackSocket {
public:
    explicit LoopbackSocket(bool listening) : m_socket(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        if (listening && ::listen(m_socket, 8) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~LoopbackSocket() {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    /// 0 when the socket could not be set up.
    int port() const { return m_port; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    int m_socket;
    int m_port = 0;
};

} // namespace testing_support
