// A blocking client of the packet protocol for tests of the bundled servers:
// it enciphers what it sends and deciphers what it reads, as the hall's
// packet layer does, but sends only what the test gives it and reads only
// when asked, so that a test can flood a server, hold a connection idle or
// never read.
//
// Thread safety: one thread.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "net/packet_cipher.h"
#include "net/packet_format.h"
#include "net/packet_receiver.h"

namespace servertest {

struct Packet {
    int main = 0;
    int sub = 0;
    std::vector<uint8_t> body;
};

class PacketClient {
public:
    PacketClient() = default;
    ~PacketClient() { close(); }
    PacketClient(const PacketClient&) = delete;
    PacketClient& operator=(const PacketClient&) = delete;

    // Connects to 127.0.0.1:port; receive_buffer > 0 sets the socket's
    // receive buffer first (a small one makes a reader that never reads
    // fill the server's side soon).
    bool connect(uint16_t port, int receive_buffer = 0) {
        close();
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return false;
        if (receive_buffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close();
            return false;
        }
        return true;
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        cipher_ = net::packet_cipher(net::cipher_role::client);
        receiver_.clear();
        ended_ = false;
        inbox_.clear();
    }
    bool connected() const { return fd_ >= 0; }

    // The wire bytes of one packet, enciphered in turn (the first carries
    // the key). Empty for a body too long.
    std::vector<uint8_t> seal(int main, int sub, const std::vector<uint8_t>& body = {}) {
        std::vector<uint8_t> packet(net::kPacketMaxSize, 0);
        if (body.size() > static_cast<size_t>(net::kPacketMaxFirstBody)) return {};
        net::write_commands(packet.data(), main, sub);
        if (!body.empty()) std::memcpy(packet.data() + net::kPacketHeaderSize, body.data(), body.size());
        const unsigned n = cipher_.encrypt(packet.data(), static_cast<unsigned>(net::kPacketHeaderSize + body.size()),
                                           static_cast<unsigned>(packet.size()));
        packet.resize(n);
        return packet;
    }
    // Writes bytes whole; false once the server has ended the connection.
    bool write(const std::vector<uint8_t>& bytes) {
        size_t done = 0;
        while (fd_ >= 0 && done < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return fd_ >= 0;
    }
    bool send(int main, int sub, const std::vector<uint8_t>& body = {}) { return write(seal(main, sub, body)); }
    // count copies of one packet in writes of about 64 KiB; false once the
    // server has ended the connection.
    bool send_many(int main, int sub, const std::vector<uint8_t>& body, size_t count) {
        std::vector<uint8_t> batch;
        for (size_t i = 0; i < count; ++i) {
            const std::vector<uint8_t> one = seal(main, sub, body);
            batch.insert(batch.end(), one.begin(), one.end());
            if (batch.size() >= 64 * 1024 || i + 1 == count) {
                if (!write(batch)) return false;
                batch.clear();
            }
        }
        return true;
    }

    // The next packet from the server (keep-alives included), waiting at
    // most timeout_ms; false when none came in time or the stream ended.
    bool next(Packet& out, int timeout_ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (inbox_.empty()) {
            if (!read_some(deadline)) return false;
        }
        out = std::move(inbox_.front());
        inbox_.pop_front();
        return true;
    }
    // The next packet of main/sub, skipping others.
    bool next_of(int main, int sub, Packet& out, int timeout_ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                    std::chrono::steady_clock::now());
            if (left.count() <= 0 || !next(out, static_cast<int>(left.count()))) return false;
            if (out.main == main && out.sub == sub) return true;
        }
    }
    // True when the server ended the stream within timeout_ms (what came
    // before is read and dropped).
    bool ended_by_server(int timeout_ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (!ended_) {
            if (!read_some(deadline) && !ended_) return false;
            inbox_.clear();
        }
        return true;
    }

private:
    // Reads one chunk before the deadline; false on time-out or end.
    bool read_some(std::chrono::steady_clock::time_point deadline) {
        if (fd_ < 0 || ended_) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        uint8_t chunk[8192];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) return true;
        if (n <= 0) {
            ended_ = true;
            return false;
        }
        const auto result = receiver_.feed(chunk, static_cast<int>(n), [&](int main, int sub, uint8_t* body, int size) {
            inbox_.push_back(Packet{main, sub, std::vector<uint8_t>(body, body + size)});
            return true;
        });
        if (result != net::packet_receiver::result::ok) ended_ = true;
        return !ended_;
    }

    int fd_ = -1;
    net::packet_cipher cipher_{net::cipher_role::client};
    net::packet_receiver receiver_{cipher_};
    std::deque<Packet> inbox_;
    bool ended_ = false;
};

// Little-endian helpers of hand-built bodies.
inline void put_u32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    if (b.size() < at + 4) b.resize(at + 4, 0);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint32_t u32_at(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | b.at(at + i);
    return v;
}
inline void put_text(std::vector<uint8_t>& b, size_t at, const std::string& text) {
    if (b.size() < at + text.size() + 1) b.resize(at + text.size() + 1, 0);
    std::copy(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace servertest
