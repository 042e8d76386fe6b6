// Loopback servers for the download tests: a small threaded HTTP/1.1 server
// (optionally TLS with a self-signed certificate made for the run) and a
// forward proxy for absolute-URI and CONNECT requests. Everything listens on
// 127.0.0.1 with a port of the system's choosing, serves one request per
// connection and stops in its destructor; every wait is bounded.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "test_support.h"

namespace plgtest {

// A self-signed certificate for 127.0.0.1, written as PEM for clients to trust.
class TestCertificate {
public:
    // Makes key, certificate and TLS context together and writes the PEM file once. With
    // withIpName false there is no subject alternative name, and commonName is the only name in
    // the certificate. The destructor leaves the PEM file in place.
    explicit TestCertificate(const std::string& pemPath, const char* commonName = "127.0.0.1", bool withIpName = true)
        : pemPath_(pemPath) {
        key_ = EVP_EC_gen("P-256");
        cert_ = X509_new();
        // Widening to long before adding 1 keeps RAND_MAX from overflowing an int, and the serial
        // number is never zero.
        ASN1_INTEGER_set(X509_get_serialNumber(cert_), static_cast<long>(std::rand()) + 1);
        // The validity runs from one hour ago to one day ahead, so a small clock difference does
        // not matter.
        X509_gmtime_adj(X509_getm_notBefore(cert_), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert_), 86400);
        X509_set_pubkey(cert_, key_);
        X509_NAME* name = X509_get_subject_name(cert_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
        // Issuer and subject are the same name, which makes the certificate self-signed; the
        // extension context below likewise gets cert_ in both roles.
        X509_set_issuer_name(cert_, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert_, cert_, nullptr, nullptr, 0);
        auto add = [&](int nid, const char* value) {
            if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value)) {
                // X509_add_ext stores a copy, so the extension made here still has to be freed.
                X509_add_ext(cert_, ext, -1);
                X509_EXTENSION_free(ext);
            }
        };
        add(NID_basic_constraints, "critical,CA:TRUE");
        add(NID_key_usage, "critical,digitalSignature,keyCertSign");
        if (withIpName) add(NID_subject_alt_name, "IP:127.0.0.1");
        // The signature covers the names, dates, key and extensions, so it must come after all of
        // them are set; a later change would invalidate it.
        X509_sign(cert_, key_, EVP_sha256());
        if (std::FILE* f = std::fopen(pemPath.c_str(), "w")) {
            PEM_write_X509(f, cert_);
            std::fclose(f);
        }
        ctx_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(ctx_, cert_);
        SSL_CTX_use_PrivateKey(ctx_, key_);
    }
    ~TestCertificate() {
        // The context holds its own references to certificate and key, so each of the three
        // objects is released once here.
        SSL_CTX_free(ctx_);
        X509_free(cert_);
        EVP_PKEY_free(key_);
    }
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;
    SSL_CTX* context() const { return ctx_; }
    const std::string& pemPath() const { return pemPath_; }

private:
    std::string pemPath_;
    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
    SSL_CTX* ctx_ = nullptr;
};

// One accepted connection, plain or TLS. Reads wait at most timeoutMs.
class Connection {
public:
    // Takes ownership of fd and runs the TLS handshake at once, on the calling thread. After a
    // failed handshake ssl_ is null, which read and write would treat as a plain connection, so
    // check failed() before using either.
    Connection(int fd, SSL_CTX* tls) : fd_(fd) {
        if (tls) {
            ssl_ = SSL_new(tls);
            SSL_set_fd(ssl_, fd_);
            if (SSL_accept(ssl_) != 1) {
                SSL_free(ssl_);
                ssl_ = nullptr;
                failed_ = true;
            }
        }
    }
    ~Connection() {
        if (ssl_) {
            // Sends the TLS closing alert before the socket closes, so that a client can tell a
            // finished answer from a cut connection.
            SSL_shutdown(ssl_);
            SSL_free(ssl_);
        }
        ::close(fd_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    bool failed() const { return failed_; }
    int fd() const { return fd_; }

    // Bytes read, 0 at the end, -1 on error or time-out.
    long read(char* buffer, size_t size, int timeoutMs = 3000) {
        // TLS may already hold decrypted bytes from an earlier record. The socket would not report
        // those as readable, so poll is skipped while some are pending.
        if (!ssl_ || SSL_pending(ssl_) == 0) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) return -1;
        }
        if (ssl_) {
            int n = SSL_read(ssl_, buffer, static_cast<int>(size));
            return n > 0 ? n : (SSL_get_error(ssl_, n) == SSL_ERROR_ZERO_RETURN ? 0 : -1);
        }
        return ::recv(fd_, buffer, size, 0);
    }
    bool write(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            // Either call may take only part of the bytes, so the loop goes on from done.
            // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that
            // would end the test process.
            long n = ssl_ ? SSL_write(ssl_, bytes.data() + done, static_cast<int>(bytes.size() - done))
                          : ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    // The request head up to the blank line; empty on failure.
    std::string readHead() {
        std::string head;
        char c[1024];
        // The whole text is searched again after each block, so a blank line split across two
        // reads is still found. Blocks can reach past the blank line, and such bytes stay in the
        // result. The size limit is tested before each read.
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            long n = read(c, sizeof c);
            if (n <= 0) return std::string();
            head.append(c, static_cast<size_t>(n));
        }
        return head;
    }

private:
    int fd_;
    SSL* ssl_ = nullptr;
    bool failed_ = false;
};

