// What a raw TCP client (class_socket) reports to its owner.
//
// Every call arrives on the main thread from inside class_socket::socket_update.
// The interface has no destructor slot: owners are never deleted through it.
#pragma once

class class_socket;

class class_socket_callback {
public:
    // 0 connected; otherwise 10 (name not resolved), 20 (no socket), 30 (no
    // non-blocking mode), 51 (time-out), 52 (poll failed), 53 (the connect
    // failed on the socket, a refusal included).
    virtual void on_socket_connect(int code, class_socket* socket) = 0;
    // Received bytes; data is valid only during the call.
    virtual void on_socket_receive(class_socket* socket, unsigned char* data, int size) = 0;
    // The connection was lost: 10 (poll failed), 20 (exception condition),
    // 30 (peer closed or receiving failed), 40 (sending failed).
    virtual void on_socket_close(int code, class_socket* socket) = 0;

protected:
    ~class_socket_callback() = default;
};
