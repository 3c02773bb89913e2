// Shared set-up of the configuration tests: the process's state object with
// emptied record sets and build parameters of the test's choosing, a fresh
// writable folder, archives written there, and GBK fixtures.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "config_zips.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core_services/services_test_support.h"
#include "engine/file_utils.h"

namespace config_test {

// Build parameters: app id, channel and package (the area is always 1).
inline std::string build_parameters(int app_id, int channel_id, int package_id, const std::string& keyword) {
    return "<root><config name=\"gameid\" value=\"" + std::to_string(app_id) +
           "\"/><config name=\"channelid\" value=\"" + std::to_string(channel_id) +
           "\"/><config name=\"packageid\" value=\"" + std::to_string(package_id) +
           "\"/><config name=\"keyword\" value=\"" + keyword + "\"/><config name=\"version\" value=\"120\"/></root>";
}

inline void clear_records(class_global_data* g) {
    g->common_messages.clear();
    g->local_messages.clear();
    g->game_versions.clear();
    g->manualpay_address.clear();
    g->feedback_address.clear();
    g->share_private_address.clear();
    g->recharge_address.clear();
    g->push_services.clear();
    g->share_list.clear();
    g->prop_describes.clear();
    g->product_configs.clear();
    g->prop_products.clear();
    g->url_map.clear();
    g->broken_guides.clear();
    g->status_describes.clear();
    g->noble_table.clear();
    g->game_items.clear();
    g->update_address.clear();
    g->update_address_v60.clear();
    g->share_address.clear();
    g->update_hint.clear();
    g->products.clear();
    g->game_list.clear();
    g->room_list.clear();
    g->route_list.clear();
    g->friendsite_list.clear();
    g->node_list.clear();
    g->guide_list.clear();
    g->prop_map.clear();
}

class config_fixture : public services_test::fresh_folder_test {
protected:
    void SetUp() override {
        services_test::fresh_folder_test::SetUp();
        set_build(107, 1, 1, "gamehall");
        clear_records(g());
        g()->set_server_words(0, 0, 0, 0);
    }
    void TearDown() override {
        clear_records(g());
        g()->set_server_words(0, 0, 0, 0);
        services_test::fresh_folder_test::TearDown();
    }

    static class_global_data* g() { return get_share_global_data(); }

    static void set_build(int app_id, int channel_id, int package_id, const std::string& keyword) {
        ASSERT_TRUE(g()->load_build_parameters(build_parameters(app_id, channel_id, package_id, keyword)));
        g()->set_local_module();
    }

    // Writes an archive of named entries into the writable folder.
    void write_zip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(devserver::zip_in_memory(entries, bytes, error)) << error;
        write_file(name, std::string(bytes.begin(), bytes.end()));
    }
    void write_file(const std::string& name, const std::string& bytes) {
        std::ofstream f(folder() + name, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(static_cast<bool>(f));
        // The engine caches lookups; a rewritten archive must be read again.
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
};

// A UTF-8 text in GBK, as the configuration files carry display texts.
inline std::string gbk(const std::string& utf8) { return class_tools::utf2gbk(utf8); }

// A JSON string literal holding bytes as they are (GBK included).
inline std::string quoted(const std::string& bytes) {
    std::string out = "\"";
    for (char c : bytes) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace config_test
