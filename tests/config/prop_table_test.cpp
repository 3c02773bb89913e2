// The sample prop table (the "prop_data" of the bundled login server's
// common configuration) against the rest of the sample world: every prop
// that a sample document hands out, holds, costs or pictures is named there,
// every prop named there (but the dress props, pictured by the dress page)
// has its picture in the prop package, and no picture of the package is a
// prop without a name. The configuration zip carries the names but not how
// the generators draw the pictures.
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config_zips.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(HALL_SOURCE_DIR) / "devserver/data";
const fs::path kConfig = kData / "config/0/1.json";
const fs::path kPropPackage = fs::path(HALL_SOURCE_DIR) / "assets/packages/5000";

// Props are the ids 1001 to 99999; below are the user values (gold 1,
// ingots 2, ...), which the hall names itself, above the timed rights and
// group props.
constexpr int64_t kFirstProp = 1001;
constexpr int64_t kLastProp = 99999;
// The dress props (head frames and faces) are pictured by the dress page.
constexpr int kDressType = 4;

Json::Value read_document(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    Json::CharReaderBuilder reader;
    Json::Value root;
    std::string error;
    EXPECT_TRUE(in && Json::parseFromStream(reader, in, &root, &error)) << path << ": " << error;
    return root;
}

bool as_id(const Json::Value& value, int64_t& id) {
    if (value.isIntegral() && !value.isBool()) {
        id = value.asInt64();
        return true;
    }
    if (!value.isString() || value.asString().empty()) return false;
    const std::string text = value.asString();
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    if (text.size() > 9) return false;
    id = std::stoll(text);
    return true;
}

// Where a sample document names a prop: a member "propid", "prop_id",
// "prop" or "logo" (a prize's picture), or the "id" of an amount (an object
// with "cnt", "count" or "value": a reward, a cost, a holding).
void collect_props(const Json::Value& value, const std::string& where, std::map<int64_t, std::string>& out) {
    if (value.isObject()) {
        int64_t id = 0;
        for (const char* member : {"propid", "prop_id", "prop", "logo"}) {
            if (value.isMember(member) && as_id(value[member], id)) out.emplace(id, where + " \"" + member + "\"");
        }
        const bool amount = value.isMember("cnt") || value.isMember("count") || value.isMember("value");
        if (amount && value.isMember("id") && as_id(value["id"], id)) out.emplace(id, where + " \"id\"");
        for (const std::string& name : value.getMemberNames()) collect_props(value[name], where, out);
    } else if (value.isArray()) {
        for (const Json::Value& element : value) collect_props(element, where, out);
    }
}

std::map<int, Json::Value> prop_table() {
    std::map<int, Json::Value> out;
    const Json::Value document = read_document(kConfig);
    for (const Json::Value& record : document["prop_data"]) out[record["id"].asInt()] = record;
    return out;
}

TEST(SamplePropTable, EveryPropASampleDocumentNamesIsInTheTable) {
    const std::map<int, Json::Value> table = prop_table();
    ASSERT_FALSE(table.empty());
    std::map<int64_t, std::string> named;
    size_t documents = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kData)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        ++documents;
        collect_props(read_document(entry.path()), fs::relative(entry.path(), kData).string(), named);
    }
    EXPECT_GT(documents, 40u);
    size_t props = 0;
    for (const auto& [id, where] : named) {
        if (id < kFirstProp || id > kLastProp) continue;
        ++props;
        EXPECT_EQ(table.count(static_cast<int>(id)), 1u) << "prop " << id << " (" << where << ") has no record";
    }
    // The holdings, rewards, costs and prizes of the samples name many props.
    EXPECT_GT(props, 20u);
}

TEST(SamplePropTable, EveryPropHasItsPictureAndEveryPictureItsProp) {
    const std::map<int, Json::Value> table = prop_table();
    for (const auto& [id, record] : table) {
        if (record["type"].asInt() == kDressType) continue;
        SCOPED_TRACE("prop " + std::to_string(id));
        const Json::Value& picture = record["picture"];
        EXPECT_TRUE(picture["word"].isString() && !picture["word"].asString().empty());
        EXPECT_TRUE(picture["style"].asString() == "plate" || picture["style"].asString() == "disc" ||
                    picture["style"].asString() == "ticket");
        EXPECT_EQ(picture["colour"].size(), 3u);
        EXPECT_TRUE(fs::exists(kPropPackage / ("prop_" + std::to_string(id) + ".png")));
    }
    size_t pictures = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(kPropPackage)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("prop_", 0) != 0 || entry.path().extension() != ".png") continue;
        ++pictures;
        int64_t id = 0;
        ASSERT_TRUE(as_id(Json::Value(name.substr(5, name.size() - 9)), id)) << name;
        // Gold and ingots: user values the hall names itself.
        if (id == 1 || id == 2) continue;
        EXPECT_EQ(table.count(static_cast<int>(id)), 1u) << name << " pictures a prop the table does not name";
    }
    EXPECT_GT(pictures, 20u);
}

TEST(SamplePropTable, TheZipCarriesTheNamesWithoutThePictures) {
    std::ifstream in(kConfig, std::ios::binary);
    std::stringstream readable;
    readable << in.rdbuf();
    std::string out, error;
    ASSERT_TRUE(devserver::common_document_for_zip(readable.str(), out, error)) << error;
    Json::CharReaderBuilder reader;
    Json::Value zipped;
    std::istringstream text(out);
    ASSERT_TRUE(Json::parseFromStream(reader, text, &zipped, &error)) << error;
    ASSERT_EQ(zipped["prop_data"].size(), prop_table().size());
    for (const Json::Value& record : zipped["prop_data"]) {
        SCOPED_TRACE("prop " + record["id"].asString());
        EXPECT_FALSE(record.isMember("picture"));
        EXPECT_FALSE(record["name"].asString().empty());
    }
    // A document without a prop table gets none.
    ASSERT_TRUE(devserver::common_document_for_zip("{\"message_v40\": []}", out, error)) << error;
    EXPECT_EQ(out.find("prop_data"), std::string::npos);
}

}  // namespace

namespace {

// Every task picture that a sample task list names is in the prop package
// (a missing one leaves the row's default picture, the same for every task).
TEST(SampleTaskPictures, EveryNamedTaskPictureIsInThePropPackage) {
    int named = 0;
    for (const char* list : {"task.json", "task_10002.json"}) {
        const Json::Value document = read_document(kData / "web" / list);
        for (const Json::Value& task : document["resdata"]) {
            const std::string url = task.get("task_logo_url", "").asString();
            if (url.empty()) continue;
            ++named;
            EXPECT_TRUE(fs::is_regular_file(kPropPackage / url)) << list << ": task " << task["task_id"].asInt() << " names "
                                                                 << url;
        }
    }
    EXPECT_GE(named, 3);
}

}  // namespace
