// class_global_data: versions, rights and feature words.
//
// A feature is on only when the build (a local word per family, set once at
// start-up from the area, the channel and the app id) and the login server (a
// word per family, sent at each login) both have one of its bits.
#include "core/class_global_data.h"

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

bool both(uint32_t server, uint32_t local, uint32_t mask) {
    return (server & mask) != 0 && (local & mask) != 0;
}

}  // namespace

void class_global_data::set_local_module() {
    local_auth_ = kAuthBase;
    local_module_ = 0;
    local_module2_ = 0;
    local_payment_ = 0;
    const uint32_t module = app_id_ == kNoModule8000App ? kModuleApp998 : kModule;
    if (area_id_ == 1) {
        if (channel_id_ >= 0 && channel_id_ <= kLastTableChannel &&
            (kChannelSdkChannels & (1u << channel_id_)) != 0) {
            local_auth_ = kAuthChannelSdk;
        }
        local_module_ = module;
        local_module2_ = kModule2;
        if (channel_id_ >= kFirstTableChannel && channel_id_ <= kLastTableChannel) {
            local_payment_ = kPaymentTable[channel_id_ - kFirstTableChannel];
        } else {
            local_payment_ = kPaymentOther;
        }
    } else {
        local_module2_ = kModule2;
        local_module_ = module;
        local_payment_ = area_id_ == 2 ? kPaymentArea2 : kPaymentOtherArea;
    }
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

bool class_global_data::have_module(uint32_t mask) const { return both(server_module_, local_module_, mask); }
bool class_global_data::have_module2(uint32_t mask) const { return both(server_module2_, local_module2_, mask); }
bool class_global_data::have_module_auth(uint32_t mask) const { return both(server_auth_, local_auth_, mask); }
bool class_global_data::have_module_payment(uint32_t mask) const {
    return both(server_payment_, local_payment_, mask);
}
bool class_global_data::have_local_module(uint32_t mask) const { return (local_module_ & mask) != 0; }
bool class_global_data::have_local_module2(uint32_t mask) const { return (local_module2_ & mask) != 0; }
bool class_global_data::have_local_module_auth(uint32_t mask) const { return (local_auth_ & mask) != 0; }
bool class_global_data::have_local_module_payment(uint32_t mask) const { return (local_payment_ & mask) != 0; }

void class_global_data::set_server_words(uint32_t auth, uint32_t module, uint32_t module2, uint32_t payment) {
    server_auth_ = auth;
    server_module_ = module;
    server_module2_ = module2;
    server_payment_ = payment;
}
