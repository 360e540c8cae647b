// A tiny HTTP server on 127.0.0.1 for the editor download tests: answers GET requests from a
// table of paths on its own thread and records what was asked. Also a listening socket helper
// for servers that accept and never answer.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace noctelle {

// Binds a listening socket on 127.0.0.1 at a free port.
inline int listenLocal(int* port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 8) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

// A tiny HTTP/1.0 server: answers each GET from its table (404 for other paths) and records
// the request paths.
class LocalHttpServer {
  public:
    struct Answer {
        int status = 200;
        std::string body;
        bool sendLength = true; // without it the body simply ends when the connection closes
    };
    LocalHttpServer() {
        fd_ = listenLocal(&port_);
        if (fd_ >= 0) thread_ = std::thread([this] { serve(); });
    }
    ~LocalHttpServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void answer(const std::string& path, int status, const std::string& body, bool sendLength = true) {
        std::lock_guard<std::mutex> l(m_);
        table_[path] = Answer{status, body, sendLength};
    }
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> l(m_);
        return requests_;
    }

  private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string req;
            char buf[4096];
            while (req.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                req.append(buf, static_cast<size_t>(n));
            }
            std::string path;
            std::istringstream line(req);
            std::string method;
            line >> method >> path;
            Answer a{404, "<html><body>not found</body></html>"};
            {
                std::lock_guard<std::mutex> l(m_);
                requests_.push_back(path);
                auto it = table_.find(path);
                if (it != table_.end()) a = it->second;
            }
            std::string out = "HTTP/1.0 " + std::to_string(a.status) + " X\r\n";
            if (a.sendLength) out += "Content-Length: " + std::to_string(a.body.size()) + "\r\n";
            out += "Connection: close\r\n\r\n" + a.body;
            size_t sent = 0;
            while (sent < out.size()) {
                ssize_t n = send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            close(c);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex m_;
    std::map<std::string, Answer> table_;
    std::vector<std::string> requests_;
};

} // namespace noctelle
