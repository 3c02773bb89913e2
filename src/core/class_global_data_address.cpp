// class_global_data: service addresses that arrive at run time (init reply,
// configuration, settings, tester panel) and their getters. Page addresses
// are expanded with make_url, which percent-encodes the values it fills in.
// The login-server address (table "lobby") lives with the settings store.
#include <random>

#include "core/class_global_data.h"
#include "core/class_tools.h"

// Build settings: the action server's host-name template (its "{ID}" becomes
// a number from 1 to 16; always set by src/cmake/action_host.cmake) and the
// fixed terms and policy pages of app 998.
#ifndef HALL_ACTION_HOST_TEMPLATE
#error "HALL_ACTION_HOST_TEMPLATE comes from src/cmake/action_host.cmake"
#endif
#ifndef HALL_APP998_TERMS_PAGE
#define HALL_APP998_TERMS_PAGE "https://www.gamehall.example/998/terms.html"
#endif
#ifndef HALL_APP998_POLICY_PAGE
#define HALL_APP998_POLICY_PAGE "https://www.gamehall.example/998/policy.html"
#endif

namespace {

constexpr int kFirstActionHost = 1;
constexpr int kLastActionHost = 16;
constexpr long long kDefaultActionPort = 9005;
constexpr int kFixedPagesApp = 998;
constexpr const char kActionAddressKey[] = "action_address";
constexpr const char kActionPortKey[] = "action_port";
constexpr const char kCustomerUrlKey[] = "customer_url";
constexpr const char kServerTermsUrlKey[] = "serverterms_url";

int random_action_host() {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(kFirstActionHost, kLastActionHost);
    return pick(generator);
}

}  // namespace

void class_global_data::get_action_address(std::string& host, int& port) {
    // The settings cache keeps the default of an absent key, so the host
    // chosen first stays the action host for the rest of the process.
    const std::string fallback =
        class_tools::string_replace_key_with_integer(HALL_ACTION_HOST_TEMPLATE, "{ID}", random_action_host());
    host = get_config_value(kActionAddressKey, fallback);
    port = static_cast<int>(get_config_value(kActionPortKey, kDefaultActionPort));
}

void class_global_data::set_action_address(const std::string& host, int port) {
    set_config_value(kActionAddressKey, host);
    set_config_value(kActionPortKey, static_cast<long long>(port));
}

std::string class_global_data::get_update_address() const {
    return update_address_v60.empty() ? update_address : update_address_v60;
}

std::string class_global_data::get_manualpay_address() const {
    return manualpay_address.empty() ? std::string() : make_url(manualpay_address);
}

std::string class_global_data::get_feedback_address() {
    if (!feedback_address.empty()) {
        return make_url(feedback_address);
    }
    const std::string stored = get_config_value(kCustomerUrlKey, std::string());
    return stored.empty() ? std::string() : make_url(stored);
}

std::string class_global_data::get_server_address() {
    if (get_app_id() == kFixedPagesApp) {
        return HALL_APP998_TERMS_PAGE;
    }
    if (!server_address_.empty()) {
        return make_url(server_address_);
    }
    const std::string stored = get_config_value(kServerTermsUrlKey, std::string());
    return stored.empty() ? std::string() : make_url(stored);
}

std::string class_global_data::get_policy_address() {
    if (get_app_id() == kFixedPagesApp) {
        return HALL_APP998_POLICY_PAGE;
    }
    if (!policy_address_.empty()) {
        return make_url(policy_address_);
    }
    const std::string stored = get_config_value(kServerTermsUrlKey, std::string());
    return stored.empty() ? std::string() : make_url(stored);
}
