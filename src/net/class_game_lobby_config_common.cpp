// The common configuration: "1.json" of "0.zip". Rebuilds the hall-wide
// record sets of class_global_data: message texts, newest game versions, the
// four service texts, push servers, share entries, prop descriptions,
// discount packs, prop-shop products, URL templates, bankruptcy guides,
// timed-right descriptions and the noble table.
//
// Display texts arrive in GBK and are stored as UTF-8; URL templates, hosts
// and the discount packs' texts are stored byte for byte.
#include <json/value.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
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

// Turns the text of the common JSON document into one struct_common_records and puts it in place
// of the set in class_global_data. parse_common_data names the archive and entry and hands
// apply_common_document over as the callback for the entry's text. That function has read_common
// fill a local record set from the parsed root, then moves the finished set into the shared
// records in one assignment. Readers of the shared records therefore never meet a set that
// read_common has only half filled. Sections stored in maps keep one record per key, while
// sections stored in lists keep file order and repeated ids.
constexpr const char* kCommonArchive = "0.zip";
constexpr const char* kCommonEntry = "1.json";

// Props whose "use" flag the client fixes whatever the file says.
constexpr int32_t kPropNeverUsable = 1020;
constexpr int32_t kPropAlwaysUsable = 1031;
// Timed-right ids up to this value are given by their prop id in the file.
constexpr int32_t kLargestPropRightId = 199999;
// Added to a timed-right id only when it does not exceed kLargestPropRightId; larger ids are
// stored as the file gives them.
constexpr int32_t kRightIdOffset = 100000;

// A map of {"id", "cnt"} pairs; a repeated id keeps the last count.
void read_counts(const Json::Value& object, const char* key, std::map<int32_t, int32_t>& out) {
    hall_json::for_each_object(object, key, [&](const Json::Value& o) {
        // Counts of a repeated id are not summed: id 5 with cnt 2 followed by id 5 with cnt 3
        // leaves 3.
        out[hall_json::read_int(o, "id")] = hall_json::read_int(o, "cnt");
    });
}

