// class_global_data: versions, rights and feature words (the words
// themselves are feature_words, feature_words.h).
//
// A feature is on only when the build (a local word per family, set once at
// start-up from the area, the channel and the app id) and the login server (a
// word per family, sent at each login) both have one of its bits.
#include "core/class_global_data.h"
#include "core/feature_words.h"

namespace {

constexpr uint32_t kAuthBase = 0x0F;
constexpr uint32_t kAuthChannelSdk = 0x1F;
// Bit n set: channel n (up to 27) logs in through its channel SDK.
constexpr uint32_t kChannelSdkChannels = 0x0BCFA798;
constexpr int kLastTableChannel = 27;
constexpr int kFirstTableChannel = 3;
constexpr int kNoModule8000App = 998;
constexpr uint32_t kModuleApp998 = 0x38F73D27;
constexpr uint32_t kModule = 0x38F7BD27;
constexpr uint32_t kModule2 = 0x00FFFFFF;
constexpr uint32_t kPaymentOther = 0x0033020A;
constexpr uint32_t kPaymentArea2 = 0x10440008;
constexpr uint32_t kPaymentOtherArea = 0x00000008;
constexpr int kUnreviewedVersion = 999;

// Payment words of area 1 for channels 3 to 27, in channel order.
constexpr uint32_t kPaymentTable[kLastTableChannel - kFirstTableChannel + 1] = {
    0x1077020A, 0x1077020A, 0x0033020A, 0x0033020A, 0x1077020A, 0x1077020A, 0x1077020A,
    0x1077020A, 0x0033020A, 0x0033020A, 0x1077020A, 0x0033020A, 0x1077020A, 0x1077020A,
    0x1077020A, 0x1077020A, 0x1077020A, 0x0033020A, 0x0033020A, 0x1077020A, 0x1077020A,
    0x1077020A, 0x1077020A, 0x0033020A, 0x1077020A,
};

}  // namespace

void feature_words::set_local_from_build(int32_t area_id, int32_t channel_id, int32_t app_id) {
    local[auth] = kAuthBase;
    local[module] = 0;
    local[module2] = 0;
    local[payment] = 0;
    const uint32_t build_module = app_id == kNoModule8000App ? kModuleApp998 : kModule;
    if (area_id == 1) {
        if (channel_id >= 0 && channel_id <= kLastTableChannel && (kChannelSdkChannels & (1u << channel_id)) != 0) {
            local[auth] = kAuthChannelSdk;
        }
        local[module] = build_module;
        local[module2] = kModule2;
        if (channel_id >= kFirstTableChannel && channel_id <= kLastTableChannel) {
            local[payment] = kPaymentTable[channel_id - kFirstTableChannel];
        } else {
            local[payment] = kPaymentOther;
        }
    } else {
        local[module2] = kModule2;
        local[module] = build_module;
        local[payment] = area_id == 2 ? kPaymentArea2 : kPaymentOtherArea;
    }
}

void class_global_data::set_local_module() {
    words_->set_local_from_build(area_id_, channel_id_, app_id_);
}

bool class_global_data::is_old_version() const {
    return static_cast<int64_t>(get_version()) < static_cast<int64_t>(min_version_);
}

bool class_global_data::is_newest_version() const {
    return static_cast<int64_t>(get_version()) >= static_cast<int64_t>(newest_version_);
}

bool class_global_data::is_checking_version() const {
    const int version = get_version();
    if (version == kUnreviewedVersion) {
        return false;
    }
    return version > review_version_;
}

void class_global_data::set_versions(uint32_t minimum, uint32_t newest, int32_t review) {
    min_version_ = minimum;
    newest_version_ = newest;
    review_version_ = review;
}

void class_global_data::add_user_right(uint32_t bits) {
    self_user_data.user_right |= bits;
}

// Clears the bits. (An exclusive or would grant a right the user did not hold
// whenever a caller removes a bit that is already clear.)
void class_global_data::remove_user_right(uint32_t bits) {
    self_user_data.user_right &= ~bits;
}

bool class_global_data::select_user_right(uint32_t bits) const {
    return (self_user_data.user_right & bits) != 0;
}

void class_global_data::add_master_right(uint32_t bits) {
    self_user_data.master_right |= bits;
}

void class_global_data::remove_master_right(uint32_t bits) {
    self_user_data.master_right &= ~bits;
}

bool class_global_data::select_master_right(uint32_t bits) const {
    return (self_user_data.master_right & bits) != 0;
}

bool class_global_data::have_module(uint32_t mask) const { return words_->have(feature_words::module, mask); }
bool class_global_data::have_module2(uint32_t mask) const { return words_->have(feature_words::module2, mask); }
bool class_global_data::have_module_auth(uint32_t mask) const { return words_->have(feature_words::auth, mask); }
bool class_global_data::have_module_payment(uint32_t mask) const {
    return words_->have(feature_words::payment, mask);
}
bool class_global_data::have_local_module(uint32_t mask) const { return words_->have_local(feature_words::module, mask); }
bool class_global_data::have_local_module2(uint32_t mask) const {
    return words_->have_local(feature_words::module2, mask);
}
bool class_global_data::have_local_module_auth(uint32_t mask) const {
    return words_->have_local(feature_words::auth, mask);
}
bool class_global_data::have_local_module_payment(uint32_t mask) const {
    return words_->have_local(feature_words::payment, mask);
}

void class_global_data::set_server_words(uint32_t auth, uint32_t module, uint32_t module2, uint32_t payment) {
    words_->server[feature_words::auth] = auth;
    words_->server[feature_words::module] = module;
    words_->server[feature_words::module2] = module2;
    words_->server[feature_words::payment] = payment;
}

uint32_t class_global_data::get_module() const { return words_->effective(feature_words::module); }
uint32_t class_global_data::get_module2() const { return words_->effective(feature_words::module2); }
uint32_t class_global_data::get_module_auth() const { return words_->effective(feature_words::auth); }
uint32_t class_global_data::get_module_payment() const { return words_->effective(feature_words::payment); }
void class_global_data::set_server_module_auth(uint32_t word) { words_->server[feature_words::auth] = word; }
void class_global_data::set_server_module(uint32_t word) { words_->server[feature_words::module] = word; }
void class_global_data::set_server_module2(uint32_t word) { words_->server[feature_words::module2] = word; }
void class_global_data::set_server_module_payment(uint32_t word) { words_->server[feature_words::payment] = word; }
uint32_t class_global_data::get_local_module_auth_word() const { return words_->local[feature_words::auth]; }
uint32_t class_global_data::get_local_module_word() const { return words_->local[feature_words::module]; }
uint32_t class_global_data::get_local_module2_word() const { return words_->local[feature_words::module2]; }
uint32_t class_global_data::get_local_module_payment_word() const { return words_->local[feature_words::payment]; }
uint32_t class_global_data::get_server_module_auth_word() const { return words_->server[feature_words::auth]; }
uint32_t class_global_data::get_server_module_word() const { return words_->server[feature_words::module]; }
uint32_t class_global_data::get_server_module2_word() const { return words_->server[feature_words::module2]; }
uint32_t class_global_data::get_server_module_payment_word() const { return words_->server[feature_words::payment]; }
