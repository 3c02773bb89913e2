// class_game_socket: the packet layer that every server client embeds.
//
// It connects to all hosts of a "|"-separated list at once and keeps the
// first connection that is made; cuts the received byte stream into packets
// and builds outgoing ones (layout in net/packet_format.h); enciphers every
// outgoing and deciphers every incoming packet (net/packet_cipher.h); echoes
// the server's keep-alives and closes a connection on which none has arrived
// for more than 30 s. It reports to its owner through
// class_game_socket_callback and is the class_socket_callback of the raw
// connections beneath it.
//
// Connection objects live in three places: the active one, the pending ones
// (still connecting) and the spare ones (closed, kept for reuse). None is
// freed before the packet layer itself, so iterating over a copy of the
// pending list never meets a freed object.
//
// Thread safety: main thread only. The owner calls socket_update once per tick
// of the periodic driver; every callback comes from inside that call or from
// inside the owner's own calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/class_game_socket_callback.h"
#include "net/class_socket.h"
#include "net/class_socket_callback.h"
#include "net/packet_cipher.h"
#include "net/packet_format.h"
#include "net/packet_receiver.h"

class class_game_socket : public class_socket_callback {
public:
    static constexpr int kCloseProtocolError = 80;
    static constexpr int kCloseKeepAlive = 90;
    // A connection without keep-alive for more than this many seconds of the
    // device clock is closed.
    static constexpr int64_t kKeepAliveSeconds = 30;

    class_game_socket();
    ~class_game_socket();
    class_game_socket(const class_game_socket&) = delete;
    class_game_socket& operator=(const class_game_socket&) = delete;

    // Starts the parallel connect to every host of the list. False when the
    // port is 0, the list is empty, a connection is active or still pending,
    // or no entry could be started.
    bool socket_connect(std::string hosts, int port);
    // Closes everything without calling back; always true.
    bool socket_close();
    // An active connection exists and is connected.
    bool socket_active();
    // Header-only and body packets. The result of class_socket::socket_send,
    // or -1 when not connected; -1 for a body over 2040 bytes (2036 in the
    // first packet), and the connection then ends with on_socket_close(90) at
    // the next socket_update.
    int send_data(int main, int sub);
    int send_data(int main, int sub, unsigned char* data, int len);
    // Keep-alive check and one event of each connection; once per tick.
    void socket_update();
    void set_socket_callback(class_game_socket_callback* callback);

    // The cipher of the current connection (see packet_cipher): encrypt needs
    // a buffer of len + 4 bytes for the first packet; decrypt returns len or
    // -1 when the check fails.
    unsigned int encrypt(unsigned char* packet, unsigned int len, unsigned int capacity);
    int decrypt(unsigned char* packet, int len);
    unsigned short map_rand(unsigned short half) { return net::packet_cipher::map_rand(half); }
    unsigned char map_send_byte(unsigned char plain) { return cipher_.map_send_byte(plain); }
    unsigned char map_recv_byte(unsigned char mapped) { return cipher_.map_recv_byte(mapped); }

    // class_socket_callback
    void on_socket_connect(int code, class_socket* socket) override;
    void on_socket_receive(class_socket* socket, unsigned char* data, int size) override;
    void on_socket_close(int code, class_socket* socket) override;

private:
    // Moves a connection object from the pending list to the spare list.
    void retire_pending(class_socket* socket);
    void retire_active();
    bool is_pending(class_socket* socket) const;
    void protocol_error();
    void send_address_report();

    std::unique_ptr<class_socket> active_;
    std::vector<std::unique_ptr<class_socket>> pending_;
    std::vector<std::unique_ptr<class_socket>> spare_;
    class_game_socket_callback* callback_ = nullptr;
    int64_t keepalive_time_ = 0;
    // Raised by every close and connect, so a receive loop notices that the
    // owner's callback closed or restarted the connection.
    uint32_t session_ = 0;
    net::packet_cipher cipher_{net::cipher_role::client};
    // Received bytes not yet cut into packets (40960 bytes, fixed).
    net::packet_receiver receiver_{cipher_};
};
