// hall_settings: the settings outside input may not touch.
//
// Task commands ("setconfig") and game scripts (set_config_value) store
// settings by a key they choose. The keys below decide consent, real name,
// the page and service addresses (which also decide what counts as an own
// host), the log host, the login server, the action server, the login
// mode, the first start, the partner package, the device identity, the own
// mini programs and the stored accounts: neither may write them. Scripts
// may not read the secret ones either (get_config_value gives its default).
//
// Thread safety: constant data, any thread.
#pragma once

#include <string>

#include "core/hall_own.h"

namespace hall_settings {

inline constexpr const char* kReservedSettings[] = {
    "agreement",
    "policy_version",
    "hwrealname",
    "customer_url",
    "serverterms_url",
    "ip",
    "action_address",
    "action_port",
    "bool_channel_login",
    "qnFirstStartTime",
    "partner_packagename",
    "qn_accountlist",
    "qnudid",
    hall_own::kOwnProgramsKey,
};

// Settings that hold the stored accounts (passwords sealed, but not for a
// script to carry off).
inline constexpr const char* kSecretSettings[] = {"qn_accountlist"};

inline bool is_reserved_setting(const std::string& key) {
    for (const char* reserved : kReservedSettings) {
        if (key == reserved) return true;
    }
    return false;
}

inline bool is_secret_setting(const std::string& key) {
    for (const char* secret : kSecretSettings) {
        if (key == secret) return true;
    }
    return false;
}

}  // namespace hall_settings
