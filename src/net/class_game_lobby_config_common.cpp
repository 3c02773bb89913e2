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
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "net/lobby_config_documents.h"
#include "net/lobby_config_json.h"
#include "net/lobby_config_parsers.h"

namespace lobby_config {

namespace {

constexpr const char* kCommonArchive = "0.zip";
constexpr const char* kCommonEntry = "1.json";

// Props whose "use" flag the client fixes whatever the file says.
constexpr int32_t kPropNeverUsable = 1020;
constexpr int32_t kPropAlwaysUsable = 1031;
// Timed-right ids up to this value are given by their prop id in the file.
constexpr int32_t kLargestPropRightId = 199999;
constexpr int32_t kRightIdOffset = 100000;

// Everything one document fills, applied to class_global_data in one step.
struct common_sets {
    std::map<int32_t, std::string> messages;
    std::map<int32_t, struct_version_data> versions;
    std::string manualpay;
    std::string feedback;
    std::string private_share;
    std::string recharge;
    std::vector<struct_pushservices_data> push_services;
    std::vector<struct_share_data> shares;
    std::map<int32_t, struct_prop_describe> props;
    std::vector<struct_product_config> product_configs;
    std::vector<struct_prop_product> prop_products;
    std::map<int32_t, std::string> urls;
    std::map<int32_t, struct_broken_guide> broken_guides;
    std::vector<struct_status_describe> status;
    std::vector<struct_noble_data> nobles;
};

void read_messages(const Json::Value& root, const char* key, std::map<int32_t, std::string>& out) {
    doc::for_each_object(root, key, [&](const Json::Value& o) {
        out[doc::read_int(o, "id")] = doc::read_gbk_text(o, "text");
    });
}

// A map of {"id", "cnt"} pairs; a repeated id keeps the last count.
void read_counts(const Json::Value& object, const char* key, std::map<int32_t, int32_t>& out) {
    doc::for_each_object(object, key, [&](const Json::Value& o) {
        out[doc::read_int(o, "id")] = doc::read_int(o, "cnt");
    });
}

void read_common(const Json::Value& root, common_sets& s) {
    read_messages(root, "message_v40", s.messages);
    // Read second, so "message_v50" wins over "message_v40" for the same id.
    read_messages(root, "message_v50", s.messages);

    doc::for_each_object(root, "game_version", [&](const Json::Value& o) {
        struct_version_data v;
        v.id = doc::read_int(o, "id");
        v.version = doc::read_int(o, "version");
        v.desc = doc::read_gbk_text(o, "desc");
        v.script = doc::read_bool(o, "script");
        v.remove = doc::read_bool(o, "remove");
        v.name = doc::read_gbk_text(o, "name");
        s.versions[v.id] = v;
    });

    s.manualpay = doc::read_text(root, "manualpayurl");
    s.feedback = doc::read_text(root, "feedbackurl");
    s.private_share = doc::read_text(root, "private_shareurl");
    s.recharge = doc::read_text(root, "recharge");

    doc::for_each_object(root, "pushservices", [&](const Json::Value& o) {
        struct_pushservices_data p;
        p.address = doc::read_text(o, "address");
        p.port = doc::read_int(o, "port");
        s.push_services.push_back(p);
    });

    doc::for_each_object(root, "sharedata", [&](const Json::Value& o) {
        struct_share_data d;
        d.id = doc::read_int(o, "id");
        d.title = doc::read_gbk_text(o, "title");
        d.message = doc::read_gbk_text(o, "message");
        d.username = doc::read_gbk_text(o, "username");
        d.path = doc::read_gbk_text(o, "path");
        d.kind = doc::read_int(o, "kind");
        s.shares.push_back(d);
    });

    doc::for_each_object(root, "prop_data", [&](const Json::Value& o) {
        struct_prop_describe p;
        p.id = doc::read_int(o, "id");
        p.type = doc::read_int(o, "type");
        p.name = doc::read_gbk_text(o, "name");
        p.desc = doc::read_gbk_text(o, "desc");
        p.sale = doc::read_bool(o, "sale");
        p.use = doc::read_bool(o, "use");
        if (p.id == kPropNeverUsable) p.use = false;
        if (p.id == kPropAlwaysUsable) p.use = true;
        p.mask = doc::read_uint(o, "mask");
        s.props[p.id] = p;
    });

    doc::for_each_object(root, "product", [&](const Json::Value& o) {
        struct_product_config c;
        c.id = doc::read_int(o, "id");
        c.type = doc::read_int(o, "type");
        c.price = doc::read_int(o, "price");
        c.name = doc::read_text(o, "name");
        c.desc = doc::read_text(o, "desc");
        read_counts(o, "props", c.props);
        read_counts(o, "status", c.status);
        s.product_configs.push_back(c);
    });

    doc::for_each_object(root, "prop_shop", [&](const Json::Value& o) {
        struct_prop_product p;
        p.id = doc::read_int(o, "id");
        p.fund_desc = doc::read_gbk_text(o, "fund_desc");
        p.prop_name = doc::read_gbk_text(o, "prop_name");
        p.logo = doc::read_int(o, "logo");
        p.price = doc::read_int(o, "price");
        p.prop_count = doc::read_int(o, "prop_count");
        p.fund_name = doc::read_gbk_text(o, "fund_name");
        p.pay_type = doc::read_int(o, "pay_type");
        s.prop_products.push_back(p);
    });

    doc::for_each_object(root, "http_address", [&](const Json::Value& o) {
        s.urls[doc::read_int(o, "id")] = class_tools::string_replace_key(doc::read_text(o, "address"), "&quot;", "\"");
    });

    doc::for_each_object(root, "broken_guide", [&](const Json::Value& o) {
        struct_broken_guide g;
        g.grade = doc::read_int(o, "grade");
        g.price = doc::read_int(o, "price");
        g.base_product = class_tools::string_replace_key_with_integer("{ID}", "{ID}", doc::read_int(o, "base_product"));
        g.base_product_gold = doc::read_int(o, "base_product_gold");
        // One product of the configured list, drawn once per parse.
        const std::vector<int32_t> choices = doc::read_int_list(o, "products");
        if (!choices.empty()) {
            const size_t pick = static_cast<size_t>(std::rand()) % choices.size();
            g.product = class_tools::string_replace_key_with_integer("{ID}", "{ID}", choices[pick]);
        }
        g.fail_to_offer = doc::read_int(o, "fail_to_offer");
        s.broken_guides[g.grade] = g;
    });

    doc::for_each_object(root, "status_data", [&](const Json::Value& o) {
        struct_status_describe d;
        const int32_t id = doc::read_int(o, "id");
        d.id = id > kLargestPropRightId ? id : id + kRightIdOffset;
        d.name = doc::read_gbk_text(o, "name");
        d.desc = doc::read_gbk_text(o, "desc");
        d.show = doc::read_bool(o, "show");
        if (doc::has_member(o, "mask")) d.mask = doc::read_uint(o, "mask");
        if (doc::has_member(o, "prop_use")) d.prop_use = doc::read_int(o, "prop_use");
        if (doc::has_member(o, "props")) d.props = doc::read_int_list(o, "props");
        s.status.push_back(d);
    });

    doc::for_each_object(root, "noble_data", [&](const Json::Value& o) {
        struct_noble_data n;
        n.id = doc::read_int(o, "id");
        n.minpay = doc::read_int(o, "minpay");
        n.name = doc::read_gbk_text(o, "name");
        s.nobles.push_back(n);
    });
}

void apply(common_sets& s) {
    class_global_data* g = get_share_global_data();
    g->common_messages = std::move(s.messages);
    g->game_versions = std::move(s.versions);
    g->manualpay_address = std::move(s.manualpay);
    g->feedback_address = std::move(s.feedback);
    g->share_private_address = std::move(s.private_share);
    g->recharge_address = std::move(s.recharge);
    g->push_services = std::move(s.push_services);
    g->share_list = std::move(s.shares);
    g->prop_describes = std::move(s.props);
    g->product_configs = std::move(s.product_configs);
    g->prop_products = std::move(s.prop_products);
    g->url_map = std::move(s.urls);
    g->broken_guides = std::move(s.broken_guides);
    g->status_describes = std::move(s.status);
    g->noble_table = std::move(s.nobles);
}

}  // namespace

bool apply_common_document(const std::string& text) {
    try {
        Json::Value root;
        if (!doc::parse_object(text.data(), text.size(), root)) return false;
        common_sets sets;
        read_common(root, sets);
        apply(sets);
        return true;
    } catch (const std::exception&) {
        // Out of memory while building the sets: the previous ones stay.
        return false;
    }
}

bool parse_common_data() {
    std::string text;
    if (!doc::read_zip_entry(class_tools::get_document_path() + kCommonArchive, kCommonEntry, text)) return false;
    return apply_common_document(text);
}

}  // namespace lobby_config
