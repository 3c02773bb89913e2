// class_global_web_data: the shared web data of the hall (exchange items and
// the other lists the web API serves).
//
// For now only the exchange reload is offered, and it loads nothing: each
// call is counted so that callers can be tested for asking.
//
// Thread safety: main thread only.
#pragma once

#include "engine/ref.h"

// Created on first use by get_share_global_web_data() and never freed.
class class_global_web_data : public engine::Ref {
public:
    // Asks for the exchange items to be loaded again.
    void request_exchange_data();

    // How many reloads were asked for since the last reset (tests).
    int exchange_requests() const { return exchange_requests_; }
    void reset_requests() { exchange_requests_ = 0; }

private:
    int exchange_requests_ = 0;
};

class_global_web_data* get_share_global_web_data();
