// The bundled package server serves the source tree's packages
// (assets/packages/<id>/) themselves: a sample package of devserver/data
// names its source folder in SOURCE, and what it serves of that folder is
// the source's bytes, also where a copy of the same name stands in the sample
// package.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kit/temp_folder.h"
#include "web_server.h"

namespace {

namespace fs = std::filesystem;

using Files = std::vector<std::pair<std::string, std::string>>;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::map<std::string, std::string> as_map(const Files& files) { return {files.begin(), files.end()}; }

TEST(PackageTrees, EveryPackageOfTheSourceTreeIsServedWithItsOwnBytes) {
    const fs::path assets = fs::path(HALL_SOURCE_DIR) / "assets/packages";
    const fs::path served = fs::path(HALL_SOURCE_DIR) / "devserver/data/packages";
    int packages = 0;
    for (const auto& entry : fs::directory_iterator(assets)) {
        if (!entry.is_directory()) continue;
        const std::string id = entry.path().filename().string();
        SCOPED_TRACE("package " + id);
        ++packages;
        int version = 0;
        Files files;
        std::string error;
        ASSERT_TRUE(devserver::WebServer::load_sample_package((served / id).string(), version, files, error))
            << error;
        const std::map<std::string, std::string> by_name = as_map(files);
        for (const auto& file : fs::recursive_directory_iterator(entry.path())) {
            if (!file.is_regular_file()) continue;
            const std::string name = fs::relative(file.path(), entry.path()).generic_string();
            auto it = by_name.find(name);
            ASSERT_NE(it, by_name.end()) << name << " is not served";
            // A copy in the sample package that has fallen behind its source shows here.
            EXPECT_TRUE(it->second == read_file(file.path())) << name << " is served with other bytes";
        }
    }
    EXPECT_GE(packages, 2);
}

TEST(PackageTrees, ASourceFolderJoinsThePackageAndItsFilesWinOverCopies) {
    testkit::temp_folder tmp;
    ASSERT_FALSE(tmp.path().empty());
    const fs::path source = fs::path(tmp.path()) / "assets/9";
    const fs::path sample = fs::path(tmp.path()) / "data/packages/9";
    write_file(source / "pic/a.png", "drawn a");
    write_file(source / "b.txt", "drawn b");
    write_file(sample / "VERSION", "4\n");
    write_file(sample / "SOURCE", "../../../assets/9\n");
    write_file(sample / "pic/a.png", "stale copy of a");
    write_file(sample / "only_here.txt", "sample only");

    int version = 0;
    Files files;
    std::string error;
    ASSERT_TRUE(devserver::WebServer::load_sample_package(sample.string(), version, files, error)) << error;
    EXPECT_EQ(version, 4);
    const Files expected = {{"b.txt", "drawn b"}, {"only_here.txt", "sample only"}, {"pic/a.png", "drawn a"}};
    EXPECT_EQ(files, expected);  // in name order; neither VERSION nor SOURCE is served
}

TEST(PackageTrees, ASourceThatNamesNoFolderIsRefusedWithItsReason) {
    testkit::temp_folder tmp;
    ASSERT_FALSE(tmp.path().empty());
    const fs::path sample = fs::path(tmp.path()) / "9";
    write_file(sample / "VERSION", "1\n");
    write_file(sample / "SOURCE", "../no/such/folder\n");
    int version = 0;
    Files files;
    std::string error;
    EXPECT_FALSE(devserver::WebServer::load_sample_package(sample.string(), version, files, error));
    EXPECT_NE(error.find("SOURCE"), std::string::npos) << error;
}

}  // namespace
