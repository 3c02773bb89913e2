/*
 * Turns the bytes of a package manifest into an XML tree and judges the names, sizes and versions
 * found in it. parse_file reads a file whole and hands it to parse, which measures the nesting
 * with xml_depth_within before the recursive XML parser sees the text. The nodes point into a
 * buffer owned by the same package_manifest, so they and their attribute values must not be used
 * after the next parse or the object's end. Names go through manifest_clean_name before
 * path_stays_inside, which splits at "/" alone.
 */
#include "web/package_manifest.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

bool package_manifest::parse(const std::string& bytes) {
    root_ = nullptr;
    const size_t start = bytes.find('<');
    if (start == std::string::npos) return false;
    buffer_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
    // The parser works in place and needs a terminator. It writes into this copy, ending names and
    // values with NUL, which is why manifest_attribute can return a plain C string.
    buffer_.push_back('\0');
    if (!xml_depth_within(buffer_.data(), kMaxManifestDepth)) return false;
    doc_ = std::make_unique<rapidxml::xml_document<char>>();
    try {
        doc_->parse<rapidxml::parse_default>(buffer_.data());
    } catch (const rapidxml::parse_error&) {
        return false;
    }
    root_ = doc_->first_node();
    return root_ != nullptr;
}

bool package_manifest::parse_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        root_ = nullptr;
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A read error part-way must not pass for a shorter file, so it fails before parsing.
    if (in.bad()) {
        root_ = nullptr;
        return false;
    }
    return parse(bytes);
}

namespace {

// The parser's own white space (not the C library's, which has more).
bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool starts_with(const char* p, const char* prefix) { return std::strncmp(p, prefix, std::strlen(prefix)) == 0; }

// The position after the first `end` at or after p, or null when the text
// ends first.
const char* after(const char* p, const char* end) {
    const char* found = std::strstr(p, end);
    return found != nullptr ? found + std::strlen(end) : nullptr;
}

// The position after the '>' that ends a document type declaration, whose
// bracketed internal subset may hold '>', or null.
const char* after_doctype(const char* p) {
    // In "[<!ELEMENT a ANY>]>" the first '>' stands inside the brackets and is skipped; the last
    // one ends the declaration.
    int brackets = 0;
    for (; *p != '\0'; ++p) {
        if (*p == '[') {
            ++brackets;
        } else if (*p == ']') {
            if (brackets > 0) --brackets;
        } else if (*p == '>' && brackets == 0) {
            return p + 1;
        }
    }
    return nullptr;
}

}  // namespace

// Walks the text once with a counter that rises at an opening tag and falls at a closing one:
// "<a><b></b><c>" gives 1, 2, 1, 2. True does not mean well-formed, so the text must still be
// parsed.
bool xml_depth_within(const char* text, int max_depth) {
    int depth = 0;
    const char* p = text;
    while (p != nullptr && *p != '\0') {
        if (*p != '<') {
            ++p;
            continue;
        }
        if (starts_with(p, "<!--")) {
            p = after(p + 4, "-->");
        } else if (starts_with(p, "<![CDATA[")) {
            p = after(p + 9, "]]>");
        } else if (starts_with(p, "<?")) {
            p = after(p + 2, "?>");
        } else if (starts_with(p, "<!DOCTYPE") && is_xml_space(p[9])) {
            p = after_doctype(p + 9);
        } else if (starts_with(p, "<!")) {
            p = after(p + 2, ">");  // any other declaration ends at its first '>'
        } else if (p[1] == '/') {
            --depth;
            p = after(p + 2, ">");
        } else {
            // An element's tag: quoted values may hold '>' and "/>".
            ++p;
            while (*p != '\0') {
                if (*p == '"' || *p == '\'') {
                    const char* close = std::strchr(p + 1, *p);
                    if (close == nullptr) return true;  // unterminated: the parser refuses it
                    p = close + 1;
                } else if (*p == '/' && p[1] == '>') {
                    p += 2;
                    break;
                } else if (*p == '>') {
                    if (++depth > max_depth) return false;
                    ++p;
                    break;
                } else {
                    ++p;
                }
            }
        }
    }
    // A text that ends inside markup is refused by the parser itself.
    return true;
}

