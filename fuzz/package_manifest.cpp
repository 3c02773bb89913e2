// Fuzzes the package manifest reader with arbitrary bytes: parsing and every
// walk the updater makes of a parsed manifest must end cleanly, never crash
// or overflow the stack, however deep or broken the text. The depth check is
// held to what the parser builds: a manifest that parses is never deeper
// than kMaxManifestDepth.
#include "web/package_manifest.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The deepest element below node (node itself is level `level`), walked
// with an explicit stack so that the check itself never recurses.
int deepest(rapidxml::xml_node<char>* root) {
    int deepest_level = 0;
    int level = 1;
    rapidxml::xml_node<char>* n = root;
    while (n != nullptr) {
        if (n->type() == rapidxml::node_element && level > deepest_level) deepest_level = level;
        if (rapidxml::xml_node<char>* child = n->first_node()) {
            n = child;
            ++level;
            continue;
        }
        while (n != nullptr && n != root && n->next_sibling() == nullptr) {
            n = n->parent();
            --level;
        }
        if (n == nullptr || n == root) break;
        n = n->next_sibling();
    }
    return deepest_level;
}

// Visits every "dir" and "file" name as the updater's walks do.
void walk(rapidxml::xml_node<char>* node, std::string prefix) {
    for (auto* n = node->first_node(); n != nullptr; n = n->next_sibling()) {
        const char* name = manifest_attribute(n, "name");
        if (name == nullptr) continue;
        if (manifest_element_is(n, "dir")) {
            std::string clean;
            if (manifest_clean_name(name, false, clean)) walk(n, prefix + clean + "/");
        } else if (manifest_element_is(n, "file")) {
            (void)manifest_unpacked_name(prefix + name);
            (void)manifest_size(manifest_attribute(n, "size"));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    package_manifest manifest;
    if (!manifest.parse(std::string(reinterpret_cast<const char*>(data), size))) return 0;
    if (deepest(manifest.root()) > kMaxManifestDepth) std::abort();
    (void)manifest_version(manifest_attribute(manifest.root(), "version"));
    (void)manifest_is_complete(manifest.root());
    walk(manifest.root(), "");
    return 0;
}
