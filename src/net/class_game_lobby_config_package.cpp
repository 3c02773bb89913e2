// The package configuration: "{KINDID}.json" of "1.zip", the document of the
// running app. Adds messages, sets the game-item groups and, from the section
// of the build's keyword that matches area, channel and package, the update
// and share addresses, the update hint, the shop products and the local
// messages.
//
// Section choice under the keyword's object, first match wins:
//   "<area>_<channel>_<package>"  (only when the package id is not 0)
//   "<area>_<channel>"
//   "<area>"
// A member of one of these names that is not an object is no section.
// With no keyword object or no matching section the section's sets keep what
// the previous parse gave them.
#include <json/value.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/config_records.h"
#include "core/hall_json.h"
#include "net/lobby_config_archive.h"
#include "net/lobby_config_documents.h"
#include "net/lobby_config_parsers.h"
#include "net/lobby_config_reading.h"

namespace lobby_config {

namespace {

constexpr const char* kPackageArchive = "1.zip";
constexpr const char* kPackageEntryTemplate = "{KINDID}.json";

// Product codes of the lists whose code is derived from the price.
constexpr long long kGoldCodeBase = 1000;
constexpr long long kIngotCodeBase = 2000;
constexpr long long kFirstPurchaseCodeBase = 3000;

constexpr int32_t kProductGold = 1;
constexpr int32_t kProductIngot = 2;
constexpr int32_t kProductPack = 3;
constexpr int32_t kProductMonthCard = 4;

// How one product list of a section is read.
struct product_list {
    const char* key;
    int32_t type;
    long long code_base;      // id = price + code_base; 0: id is "iid"
    const char* amount_key;   // null: amount stays 0
    bool exhibition;
};

constexpr product_list kProductLists[] = {
    {"products", kProductGold, kGoldCodeBase, "gold", false},
    {"products_ingot", kProductIngot, kIngotCodeBase, "ingot", false},
    {"monthly_card", kProductMonthCard, 0, "totalgold", true},
    {"first_produces", kProductPack, kFirstPurchaseCodeBase, nullptr, false},
    {"products_package", kProductPack, 0, nullptr, false},
};

std::vector<struct_game_item> read_game_items(const Json::Value& object) {
    std::vector<struct_game_item> items;
    hall_json::for_each_object(object, "game", [&](const Json::Value& o) {
        struct_game_item item;
        item.id = hall_json::read_int(o, "id");
        item.list = hall_json::read_int_list(o, "list");
        items.push_back(item);
    });
    return items;
}

std::vector<struct_product_data> read_products(const Json::Value& section) {
    std::vector<struct_product_data> products;
    for (const product_list& list : kProductLists) {
        hall_json::for_each_object(section, list.key, [&](const Json::Value& o) {
            struct_product_data p;
            p.alias = hall_json::read_text(o, "id");
            p.name = hall_json::read_gbk_text(o, "name");
            p.desc = hall_json::read_gbk_text(o, "desc");
            p.price = hall_json::read_int(o, "price");
            p.type = list.type;
            p.id = list.code_base != 0 ? class_tools::number_to_string(p.price + list.code_base, 0)
                                       : hall_json::read_text(o, "iid");
            if (list.amount_key != nullptr) p.amount = hall_json::read_int(o, list.amount_key);
            if (list.exhibition) p.exhibition = hall_json::read_gbk_text(o, "exhibition");
            products.push_back(p);
        });
    }
    return products;
}

// The member name of the holder when it is a section object; a member of
// another type is no section, so the choice goes on to the next name.
const Json::Value* section_member(const Json::Value& holder, const char* name) {
    const Json::Value* s = hall_json::member(holder, name);
    return s != nullptr && s->isObject() ? s : nullptr;
}

// The section of this build under the keyword's object, or null.
const Json::Value* choose_section(const Json::Value& holder, int area, int channel, int package) {
    char name[48];
    if (package != 0) {
        std::snprintf(name, sizeof name, "%d_%d_%d", area, channel, package);
        if (const Json::Value* s = section_member(holder, name)) return s;
    }
    std::snprintf(name, sizeof name, "%d_%d", area, channel);
    if (const Json::Value* s = section_member(holder, name)) return s;
    std::snprintf(name, sizeof name, "%d", area);
    return section_member(holder, name);
}

}  // namespace

bool apply_package_document(const std::string& text) {
    return apply_document(text, [](const Json::Value& root) {
        class_global_data* g = get_share_global_data();

        // Everything is read first and put in place at the end. A document
        // without the build's section changes only the messages and groups,
        // so the part starts as a copy of the one in place.
        std::map<int32_t, std::string> messages = g->common_messages;
        read_messages(root, "message_v50", messages);
        struct_package_records part = g->records().package;
        part.game_items = read_game_items(root);

        const Json::Value* holder = hall_json::member(root, g->get_keyword().c_str());
        const Json::Value* section =
            holder != nullptr ? choose_section(*holder, g->get_area_id(), g->get_channel_id(), g->get_package_id())
                              : nullptr;
        if (section != nullptr) {
            // The section's groups replace the root's only when it has a list
            // of its own; "game" of another type reads as absent.
            const Json::Value* section_games = hall_json::member(*section, "game");
            if (section_games != nullptr && section_games->isArray()) part.game_items = read_game_items(*section);
            part.update_address = hall_json::read_text(*section, "updateurl");
            part.update_address_v60 = hall_json::read_text(*section, "updateurl_v60");
            part.share_address = hall_json::read_text(*section, "shareurl");
            part.update_hint = hall_json::read_gbk_text(*section, "updatehint");
            part.products = read_products(*section);
            part.local_messages.clear();
            read_messages(*section, "message", part.local_messages);
        }

        // The document's "message_v50" entries join the common messages.
        g->common_messages = std::move(messages);
        g->records().package = std::move(part);
    });
}

bool parse_package_data() {
    const std::string entry = get_share_global_data()->make_url(kPackageEntryTemplate);
    return apply_zip_entry(kPackageArchive, entry, apply_package_document);
}

}  // namespace lobby_config