// Expects a freshly constructed record set. The list sections are appended with push_back and the
// maps are not cleared, so a second run over the same set would double the lists and keep map
// entries the new document no longer has.
void read_common(const Json::Value& root, struct_common_records& s) {
    read_messages(root, "message_v40", s.common_messages);
    // Read second, so "message_v50" wins over "message_v40" for the same id.
    read_messages(root, "message_v50", s.common_messages);

    hall_json::for_each_object(root, "game_version", [&](const Json::Value& o) {
        struct_version_data v;
        v.id = hall_json::read_int(o, "id");
        v.version = hall_json::read_int(o, "version");
        v.desc = hall_json::read_gbk_text(o, "desc");
        v.script = hall_json::read_bool(o, "script");
        v.remove = hall_json::read_bool(o, "remove");
        v.name = hall_json::read_gbk_text(o, "name");
        // Keyed by id, so a later entry with the same id replaces the whole earlier record, not
        // single fields.
        s.game_versions[v.id] = v;
    });

    s.manualpay_address = hall_json::read_text(root, "manualpayurl");
    s.feedback_address = hall_json::read_text(root, "feedbackurl");
    s.share_private_address = hall_json::read_text(root, "private_shareurl");
    s.recharge_address = hall_json::read_text(root, "recharge");

    hall_json::for_each_object(root, "pushservices", [&](const Json::Value& o) {
        struct_pushservices_data p;
        p.address = hall_json::read_text(o, "address");
        p.port = hall_json::read_int(o, "port");
        // Appended without a check for duplicates, so the servers stay in the order of the
        // document.
        s.push_services.push_back(p);
    });

    hall_json::for_each_object(root, "sharedata", [&](const Json::Value& o) {
        struct_share_data d;
        d.id = hall_json::read_int(o, "id");
        d.title = hall_json::read_gbk_text(o, "title");
        d.message = hall_json::read_gbk_text(o, "message");
        d.username = hall_json::read_gbk_text(o, "username");
        d.path = hall_json::read_gbk_text(o, "path");
        d.kind = hall_json::read_int(o, "kind");
        s.share_list.push_back(d);
    });

    hall_json::for_each_object(root, "prop_data", [&](const Json::Value& o) {
        struct_prop_describe p;
        p.id = hall_json::read_int(o, "id");
        p.type = hall_json::read_int(o, "type");
        p.name = hall_json::read_gbk_text(o, "name");
        p.desc = hall_json::read_gbk_text(o, "desc");
        p.sale = hall_json::read_bool(o, "sale");
        p.use = hall_json::read_bool(o, "use");
        // Both overrides must follow the read of "use" and precede the store into the map, which
        // takes a copy of p as it is then.
        if (p.id == kPropNeverUsable) p.use = false;
        if (p.id == kPropAlwaysUsable) p.use = true;
        // Read as unsigned because a mask with its highest bit set, 2147483648 or more, does not
        // fit a signed 32-bit integer.
        p.mask = hall_json::read_uint(o, "mask");
        s.prop_describes[p.id] = p;
    });

    hall_json::for_each_object(root, "product", [&](const Json::Value& o) {
        struct_product_config c;
        c.id = hall_json::read_int(o, "id");
        c.type = hall_json::read_int(o, "type");
        c.price = hall_json::read_int(o, "price");
        c.name = hall_json::read_text(o, "name");
        c.desc = hall_json::read_text(o, "desc");
        // Both count lists are read from the product's own object, not from the root, into maps
        // that start empty for each product.
        read_counts(o, "props", c.props);
        read_counts(o, "status", c.status);
        s.product_configs.push_back(c);
    });

    hall_json::for_each_object(root, "prop_shop", [&](const Json::Value& o) {
        struct_prop_product p;
        p.id = hall_json::read_int(o, "id");
        p.fund_desc = hall_json::read_gbk_text(o, "fund_desc");
        p.prop_name = hall_json::read_gbk_text(o, "prop_name");
        p.logo = hall_json::read_int(o, "logo");
        p.price = hall_json::read_int(o, "price");
        p.prop_count = hall_json::read_int(o, "prop_count");
        p.fund_name = hall_json::read_gbk_text(o, "fund_name");
        p.pay_type = hall_json::read_int(o, "pay_type");
        s.prop_products.push_back(p);
    });

    hall_json::for_each_object(root, "http_address", [&](const Json::Value& o) {
        // The address arrives with its double quotes written as entities, which are turned back
        // before the template is stored. A repeated id keeps the last address.
        s.url_map[hall_json::read_int(o, "id")] = class_tools::string_replace_key(hall_json::read_text(o, "address"), "&quot;", "\"");
    });

    hall_json::for_each_object(root, "broken_guide", [&](const Json::Value& o) {
        struct_broken_guide g;
        g.grade = hall_json::read_int(o, "grade");
        g.price = hall_json::read_int(o, "price");
        // The template consists of the placeholder alone, so the result is just the product number
        // as text.
        g.base_product = class_tools::string_replace_key_with_integer("{ID}", "{ID}", hall_json::read_int(o, "base_product"));
        g.base_product_gold = hall_json::read_int(o, "base_product_gold");
        // One product of the configured list, drawn once per parse.
        const std::vector<int32_t> choices = hall_json::read_int_list(o, "products");
        // An empty list must skip the draw, since the remainder by a size of zero is undefined;
        // g.product then keeps its initial value.
        if (!choices.empty()) {
            // The remainder keeps the index inside the list: with three choices, a random value of
            // 7 gives index 1, the second product. The guide holds this choice until the document
            // is parsed again.
            const size_t pick = static_cast<size_t>(std::rand()) % choices.size();
            g.product = class_tools::string_replace_key_with_integer("{ID}", "{ID}", choices[pick]);
        }
        g.fail_to_offer = hall_json::read_int(o, "fail_to_offer");
        // The grade is the key, so of two guides for one grade the later one stays, together with
        // its own drawn product.
        s.broken_guides[g.grade] = g;
    });

    hall_json::for_each_object(root, "status_data", [&](const Json::Value& o) {
        struct_status_describe d;
        const int32_t id = hall_json::read_int(o, "id");
        // Brings both id forms into one numbering: 1031 becomes 101031 and 199999 becomes 299999,
        // while 200000 stays 200000.
        d.id = id > kLargestPropRightId ? id : id + kRightIdOffset;
        d.name = hall_json::read_gbk_text(o, "name");
        d.desc = hall_json::read_gbk_text(o, "desc");
        d.show = hall_json::read_bool(o, "show");
        // These three members are optional. Testing for presence first leaves the field's initial
        // value when the member is absent, while a 0 written in the file is still stored.
        if (hall_json::has_member(o, "mask")) d.mask = hall_json::read_uint(o, "mask");
        if (hall_json::has_member(o, "prop_use")) d.prop_use = hall_json::read_int(o, "prop_use");
        if (hall_json::has_member(o, "props")) d.props = hall_json::read_int_list(o, "props");
        s.status_describes.push_back(d);
    });

    hall_json::for_each_object(root, "noble_data", [&](const Json::Value& o) {
        struct_noble_data n;
        n.id = hall_json::read_int(o, "id");
        n.minpay = hall_json::read_int(o, "minpay");
        n.name = hall_json::read_gbk_text(o, "name");
        s.noble_table.push_back(n);
    });
}

}  // namespace

// Takes the JSON text itself, so it does not depend on the archive the text came from. The result
// is that of apply_document.
bool apply_common_document(const std::string& text) {
    return apply_document(text, [](const Json::Value& root) {
        struct_common_records sets;
        read_common(root, sets);
        // Replaces the whole common set, so a section absent from this document ends up empty
        // instead of keeping its previous entries. Moving is fine because sets is not used
        // afterwards.
        get_share_global_data()->records().common = std::move(sets);
    });
}

bool parse_common_data() { return apply_zip_entry(kCommonArchive, kCommonEntry, apply_common_document); }

}  // namespace lobby_config
