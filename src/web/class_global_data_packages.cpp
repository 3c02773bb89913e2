// class_global_data: installed package versions, the installation of the
// packages shipped inside the app, and the check of an installed package.
//
// A package's manifest "list.xml" names its files; the installed manifest is
// always written last, so an interrupted or partly failed installation keeps
// the old version number and the next installation or update completes it.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <thread>
#include <string>
#include <vector>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "web/package_manifest.h"

namespace {

constexpr const char* kListName = "list.xml";
// A packaged package's files are installed by at most this many threads,
// each taking at least this many files.
constexpr size_t kMaxInstallThreads = 8;
constexpr size_t kFilesPerInstallThread = 64;

// Follows links, so a link to a regular file counts as one. A missing path gives false without an
// exception.
bool is_regular_file(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::status(path, ec));
}

bool has_child_element(const rapidxml::xml_node<char>* node) {
    for (auto* n = node->first_node(); n != nullptr; n = n->next_sibling()) {
        if (n->type() == rapidxml::node_element) return true;
    }
    return false;
}

}  // namespace

// A missing manifest and one that does not parse both read as version 0.
int class_global_data::get_local_game_version(int game_id) {
    const std::string path = get_game_install_path(game_id) + kListName;
    if (!is_regular_file(path)) return 0;
    package_manifest manifest;
    if (!manifest.parse_file(path)) return 0;
    return manifest_version(manifest_attribute(manifest.root(), "version"));
}

// Walks the tree recursively and joins names with "/": file "a.zip" in folder "res" is stored
// under "res/a". A path listed twice keeps the later digest. A refused folder adds one to refused
// and its whole subtree stays out of the table; a null refused skips the counting.
void class_global_data::install_list_node(rapidxml::xml_node<char>* node, std::string prefix,
                                          std::map<std::string, std::string>& table, int* refused) {
    prefix = class_tools::string_replace_key(prefix, "\\", "/");
    // The joins below add their own slash, so a trailing one in the prefix would be doubled.
    if (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    for (auto* n = node->first_node(); n != nullptr; n = n->next_sibling()) {
        const bool is_file = manifest_element_is(n, "file");
        if (!is_file && !manifest_element_is(n, "dir")) continue;
        const char* name_attr = manifest_attribute(n, "name");
        std::string name = name_attr != nullptr ? name_attr : "";
        if (!manifest_clean_name(name, is_file, name)) {
            if (refused != nullptr) ++*refused;
            continue;
        }
        if (is_file) {
            const std::string file = class_tools::string_replace_key(name, ".zip", "");
            const char* md5 = manifest_attribute(n, "src_md5");
            table[prefix.empty() ? file : prefix + "/" + file] = md5 != nullptr ? md5 : "";
        } else {
            install_list_node(n, prefix.empty() ? name : prefix + "/" + name, table, refused);
        }
    }
}

int class_global_data::install(int game_id) {
    const std::string package = get_game_package_path(game_id);
    const std::string installed = get_game_install_path(game_id);
    if (package == installed) return 1;

    std::vector<uint8_t> bytes;
    if (!engine::FileUtils::getInstance()->readData(package + kListName, bytes)) return 1;
    package_manifest packaged;
    if (!packaged.parse(std::string(bytes.begin(), bytes.end()))) return 1;
    const char* packaged_version = manifest_attribute(packaged.root(), "version");
    if (packaged_version == nullptr) return 1;
    const int version = manifest_version(packaged_version);

    const std::string installed_list = installed + kListName;
    if (is_regular_file(installed_list)) {
        package_manifest current;
        if (!current.parse_file(installed_list)) return 1;
        const char* current_version = manifest_attribute(current.root(), "version");
        if (current_version == nullptr || manifest_version(current_version) >= version) return 1;
    }

    int refused = 0;
    std::atomic<int> failed{0};
    if (has_child_element(packaged.root())) {
        std::map<std::string, std::string> table;
        install_list_node(packaged.root(), "", table, &refused);
        const std::vector<std::pair<std::string, std::string>> entries(table.begin(), table.end());
        // Each entry is checked and copied on its own, so the entries are
        // shared out among a few threads: the thousand-odd files of the
        // resource package take about 0.1 s on one thread at a first launch,
        // most of it creating files. A thread takes a whole folder at a time
        // (the table is sorted by path, so a folder's files are one run of
        // it): threads creating files in one folder wait for each other on
        // the folder's lock. The manifest is still written after every
        // entry was processed.
        std::vector<size_t> runs;  // where each folder's run of entries starts
        for (size_t i = 0; i < entries.size(); ++i) {
            if (i == 0 || class_tools::get_file_directory(entries[i].first) !=
                              class_tools::get_file_directory(entries[i - 1].first)) {
                runs.push_back(i);
            }
        }
        runs.push_back(entries.size());
        std::atomic<size_t> next{0};
        const auto work = [&] {
            for (size_t run = next++; run + 1 < runs.size(); run = next++) {
                for (size_t i = runs[run]; i < runs[run + 1]; ++i) {
                    const auto& entry = entries[i];
                    const std::string target = installed + entry.first;
                    if (class_tools::file_md5(target) == entry.second) continue;
                    const std::string folder = class_tools::get_file_directory(target);
                    bool ok = path_stays_inside(installed, entry.first);
                    if (ok && !folder.empty()) ok = class_tools::create_directory(folder);
                    ok = ok && class_tools::copy_file(package + entry.first, target);
                    if (!ok || class_tools::file_md5(target) != entry.second) ++failed;
                }
            }
        };
        const size_t helpers = std::min<size_t>({kMaxInstallThreads, std::max(1u, std::thread::hardware_concurrency()),
                                                 entries.size() / kFilesPerInstallThread, runs.size() - 1});
        std::vector<std::thread> threads;
        for (size_t i = 1; i < helpers; ++i) threads.emplace_back(work);
        work();
        for (std::thread& t : threads) t.join();
    }
    if (refused + failed.load() == 0) {
        class_tools::create_directory(installed);
        class_tools::copy_file(package + kListName, installed_list);
    }
    return 1;
}

// One mismatch is enough, so the check stops there and the remaining files are not hashed. The
// damaged file itself stays; install later finds its digest different and copies it again. A
// manifest without child elements has nothing to compare and is left in place.
void class_global_data::verification(int game_id) {
    const std::string installed = get_game_install_path(game_id);
    package_manifest manifest;
    if (!manifest.parse_file(installed + kListName) || !has_child_element(manifest.root())) return;
    std::map<std::string, std::string> table;
    install_list_node(manifest.root(), "", table);
    for (const auto& entry : table) {
        const std::string path = installed + entry.first;
        const std::string md5 = class_tools::file_md5(path);
        if (md5 == entry.second) continue;
        engine::logWithPrefix("file check fail => file(%s) md5(%s) md5(%s)", path.c_str(), entry.second.c_str(),
                              md5.c_str());
        engine::FileLog::write("file check fail => file(%s) md5(%s) md5(%s)", path.c_str(), entry.second.c_str(),
                               md5.c_str());
        class_tools::delete_file(installed + kListName);
        return;
    }
}