// Binding to port 0 lets the system pick a free port, and getsockname then tells which one it was.
// On failure the result is -1 and port is left unchanged.
inline int listenLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

inline int connectLoopback(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Accepts connections on a thread and hands each to serve() on a thread of
// its own; the destructor stops accepting and joins everything.
class LoopbackListener {
public:
    LoopbackListener() { fd_ = listenLoopback(port_); }
    virtual ~LoopbackListener() { stop(); }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;
    int port() const { return port_; }

protected:
    // Call this from the constructor of the derived class, not from the base: the new thread may
    // call serve() at once, which needs the derived object and its members to exist.
    void begin() {
        thread_ = std::thread([this] {
            while (!stopping_) {
                pollfd p{fd_, POLLIN, 0};
                // The short time-out bounds how long stop() waits for this thread. If listening
                // failed, fd_ is -1, which poll ignores, so the loop just idles until then.
                if (poll(&p, 1, 20) <= 0) continue;
                int client = ::accept(fd_, nullptr, nullptr);
                if (client < 0) continue;
                std::lock_guard<std::mutex> lock(mutex_);
                workers_.emplace_back([this, client] { serve(client); });
            }
        });
    }
    // Derived destructors must call this themselves, because workers still use their members and
    // their serve(). The exchange makes the second call, from the base destructor, return at once.
    void stop() {
        if (stopping_.exchange(true)) return;
        // The accepting thread is joined first, so no worker can be added after the swap below.
        // The listening socket is closed last, since that thread polls it.
        if (thread_.joinable()) thread_.join();
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            workers.swap(workers_);
        }
        for (auto& w : workers) w.join();
        if (fd_ >= 0) ::close(fd_);
    }
    // Owns client and must close it; both implementations do so by wrapping it in a Connection.
    // Calls for different clients run at the same time, so shared members need a lock.
    virtual void serve(int client) = 0;
    std::atomic<bool> stopping_{false};

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::thread> workers_;
};

struct HttpRequest {
    std::string method;
    std::string target;
    std::string head;  // the whole request head
    // A case-sensitive search in the whole head, so part of a line matches as well.
    bool hasHeader(const std::string& line) const { return head.find(line) != std::string::npos; }
};

struct HttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool sendLength = true;          // Content-Length of the whole body
    size_t sendOnly = std::string::npos;  // close after this many body bytes
    size_t chunk = 0;                // body in pieces of this size ...
    int pauseMs = 0;                 // ... with this pause before each
    bool closeAtOnce = false;        // drop the connection without answering
};

class HttpServer : public LoopbackListener {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    // The certificate is kept by pointer and must outlive the server. The handler can be called
    // from several threads at once.
    explicit HttpServer(Handler handler, const TestCertificate* tls = nullptr) : handler_(std::move(handler)), tls_(tls) {
        begin();
    }
    ~HttpServer() override { stop(); }
    std::string base() const { return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port()); }
    std::vector<HttpRequest> requests() const {
        std::lock_guard<std::mutex> lock(log_);
        return requests_;
    }
    int count() const { return static_cast<int>(requests().size()); }

