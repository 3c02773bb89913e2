// packet_receiver: cuts a received byte stream into packets and deciphers
// them, for the client's packet layer and for the server side alike.
//
// Bytes arrive in chunks of any size. The receiver keeps those not yet cut in
// a fixed buffer that starts with the next packet's header; each whole packet
// (layout in net/packet_format.h) is copied into a work buffer, deciphered
// with the connection's cipher and handed to the caller. A bad header (size
// below 8 or above 2048, kind byte not 'D') or a failed check ends the
// stream: the caller closes the connection and drops what is left.
//
// Thread safety: an object belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "net/packet_cipher.h"
#include "net/packet_format.h"

namespace net {

class packet_receiver {
public:
    // A partial packet (at most 2047 bytes) plus a chunk of the TCP client
    // (at most 8192) always fit.
    static constexpr int kBufferSize = 40960;

    enum class result {
        ok,              // every whole packet was handed over; a partial one waits
        protocol_error,  // bad header, failed check, or a chunk that does not fit
        stopped,         // the handler asked to stop; nothing of the buffer was touched after it
    };

    explicit packet_receiver(packet_cipher& cipher) : cipher_(cipher), buffer_(kBufferSize, 0) {}

    // Empties (and zeroes) the buffer.
    void reset() {
        std::memset(buffer_.data(), 0, buffer_.size());
        fill_ = 0;
    }
    // Drops the buffered bytes.
    void clear() { fill_ = 0; }
    int fill() const { return fill_; }
    // Why the last feed gave protocol_error (a fixed text; empty before).
    const char* error() const { return error_; }

    // Appends size bytes and hands every whole packet, in order, to
    // on_packet(int main, int sub, uint8_t* body, int body_size) -> bool;
    // the body is valid only during the call. A handler that returns false
    // (it closed or restarted the connection) stops the loop at once.
    template <class Handler>
    result feed(const uint8_t* data, int size, Handler&& on_packet) {
        if (size < 0 || (size > 0 && data == nullptr) || size > kBufferSize - fill_) {
            error_ = "received bytes do not fit the receive buffer";
            return result::protocol_error;
        }
        if (size > 0) std::memcpy(buffer_.data() + fill_, data, static_cast<size_t>(size));
        fill_ += size;

        int consumed = 0;
        while (fill_ - consumed >= kPacketHeaderSize) {
            int packet_size = 0;
            frame_status status = check_frame(buffer_.data() + consumed, static_cast<size_t>(fill_ - consumed),
                                              packet_size);
            if (status == frame_status::bad) {
                error_ = "bad packet header (size outside 8..2048 or kind byte not 'D')";
                return result::protocol_error;
            }
            if (status == frame_status::need_more) break;

            std::memcpy(work_, buffer_.data() + consumed, static_cast<size_t>(packet_size));
            consumed += packet_size;
            int plain = cipher_.decrypt(work_, packet_size);
            if (plain < 0) {
                error_ = "packet fails its check byte";
                return result::protocol_error;
            }
            int main_cmd = 0;
            int sub_cmd = 0;
            read_commands(work_, main_cmd, sub_cmd);
            if (!on_packet(main_cmd, sub_cmd, work_ + kPacketHeaderSize, plain - kPacketHeaderSize)) {
                return result::stopped;
            }
        }
        // Whole packets leave the front together, once per chunk.
        if (consumed > 0) {
            fill_ -= consumed;
            std::memmove(buffer_.data(), buffer_.data() + consumed, static_cast<size_t>(fill_));
        }
        return result::ok;
    }

private:
    packet_cipher& cipher_;
    std::vector<uint8_t> buffer_;
    int fill_ = 0;
    const char* error_ = "";
    uint8_t work_[kPacketMaxSize];
};

}  // namespace net
