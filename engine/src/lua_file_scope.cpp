/*
 * Decides whether a script may read or write a file name, and under which real path. A name is
 * first screened as text, then turned into a candidate path, then resolved through its links, and
 * only the resolved path is compared with the scope's folders, which are resolved too. Reads may
 * land in a read folder or the script's own folder, writes only below the own folder. The answer
 * is Allowed with the real path, Missing, or Refused with a reason.
 */
#include "engine/lua_file_scope.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

namespace engine {

namespace {

// Compares whole levels between slashes, so "a/../b" and "a/.." match while "a..b" and "..." do
// not.
bool hasParentStep(const std::string& path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end - start == 2 && path.compare(start, 2, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

// realpath(), or "" when the path does not resolve.
std::string realPath(const std::string& path) {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) return std::string();
    return buffer;
}

bool exists(const std::string& path) {
    // lstat() does not follow a final link, so a dangling link counts as existing.
    // resolveAllowingMissing() then fails on it instead of treating it as a level yet to be
    // created.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The real path of `path`, whose last levels may not exist yet: the
// deepest level that exists is resolved and the missing ones appended
// (they cannot be links). "" when a level exists but does not resolve (a
// dangling link, a level that is not a folder).
std::string resolveAllowingMissing(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // With only /data/own existing, /data/own/a/b.txt collects "b.txt", then "a/b.txt", and
    // returns the real path of /data/own plus "/a/b.txt".
    std::string tail;
    for (;;) {
        if (exists(path)) {
            std::string real = realPath(path);
            if (real.empty()) return std::string();
            if (tail.empty()) return real;
            return real == "/" ? real + tail : real + "/" + tail;
        }
        size_t slash = path.rfind('/');
        if (slash == std::string::npos) return std::string();
        const std::string last = path.substr(slash + 1);
        tail = tail.empty() ? last : last + "/" + tail;
        path = slash == 0 ? std::string("/") : path.substr(0, slash);
    }
}

// True when `path` is `folder` itself (when allowed) or lies below it.
bool inside(const std::string& path, const std::string& folder, bool folderItself) {
    if (folder.empty()) return false;
    if (path == folder) return folderItself;
    // The slash test keeps siblings out: "/data/own2" starts with "/data/own", but its next
    // character is '2'.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return std::string();
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

ScriptPath refused(const char* reason) {
    ScriptPath result;
    result.status = ScriptPathStatus::Refused;
    result.reason = reason;
    return result;
}

}  // namespace

ScriptPath resolveScriptPath(const ScriptFileScope& scope, const std::string& name, ScriptFileAccess access) {
    if (name.empty()) return refused("empty name");
    // The system calls take C strings and would stop at the NUL, checking a shorter name than the
    // one given.
    if (name.find('\0') != std::string::npos) return refused("name holds a NUL byte");
    if (hasParentStep(name)) return refused("\"..\" in the name");

    const bool write = access == ScriptFileAccess::Write;
    std::string candidate;
    if (name.front() == '/') {
        candidate = name;
    } else if (write) {
        candidate = joined(scope.ownFolder, name);
        if (candidate.empty()) return refused("no folder to write to");
    } else {
        // Read folders come first, in order, and the own folder last. The first existing match is
        // final, even if it is refused below.
        std::vector<std::string> folders = scope.readFolders;
        folders.push_back(scope.ownFolder);
        for (const std::string& folder : folders) {
            const std::string path = joined(folder, name);
            if (!path.empty() && exists(path)) {
                candidate = path;
                break;
            }
        }
        if (candidate.empty()) {
            ScriptPath missing;
            missing.status = ScriptPathStatus::Missing;
            return missing;
        }
    }

    const std::string real = write ? resolveAllowingMissing(candidate) : realPath(candidate);
    if (real.empty()) {
        if (!write && !exists(candidate)) {
            ScriptPath missing;
            missing.status = ScriptPathStatus::Missing;
            return missing;
        }
        return refused("the path does not resolve");
    }

    const std::string own = scope.ownFolder.empty() ? std::string() : realPath(scope.ownFolder);
    // A read may name the own folder itself; a write must name something below it.
    bool allowed = inside(real, own, !write);
    if (!write) {
        for (const std::string& folder : scope.readFolders) {
            if (allowed) break;
            allowed = inside(real, realPath(folder), true);
        }
    }
    if (!allowed) return refused(write ? "outside the script's own folder" : "outside the script's folders");
    ScriptPath result;
    result.status = ScriptPathStatus::Allowed;
    result.path = real;
    return result;
}

}  // namespace engine
