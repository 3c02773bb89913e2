// The bundled web server keeps the archives of its sample packages in its
// state folder: a later start on the same folder reads them back instead of
// zipping every file again, and an archive whose source changed or went is
// made again or dropped. Whatever it reuses, it serves the bytes a server
// without kept archives serves. The archives are made after start() returns;
// a package request that comes first waits for the whole package.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kit/temp_folder.h"
#include "web_server.h"

namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

size_t files_in(const fs::path& folder) {
    std::error_code ec;
    size_t n = 0;
    for (fs::directory_iterator it(folder, ec), last; !ec && it != last; it.increment(ec)) ++n;
    return n;
}

// A server of the data folder's packages on a free package port (nothing
// else listens); state_folder empty: no kept archives.
std::unique_ptr<devserver::WebServer> start(const std::string& data, const std::string& state) {
    devserver::WebServerOptions options;
    options.data_folder = data;
    options.state_folder = state;
    options.api_port = -1;
    options.https_port = -1;
    options.package_port = 0;
    options.keep_alive_requests = 1;
    auto server = std::make_unique<devserver::WebServer>(options);
    EXPECT_TRUE(server->start()) << server->error();
    return server;
}

// Every body a test compares: the manifest and each archive it may list.
std::vector<std::string> bodies(const devserver::WebServer& server) {
    std::vector<std::string> out;
    for (const char* path : {"/games/9/list.xml", "/games/9/a.txt.zip", "/games/9/pic/b.png.zip",
                             "/games/9/pic/c.png.zip"}) {
        std::string body;
        out.push_back(server.served(path, body) ? body : std::string("(none)"));
    }
    return out;
}

struct Case {
    const char* what;
    std::function<void(const fs::path& package)> edit;
    size_t zipped_again;  // archives the second start makes
    size_t kept_after;    // archives in the state folder after it
};

TEST(KeptArchives, ASecondStartReusesWhatDidNotChangeAndServesWhatAFreshServerServes) {
    const std::vector<Case> cases = {
        {"nothing changed", [](const fs::path&) {}, 0, 2},
        {"a file changed", [](const fs::path& p) { write_file(p / "pic/b.png", "b, drawn again"); }, 1, 2},
        {"a file added", [](const fs::path& p) { write_file(p / "pic/c.png", "c"); }, 1, 3},
        {"a file removed", [](const fs::path& p) { fs::remove(p / "a.txt"); }, 0, 1},
        {"a file renamed", [](const fs::path& p) { fs::rename(p / "pic/b.png", p / "pic/c.png"); }, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::temp_folder tmp;
        ASSERT_FALSE(tmp.path().empty());
        const fs::path data = fs::path(tmp.path()) / "data";
        const fs::path state = fs::path(tmp.path()) / "state";
        const fs::path package = data / "packages/9";
        write_file(package / "VERSION", "3\n");
        write_file(package / "a.txt", "a");
        write_file(package / "pic/b.png", "b");

        auto first = start(data.string(), state.string());
        EXPECT_EQ(first->archives_zipped(), 2u);
        first->stop();

        c.edit(package);
        auto second = start(data.string(), state.string());
        EXPECT_EQ(second->archives_zipped(), c.zipped_again);
        EXPECT_EQ(files_in(state / "archives"), c.kept_after);
        auto fresh = start(data.string(), std::string());
        EXPECT_EQ(bodies(*second), bodies(*fresh));
        second->stop();
        fresh->stop();
    }
}

// Each package is made on its own, the small ones first; a request waits for
// its own package only, and each package, asked for right after the start,
// comes whole: every file its folder holds is listed and served.
TEST(KeptArchives, APackageRequestedRightAfterTheStartIsServedWhole) {
    struct Sample {
        const char* id;
        int files;
    };
    const std::vector<Sample> samples = {{"9", 400}, {"8", 1}, {"7", 40}};
    testkit::temp_folder tmp;
    ASSERT_FALSE(tmp.path().empty());
    const fs::path data = fs::path(tmp.path()) / "data";
    for (const Sample& sample : samples) {
        write_file(data / "packages" / sample.id / "VERSION", "3\n");
        for (int i = 0; i < sample.files; ++i) {
            write_file(data / "packages" / sample.id / "pic" / (std::to_string(i) + ".png"),
                       std::string(4000, static_cast<char>(i)));
        }
    }
    auto server = start(data.string(), std::string());
    httplib::Client client("127.0.0.1", server->package_port());
    client.set_read_timeout(30, 0);
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.id);
        const std::string base = std::string("/games/") + sample.id + "/";
        auto manifest = client.Get(base + "list.xml");
        auto last = client.Get(base + "pic/" + std::to_string(sample.files - 1) + ".png.zip");
        ASSERT_TRUE(manifest);
        ASSERT_TRUE(last);
        EXPECT_EQ(manifest->status, 200);
        EXPECT_EQ(last->status, 200);
        size_t listed = 0;
        for (size_t at = manifest->body.find("<file "); at != std::string::npos;
             at = manifest->body.find("<file ", at + 1)) {
            ++listed;
        }
        EXPECT_EQ(listed, static_cast<size_t>(sample.files));
    }
    server->stop();
}

}  // namespace
