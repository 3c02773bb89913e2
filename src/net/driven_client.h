// Internal to the server clients (action, push, room, login, auxiliary): the
// making of a process-wide client.
//
// Thread safety: main thread only.
#pragma once

#include "core/class_global_data.h"

namespace net {

// A new client whose update the periodic driver calls at step, through the
// client's own process-wide accessor Get (so the hook needs no capture). The
// caller keeps the client for the life of the process and never frees it.
template <typename Client, Client* (*Get)()>
Client* new_driven_client(class_global_data::driver_step step) {
    Client* client = new Client();
    class_global_data::set_driver_hook(step, [](float) { Get()->update(); });
    return client;
}

}  // namespace net
