// class_global_data: the object itself, build parameters and identity.
#include "core/class_global_data.h"
#include "core/hall_number.h"

#include <rapidxml/rapidxml.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/config_records.h"
#include "core/feature_words.h"
#include "core/own_props.h"
#include "core/script_database.h"
#include "core/settings_store.h"
#include "engine/clock.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/script_engine.h"

namespace {

constexpr const char kConfigFile[] = "config.xml";
constexpr uint32_t kClientKind = 2;
// The keyword takes bytes 24 to 55 of the 56-byte record, which ends with it.
constexpr size_t kKeywordField = 32;

// Leading decimal digits with an optional sign (blanks before them skipped),
// as atoi reads them, clamped to 32 bits; 0 when there are none.
int32_t leading_int32(const char* text) { return hall_number::leading_int32(text != nullptr ? text : ""); }

// Writes the lowest byte first by shifting, so the layout does not depend on the host's byte
// order: 998 (0x3E6) becomes E6 03 00 00. The caller provides four writable bytes at p.
void put_u32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
    p[2] = static_cast<unsigned char>((v >> 16) & 0xFF);
    p[3] = static_cast<unsigned char>((v >> 24) & 0xFF);
}

// Display names of the maker's apps by app id.
struct app_name_entry {
    int32_t app_id;
    const char* name;
};
constexpr app_name_entry kAppNames[] = {
    {107, "游戏大厅"},
    {998, "游戏大厅审核版"},
};

}  // namespace

// Members are built in declaration order, not in the order of this list. props_ and records_ are
// declared first, so they exist when the references bind to their contents. Neither pointer may be
// given another object later, or the references would dangle.
class_global_data::class_global_data()
    : props_(std::make_unique<own_props>()),
      records_(std::make_unique<config_records>()),
      prop_map(props_->entries()),
      game_versions(records_->common.game_versions),
      settings_(std::make_unique<settings_store>()),
      script_sql_(std::make_unique<script_database>()),
      words_(std::make_unique<feature_words>()),
      common_messages(records_->common.common_messages),
      local_messages(records_->package.local_messages),
      manualpay_address(records_->common.manualpay_address),
      feedback_address(records_->common.feedback_address),
      share_private_address(records_->common.share_private_address),
      recharge_address(records_->common.recharge_address),
      push_services(records_->common.push_services),
      share_list(records_->common.share_list),
      prop_describes(records_->common.prop_describes),
      product_configs(records_->common.product_configs),
      prop_products(records_->common.prop_products),
      url_map(records_->common.url_map),
      broken_guides(records_->common.broken_guides),
      status_describes(records_->common.status_describes),
      noble_table(records_->common.noble_table),
      game_items(records_->package.game_items),
      update_address(records_->package.update_address),
      update_address_v60(records_->package.update_address_v60),
      share_address(records_->package.share_address),
      update_hint(records_->package.update_hint),
      products(records_->package.products),
      game_list(records_->gamelist.game_list),
      room_list(records_->gamelist.room_list),
      route_list(records_->gamelist.route_list),
      friendsite_list(records_->gamelist.friendsite_list),
      node_list(records_->gamelist.node_list),
      guide_list(records_->gamelist.guide_list) {}

config_records& class_global_data::records() { return *records_; }
const config_records& class_global_data::records() const { return *records_; }
own_props& class_global_data::props() { return *props_; }
const own_props& class_global_data::props() const { return *props_; }

// The instance lives as long as the process; when it does go, it takes the
// database and the engine's script engine (whose scripts read it) with it.
class_global_data::~class_global_data() {
    settings_->close();
    script_sql_->close();
    engine::ScriptEngineManager::getInstance()->removeScriptEngine();
}

namespace {
// The user object of the main layer: the layer releases it when it is
// destroyed, and it forgets the layer then.
class main_layer_watch : public engine::Ref {
public:
    // The layer is kept as a bare address for comparison and is never dereferenced, because it is
    // already being destroyed when the watch uses it.
    explicit main_layer_watch(const engine::Node* layer) : layer_(layer) {}
    // forget_main_layer() clears the pointer only if it still equals this layer, so an old layer
    // that dies after a new one was set leaves the new one in place.
    ~main_layer_watch() override { get_share_global_data()->forget_main_layer(layer_); }

private:
    const engine::Node* layer_;
};
}  // namespace

