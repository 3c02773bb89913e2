/*
 * Builds the tester's information pages as plain text, mostly one labelled value to a line. Each
 * page function reads the global data when it is called, fills line templates through text_line,
 * number_line or the replace functions, and returns the joined text, keeping nothing between
 * calls. The WeChat, Umeng and channel pages pass their keys and secrets through mask first, while
 * ids and the channel name are written in full.
 */
#include "features/tester/tester_pages.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/tester_build.h"

namespace {

constexpr size_t kShownTail = 4;  // characters a masked value keeps
const char* const kValueKey = "{VALUE}";
const char* const kClientAddressSetting = "ip";

class_global_data* g() { return get_share_global_data(); }

std::string text_line(const char* line, const std::string& value) {
    return class_tools::string_replace_key(line, kValueKey, value);
}

std::string number_line(const char* line, int value) {
    return class_tools::string_replace_key_with_integer(line, kValueKey, value);
}

// The words as the signed numbers the page writes.
int word(uint32_t value) { return static_cast<int>(value); }

// In UTF-8 the bytes after the first one of a character have the form 10xxxxxx. So 0xA5 gives 0x80
// and is a continuation, while 0xE5 gives 0xC0 and starts a character.
bool utf8_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

namespace tester_pages {

// Puts a star for each character except the last four, which stay readable. It counts characters
// and not bytes, so the cut never falls inside a multi-byte character. For "abcdefg" there are 7
// starts, 3 are hidden, and the result is "***defg".
std::string mask(const std::string& value) {
    // Start offsets of the characters.
    std::vector<size_t> starts;
    for (size_t i = 0; i < value.size(); ++i) {
        if (!utf8_continuation(static_cast<unsigned char>(value[i]))) starts.push_back(i);
    }
    // A value of four characters or fewer becomes all stars, since keeping four would show it
    // whole: "abcd" gives "****", and an empty value stays empty. The early return also keeps the
    // unsigned subtraction below from wrapping round.
    if (starts.size() <= kShownTail) return std::string(starts.size(), '*');
    const size_t hidden = starts.size() - kShownTail;
    // starts turns the character count into a byte offset. For "奖励动画ab" the starts are 0, 3, 6, 9,
    // 12 and 13; two characters are hidden, so the tail begins at byte 6 and the result is
    // "**动画ab".
    return std::string(hidden, '*') + value.substr(starts[hidden]);
}

std::string base_page() {
    class_global_data* global = g();
    // The long long default asks for a 64-bit value, which holds any unsigned 32-bit address
    // without turning negative. The cast further down keeps the low 32 bits for int2ip.
    const long long packed = global->get_config_value(kClientAddressSetting, 0LL);
    std::string page;
    page += number_line("APPID : {VALUE}\n", global->get_app_id());
    page += number_line("AREAID : {VALUE}\n", global->get_area_id());
    page += number_line("CHANNELID : {VALUE}\n", global->get_channel_id());
    page += text_line("KEYWORD : {VALUE}\n", global->get_keyword());
    page += text_line("MAC : {VALUE}\n", global->get_mac());
    page += text_line("IP : {VALUE}\n", class_tools::int2ip(static_cast<unsigned int>(packed)));
    page += number_line("VERSION : {VALUE}\n", global->get_version());
    page += number_line("MINVERSION : {VALUE}\n", word(global->get_min_version()));
    page += number_line("CURVERSION : {VALUE}\n", word(global->get_newest_version()));
    page += number_line("MAXVERSION : {VALUE}\n", global->get_review_version());
    page += class_tools::string_replace_key("ABI : {ABI}\n", "{ABI}", class_tools::get_phone_abi());
    // The checksum is that of the native library under the document path. The path and the name
    // are joined as they are, so the separator has to come from one of them.
    page += class_tools::string_replace_key(
        "ABIMD5 : {ABI}\n", "{ABI}",
        class_tools::file_md5(class_tools::get_document_path() + tester_build::native_library_name()));
    page += "QUZSO : 20220608\n";
    return page;
}

std::string url_page() {
    class_global_data* global = g();
    std::string page;
    page += text_line("UPDATE : {VALUE}\n", global->update_address);
    page += text_line("UPDATE60 : {VALUE}\n", global->update_address_v60);
    page += text_line("SHARE1 : {VALUE}\n", global->share_address);
    page += text_line("SHARE2 : {VALUE}\n", global->share_private_address);
    page += text_line("SERVER : {VALUE}\n", global->get_server_address());
    page += text_line("CUSTOMER : {VALUE}\n", global->feedback_address);
    return page;
}

std::string interface_page() {
    std::string page;
    for (const auto& entry : g()->url_map) {
        std::string line = class_tools::string_replace_key_with_integer("ID:{ID} URL:{URL}\n", "{ID}", entry.first);
        // The address goes in last, so a "{ID}" that happened to stand inside it would not be
        // replaced.
        page += class_tools::string_replace_key(line, "{URL}", entry.second);
    }
    return page;
}

std::string control_page() {
    class_global_data* global = g();
    std::string page;
    // word passes the 32 bits on as a signed number, so a value with its top bit set prints as
    // negative: 0xFFFFFFFF appears as -1 and 0x80000000 as -2147483648. The three groups on this
    // page list their four words in the same order, so matching rows can be compared.
    page += number_line("AUTH : {VALUE}\n", word(global->get_module_auth()));
    page += number_line("MODULE : {VALUE}\n", word(global->get_module()));
    page += number_line("MODULE2 : {VALUE}\n", word(global->get_module2()));
    page += number_line("PAYMENT : {VALUE}\n", word(global->get_module_payment()));
    page += "\n";
    page += number_line("LOCAL_AUTH : {VALUE}\n", word(global->get_local_module_auth_word()));
    page += number_line("LOCAL_MODULE : {VALUE}\n", word(global->get_local_module_word()));
    page += number_line("LOCAL_MODULE2 : {VALUE}\n", word(global->get_local_module2_word()));
    page += number_line("LOCAL_PAYMENT : {VALUE}\n", word(global->get_local_module_payment_word()));
    page += "\n";
    page += number_line("NET_AUTH : {VALUE}\n", word(global->get_server_module_auth_word()));
    page += number_line("NET_LMODULE : {VALUE}\n", word(global->get_server_module_word()));
    page += number_line("NET_LMODULE2 : {VALUE}\n", word(global->get_server_module2_word()));
    page += number_line("NET_LPAYMENT : {VALUE}\n", word(global->get_server_module_payment_word()));
    return page;
}

std::string version_page() {
    class_global_data* global = g();
    // Installed games first, then the rest; each pass in ascending id order.
    std::vector<std::pair<const struct_version_data*, int>> installed;
    std::vector<std::pair<const struct_version_data*, int>> missing;
    for (const auto& entry : global->game_versions) {
        // A local version of 0 stands for not installed. Such a game goes to the second list and
        // is printed with LVER:0. The lists keep pointers into game_versions, so the map must not
        // change before the page is built.
        const int local = global->get_local_game_version(entry.first);
        (local != 0 ? installed : missing).push_back({&entry.second, local});
    }
    std::string page;
    // Walks the two lists by address, which lets one loop body print both without copying them.
    for (const auto* pass : {&installed, &missing}) {
        for (const auto& game : *pass) {
            std::string line = "ID:{ID}  VER:{VERSION}  LVER:{LVERSION}  REMOVE:{REMOVE}\n";
            line = class_tools::string_replace_key_with_integer(line, "{ID}", game.first->id);
            line = class_tools::string_replace_key_with_integer(line, "{VERSION}", game.first->version);
            line = class_tools::string_replace_key_with_integer(line, "{LVERSION}", game.second);
            line = class_tools::string_replace_key_with_integer(line, "{REMOVE}", game.first->remove ? 1 : 0);
            page += line;
        }
    }
    return page;
}

std::string wechat_page() {
    // The data is copied once, so all lines of the page come from the same reading.
    const struct_wechat_data data = g()->get_wechat_data();
    return text_line("APPID : {VALUE}\n", data.app_id) + text_line("APPKEY : {VALUE}\n", mask(data.app_key)) +
           text_line("MCHID : {VALUE}\n", data.mch_id);
}

std::string umeng_page() {
    const struct_umeng_data data = g()->get_umeng_data();
    // The app key and the message secret are masked; the channel name between them is not.
    return text_line("APPKEY : {VALUE}\n", mask(data.app_key)) + text_line("CHANNEL : {VALUE}\n", data.channel) +
           text_line("SECRET : {VALUE}\n", mask(data.message_secret));
}

std::string channel_page() {
    const struct_channel_data data = g()->get_channel_data();
    // Both keys are masked, while the two ids beside them stay readable so that the account in use
    // can be recognised.
    return text_line("APPID : {VALUE}\n", data.app_id) + text_line("APPKEY : {VALUE}\n", mask(data.app_key)) +
           text_line("PAYID : {VALUE}\n", data.pay_id) + text_line("PAYKEY : {VALUE}\n", mask(data.pay_key));
}

}  // namespace tester_pages
