// What the packet layer (class_game_socket) reports to the server client that
// embeds it.
//
// Every call arrives on the main thread, from inside class_game_socket's
// socket_update or from inside the owner's own calls into it. The interface
// has no destructor slot: owners are never deleted through it.
#pragma once

class class_game_socket_callback {
public:
    // 0 connected; otherwise the connect code of the last host to fail
    // (10, 20, 30, 51, 52 or 53, see class_socket_callback).
    virtual void on_socket_connect(int code) = 0;
    // One deciphered packet; data points at its body (valid only during the
    // call), size is the body's length.
    virtual void on_socket_receive(int main, int sub, unsigned char* data, int size) = 0;
    // 10, 20, 30 or 40 (see class_socket_callback), 80 protocol error (bad
    // header or failed check), 90 keep-alive time-out or refused send.
    virtual void on_socket_close(int code) = 0;

protected:
    ~class_game_socket_callback() = default;
};
