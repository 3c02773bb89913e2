// class_tools: the platform bridge's start-up, scene reset, per-tick step and
// device queries.
//
// On a phone the host application answers through the Java bridge. Until the
// bridge is wired the host has no device id, takes no data and sends no
// results, so these keep the bridge's lifecycle and answer as a host without
// those facilities would.
#include "core/class_tools.h"
#include "core/tools_platform_calls.h"

void class_tools::init() {}

void class_tools::reset() {}

void class_tools::destroy() {}

void class_tools::on_update() {}

std::string class_tools::get_mac() {
    ++hall_platform::calls().get_mac_calls;
    return hall_platform::calls().device_id;
}

void class_tools::send_data_to_android(std::string kind, std::string data) {
    hall_platform::bridge_calls& record = hall_platform::calls();
    ++record.send_calls;
    record.last_kind = std::move(kind);
    record.last_data = std::move(data);
}