void class_global_data::set_main_layer(engine::Node* layer) {
    // Assigned before the early return, so null clears the main layer and a layer with its own
    // user object is still recorded. Setting the same layer again finds the first watch there and
    // adds no second one.
    main_layer_ = layer;
    if (layer == nullptr || layer->getUserObject() != nullptr) return;
    auto* watch = new main_layer_watch(layer);
    layer->setUserObject(watch);
    // Gives up the creation reference. The layer's reference is then the last one, which ties the
    // watch's destructor to the end of the layer.
    watch->release();
}

class_global_data* get_share_global_data() {
    // Held through a pointer that is not deleted, so the destructor does not run at process exit.
    // This only constructs the object; init() is a separate call.
    static class_global_data* instance = new class_global_data();
    return instance;
}

bool class_global_data::init() {
    // The database comes first because the stored settings are read from it further down.
    init_sql();

    std::vector<uint8_t> bytes;
    // A missing or malformed file is only logged; start-up goes on and init() still returns true.
    if (engine::FileUtils::getInstance()->readData(kConfigFile, bytes)) {
        std::string text(bytes.begin(), bytes.end());
        if (!load_build_parameters(text)) {
            engine::logWithPrefix("config.xml is not well-formed; build parameters keep their defaults");
        }
    } else {
        engine::logWithPrefix("config.xml not found; build parameters keep their defaults");
    }

    apply_beta_marker();
    read_setting_data();
    logon_award = struct_award_data();
    // Has to follow the parsing of config.xml, since the local words depend on the channel and app
    // id read there.
    set_local_module();
    return true;
}

// Parsing finishes before the first field is assigned, so a false return leaves the parameters
// untouched. On success, keys absent from the text keep their former values, unknown names are
// ignored, and the last of several equal names wins.
bool class_global_data::load_build_parameters(const std::string& text) {
    // A zero-terminated copy that starts at the first "<", so that a byte
    // order mark or blank lines in front do no harm. rapidxml parses in place.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    const char* start = std::strchr(buffer.data(), '<');
    // Also the way out for an empty text, whose buffer holds just the terminator.
    if (start == nullptr) {
        return false;
    }
    // With a three-byte byte order mark in front, the offset is 3.
    const size_t offset = static_cast<size_t>(start - buffer.data());

    rapidxml::xml_document<char> doc;
    try {
        // The nodes point into buffer instead of owning their strings, so buffer must stay alive
        // and must not be resized while doc is in use.
        doc.parse<0>(buffer.data() + offset);
    } catch (const rapidxml::parse_error&) {
        return false;
    }
    rapidxml::xml_node<char>* root = doc.first_node();
    // Happens when the markup holds no element, for example only an XML declaration or a comment,
    // as these flags create no nodes for them.
    if (root == nullptr) {
        return false;
    }
    // Only direct children of the root are looked at, and the root's own name is not checked.
    for (rapidxml::xml_node<char>* n = root->first_node(); n != nullptr; n = n->next_sibling()) {
        if (n->type() != rapidxml::node_element || std::strcmp(n->name(), "config") != 0) {
            continue;
        }
        rapidxml::xml_attribute<char>* name_attr = n->first_attribute("name");
        rapidxml::xml_attribute<char>* value_attr = n->first_attribute("value");
        if (name_attr == nullptr || value_attr == nullptr) {
            continue;
        }
        const std::string name = name_attr->value();
        const char* value = value_attr->value();

        // Numeric values go through leading_int32: "12abc" gives 12, and a value without leading
        // digits sets the field to 0 instead of keeping the default.
        if (name == "gameid") app_id_ = leading_int32(value);
        else if (name == "keyword") keyword_ = value;
        else if (name == "version") version_ = leading_int32(value);
        else if (name == "channelid") channel_id_ = leading_int32(value);
        else if (name == "packageid") package_id_ = leading_int32(value);
        else if (name == "packagename") package_name_ = value;
        else if (name == "umeng_appkey") umeng_data_.app_key = value;
        else if (name == "umeng_channel") umeng_data_.channel = value;
        else if (name == "umeng_message_secret") umeng_data_.message_secret = value;
        else if (name == "wechat_appid") wechat_data_.app_id = value;
        else if (name == "wechat_mchid") wechat_data_.mch_id = value;
        else if (name == "wechat_appkey") wechat_data_.app_key = value;
        else if (name == "wechat_links") wechat_data_.links = value;
        else if (name == "channel_app_id") channel_data_.app_id = value;
        else if (name == "channel_app_key") channel_data_.app_key = value;
        else if (name == "channel_pay_id") channel_data_.pay_id = value;
        else if (name == "channel_pay_key") channel_data_.pay_key = value;
    }
    return true;
}