private:
    void serve(int client) override {
        Connection c(client, tls_ ? tls_->context() : nullptr);
        if (c.failed()) return;
        std::string head = c.readHead();
        if (head.empty()) return;
        HttpRequest request;
        request.head = head;
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives the method "GET" and, from
        // position 4 with length 2, the target "/a".
        auto sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
        request.method = head.substr(0, sp1);
        request.target = head.substr(sp1 + 1, sp2 - sp1 - 1);
        {
            // Logged before the handler runs, so dropped requests count too. The lock ends with
            // this block, so a handler may itself call requests() or count().
            std::lock_guard<std::mutex> lock(log_);
            requests_.push_back(request);
        }
        HttpResponse r = handler_(request);
        if (r.closeAtOnce) return;
        std::string out = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nConnection: close\r\n";
        for (const auto& [k, v] : r.headers) out += k + ": " + v + "\r\n";
        // States the full size even when sendOnly cuts the body: with 100 bytes and sendOnly 10,
        // the client is promised 100 and gets 10.
        if (r.sendLength) out += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
        out += "\r\n";
        if (!c.write(out)) return;
        std::string body = r.body.substr(0, r.sendOnly);
        // A body of 10 with chunk 4 goes out as 4, 4 and 2 bytes. Without chunk it is one piece,
        // after a single pause. An empty body gives step 0, but then the loop never starts.
        size_t step = r.chunk ? r.chunk : body.size();
        for (size_t at = 0; at < body.size() && !stopping_; at += step) {
            if (r.pauseMs) std::this_thread::sleep_for(std::chrono::milliseconds(r.pauseMs));
            if (!c.write(body.substr(at, step))) return;
        }
    }

    Handler handler_;
    const TestCertificate* tls_;
    mutable std::mutex log_;
    std::vector<HttpRequest> requests_;
};

// A forward proxy that only reaches loopback ports: absolute-URI requests are
// passed on in origin form, CONNECT opens a tunnel.
class ForwardProxy : public LoopbackListener {
public:
    ForwardProxy() { begin(); }
    ~ForwardProxy() override { stop(); }
    std::string address() const { return "127.0.0.1:" + std::to_string(port()); }
    std::vector<std::string> requestLines() const {
        std::lock_guard<std::mutex> lock(log_);
        return lines_;
    }

private:
    static int loopbackPort(const std::string& hostPort) {
        const std::string prefix = "127.0.0.1:";
        if (hostPort.rfind(prefix, 0) != 0) return -1;
        return std::atoi(hostPort.c_str() + prefix.size());
    }

    void relay(Connection& client, int upstream) {
        char buffer[16384];
        // Copies both ways until one side closes, a send falls short or stop() is called. Silence
        // ends it after 300 polls of 10 ms, about 3 seconds; traffic restarts that count. The
        // caller closes upstream.
        for (int idle = 0; idle < 300 && !stopping_;) {
            pollfd p[2] = {{client.fd(), POLLIN, 0}, {upstream, POLLIN, 0}};
            if (poll(p, 2, 10) <= 0) {
                ++idle;
                continue;
            }
            idle = 0;
            for (int i = 0; i < 2; ++i) {
                if (!(p[i].revents & (POLLIN | POLLHUP))) continue;
                int from = p[i].fd, to = p[1 - i].fd;
                long n = ::recv(from, buffer, sizeof buffer, 0);
                if (n <= 0) return;
                if (::send(to, buffer, static_cast<size_t>(n), MSG_NOSIGNAL) != n) return;
            }
        }
    }

    void serve(int fd) override {
        Connection client(fd, nullptr);
        std::string head = client.readHead();
        if (head.empty()) return;
        std::string line = head.substr(0, head.find("\r\n"));
        {
            std::lock_guard<std::mutex> lock(log_);
            lines_.push_back(line);
        }
        auto sp1 = line.find(' '), sp2 = line.find(' ', sp1 + 1);
        std::string method = line.substr(0, sp1), target = line.substr(sp1 + 1, sp2 - sp1 - 1);
        if (method == "CONNECT") {
            int upstream = loopbackPort(target) > 0 ? connectLoopback(loopbackPort(target)) : -1;
            if (upstream < 0) {
                client.write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
                return;
            }
            client.write("HTTP/1.1 200 Connection established\r\n\r\n");
            relay(client, upstream);
            ::close(upstream);
            return;
        }
        const std::string scheme = "http://";
        if (target.rfind(scheme, 0) != 0) return;
        auto slash = target.find('/', scheme.size());
        std::string hostPort = target.substr(scheme.size(), slash - scheme.size());
        int upstream = loopbackPort(hostPort) > 0 ? connectLoopback(loopbackPort(hostPort)) : -1;
        if (upstream < 0) {
            client.write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        // The line is the start of head, so sp2 fits both. From there head supplies the version,
        // the headers and any body bytes already read; relay carries the remainder.
        std::string forwarded = method + " " + (slash == std::string::npos ? "/" : target.substr(slash)) +
                                head.substr(sp2);
        ::send(upstream, forwarded.data(), forwarded.size(), MSG_NOSIGNAL);
        relay(client, upstream);
        ::close(upstream);
    }

    mutable std::mutex log_;
    std::vector<std::string> lines_;
};

}  // namespace plgtest