const char* manifest_attribute(const rapidxml::xml_node<char>* node, const char* name) {
    if (node == nullptr) return nullptr;
    for (auto* a = node->first_attribute(); a != nullptr; a = a->next_attribute()) {
        if (a->name_size() == std::strlen(name) && std::memcmp(a->name(), name, a->name_size()) == 0) {
            return a->value();
        }
    }
    return nullptr;
}

bool manifest_element_is(const rapidxml::xml_node<char>* node, const char* name) {
    return node != nullptr && node->type() == rapidxml::node_element && node->name_size() == std::strlen(name) &&
           std::memcmp(node->name(), name, node->name_size()) == 0;
}

// node must not be null. Elements other than "dir" and "file" are passed over with their content,
// and an attribute that is present but empty counts as there.
bool manifest_is_complete(const rapidxml::xml_node<char>* node) {
    for (auto* n = node->first_node(); n != nullptr; n = n->next_sibling()) {
        if (manifest_element_is(n, "dir")) {
            if (manifest_attribute(n, "name") == nullptr || !manifest_is_complete(n)) return false;
        } else if (manifest_element_is(n, "file")) {
            for (const char* a : {"name", "md5", "src_md5", "size"}) {
                if (manifest_attribute(n, a) == nullptr) return false;
            }
        }
    }
    return true;
}

bool manifest_clean_name(const std::string& name, bool is_file, std::string& out) {
    // Two dots are refused anywhere in the name, so "a..b" fails too.
    if (name.find('\0') != std::string::npos || name.find("..") != std::string::npos) return false;
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    std::string clean;
    size_t start = 0;
    // "./a/b/" is cut into ".", "a", "b" and an empty level, which leaves "a/b". At the last level
    // end is the name's length, so start passes it and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        const std::string level = name.substr(start, end - start);
        if (!level.empty() && level != ".") {
            if (!clean.empty()) clean += '/';
            clean += level;
        }
        start = end + 1;
    }
    if (clean.empty() || (is_file && clean.find('/') != std::string::npos)) return false;
    out = clean;
    return true;
}

bool path_stays_inside(const std::string& base, const std::string& relative) {
    std::string path = base;
    if (!path.empty() && path.back() != '/') path += '/';
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        if (end > start) {
            path.append(relative, start, end - start);
            struct stat st {};
            // lstat looks at the link itself, not its target. The '/' is added after the check,
            // since a trailing one would make the link be followed.
            if (lstat(path.c_str(), &st) != 0) return true;  // nothing further exists
            if (S_ISLNK(st.st_mode)) return false;
            path += '/';
        }
        start = end + 1;
    }
    return true;
}

int manifest_size(const char* text) {
    if (text == nullptr || *text == '\0') return 0;
    long long value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return 0;
        value = value * 10 + (*p - '0');
        // Tested after each digit, so value cannot overflow; "2147483648" gives 0, as do "12a" and
        // "+5".
        if (value > INT_MAX) return 0;
    }
    return static_cast<int>(value);
}

uint32_t manifest_size_bound(int size, uint32_t cap) {
    if (size <= 0) return 0;
    const uint64_t bytes = static_cast<uint64_t>(size);
    // Size 100 gives 1048676 (the slack wins) and size 3000000 gives 6000000 (twice the size
    // wins), before the cut to cap. The 64-bit sums keep a size near INT_MAX from wrapping.
    const uint64_t bound = std::max(bytes * 2, bytes + kManifestSizeSlack);
    return static_cast<uint32_t>(std::min<uint64_t>(bound, cap));
}

int manifest_version(const char* text) {
    if (text == nullptr) return 0;
    const char* p = text;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // A number too large is held at the int limit, not turned into 0 as in manifest_size.
        if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

// The last four characters go whatever they are: "data.zip" gives "data", and ".zip" gives an
// empty name.
std::string manifest_unpacked_name(const std::string& name) {
    return name.size() < 4 ? name : name.substr(0, name.size() - 4);
}