int class_global_data::get_version() const {
    // Any nonzero override wins, even a negative one, and it also reaches the base-information
    // records through this method.
    return beta_version != 0 ? beta_version : version_;
}

std::string class_global_data::get_app_name() const {
    for (const app_name_entry& e : kAppNames) {
        if (e.app_id == app_id_) {
            return e.name;
        }
    }
    // An app id outside the table yields an empty name.
    return std::string();
}

struct_base_info class_global_data::get_base_info() const {
    struct_base_info r{};
    put_u32(&r[0], kClientKind);
    // The casts keep the bit pattern of negative values: -1 is written as FF FF FF FF.
    put_u32(&r[4], static_cast<uint32_t>(area_id_));
    put_u32(&r[8], static_cast<uint32_t>(channel_id_));
    put_u32(&r[12], static_cast<uint32_t>(app_id_));
    put_u32(&r[16], static_cast<uint32_t>(get_version()));
    return r;
}

struct_base_info2 class_global_data::get_base_info2() const {
    struct_base_info2 r{};
    const struct_base_info head = get_base_info();
    // Copying the finished short record keeps the first 20 bytes of both records identical.
    std::memcpy(r.data(), head.data(), head.size());
    put_u32(&r[20], static_cast<uint32_t>(package_id_));
    // The keyword field keeps room for its terminating zero: a longer keyword
    // is cut to 31 bytes.
    const size_t n = std::min(keyword_.size(), kKeywordField - 1);
    std::memcpy(&r[24], keyword_.data(), n);
    return r;
}

void class_global_data::backup_search_path() {
    // Each backup replaces the previous one, so only the latest can be restored.
    search_paths_.clear();
    // path is a copy, so turning backslashes into slashes changes the saved list and not the
    // engine's own.
    for (std::string path : engine::FileUtils::getInstance()->getSearchPaths()) {
        for (char& c : path) {
            if (c == '\\') c = '/';
        }
        search_paths_.push_back(path);
    }
}

void class_global_data::restore_search_path() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Paths added since the backup are dropped here, then the saved ones go back in their original
    // order. Without an earlier backup there is nothing to add back.
    files->removeAllSearchPaths();
    for (const std::string& path : search_paths_) {
        files->addSearchPath(path);
    }
}

int64_t class_global_data::get_server_time() const {
    // Unsigned 32-bit seconds, worked out in 32-bit arithmetic as the
    // servers' clocks are: a server time past 2^31 stays positive and the
    // sum wraps instead of going negative.
    const uint32_t device_now = static_cast<uint32_t>(engine::Clock::instance().epochSeconds());
    // With 1000 on the device and 5000 on the server at login, a device clock of 1060 gives 5060.
    // If the device clock is set back to 990, the difference wraps and the sum still comes to
    // 4990. Before set_server_time() both stored values are 0 and the result is the device time.
    const uint32_t seconds = device_now - static_cast<uint32_t>(device_time_at_login_) +
                             static_cast<uint32_t>(server_time_at_login_);
    return static_cast<int64_t>(seconds);
}

void class_global_data::set_server_time(int32_t server_time) {
    server_time_at_login_ = server_time;
    // Taken together with the server value, since get_server_time() relies on both belonging to
    // the same moment.
    device_time_at_login_ = static_cast<int32_t>(engine::Clock::instance().epochSeconds());
}

int class_global_data::get_newest_game_version(int game_id) const {
    // find() is used because operator[] would insert an empty record for an unknown game, even
    // from this const method, as game_versions is a reference.
    auto it = game_versions.find(game_id);
    return it == game_versions.end() ? 0 : it->second.version;
}
