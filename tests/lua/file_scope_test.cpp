// Where a script's file name leads under a ScriptFileScope: read-only
// folders, the own folder, links in and out, "..", NUL bytes and folders
// that do not exist yet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/lua_file_scope.h"
#include "kit/files.h"

namespace {

namespace fs = std::filesystem;
using engine::ScriptFileAccess;
using engine::ScriptPathStatus;

// Builds a small real folder tree per test, since links can only be followed on disk: a readable
// "package", a writable "own", and "secret.key" beside them, inside neither.
class FileScopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testkit::make_temp_folder("file-scope");
        ASSERT_FALSE(root_.empty());
        // Expected paths are built from root_ and compared as text, so links in the temporary
        // folder's own path are resolved first. The slash lets names be appended directly.
        root_ = fs::canonical(root_).string() + "/";
        testkit::write_file(root_ + "package/art.png", "png");
        testkit::write_file(root_ + "own/save.txt", "save");
        testkit::write_file(root_ + "secret.key", "key");
        fs::create_symlink(root_ + "secret.key", root_ + "package/key_link");
        fs::create_symlink(root_ + "package/art.png", root_ + "own/art_link");
        // The target does not exist, so a write through this link would create a file outside
        // "own".
        fs::create_symlink(root_ + "nowhere", root_ + "own/dangling");
        // Leads from inside "own" back to the root, so "up/secret.key" has no ".." yet lands on
        // the key.
        fs::create_symlink(root_, root_ + "own/up");
        scope_.readFolders = {root_ + "package"};
        scope_.ownFolder = root_ + "own";
    }
    void TearDown() override {
        std::error_code ec;
        // Removes links without following them, so "up" causes no loop. The error code keeps a
        // failed removal from throwing.
        fs::remove_all(root_, ec);
    }

    std::string root_;
    engine::ScriptFileScope scope_;
};

TEST_F(FileScopeTest, NamesLeadOnlyIntoTheScope) {
    struct Case {
        const char* name;  // "{R}" stands for the temporary root
        ScriptFileAccess access;
        ScriptPathStatus status;
        const char* path;  // the path given back when allowed, below the root
    };
    const auto R = ScriptFileAccess::Read;
    const auto W = ScriptFileAccess::Write;
    const auto ok = ScriptPathStatus::Allowed;
    const auto no = ScriptPathStatus::Refused;
    // Missing is for a permitted name with no file to read; a write to an absent name such as
    // "a/b/c.txt" is Allowed instead.
    const auto missing = ScriptPathStatus::Missing;
    // The same name can differ by access: "art_link" sits in "own" but ends at package/art.png, so
    // reading passes and writing is refused.
    const Case cases[] = {
        {"art.png", R, ok, "package/art.png"},
        {"save.txt", R, ok, "own/save.txt"},
        {"{R}package/art.png", R, ok, "package/art.png"},
        {"art_link", R, ok, "package/art.png"},
        {"absent.txt", R, missing, ""},
        {"{R}secret.key", R, no, ""},
        {"key_link", R, no, ""},
        {"up/secret.key", R, no, ""},
        {"../secret.key", R, no, ""},
        {"/etc/passwd", R, no, ""},
        {"", R, no, ""},
        {"new.txt", W, ok, "own/new.txt"},
        {"a/b/c.txt", W, ok, "own/a/b/c.txt"},
        {"{R}own/new.txt", W, ok, "own/new.txt"},
        {"{R}package/art.png", W, no, ""},
        {"art_link", W, no, ""},
        {"dangling", W, no, ""},
        {"up/secret.key", W, no, ""},
        {"up/new/deeper.txt", W, no, ""},
        {"{R}own", W, no, ""},
        {".", W, no, ""},
        {"sub/../../secret.key", W, no, ""},
        {"{R}elsewhere/new.txt", W, no, ""},
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        // "{R}secret.key" becomes root_ + "secret.key", an absolute name; the other rows go in
        // unchanged.
        if (name.rfind("{R}", 0) == 0) name = root_ + name.substr(3);
        SCOPED_TRACE(name);
        const engine::ScriptPath result = engine::resolveScriptPath(scope_, name, c.access);
        EXPECT_EQ(result.status, c.status) << result.reason;
        if (c.status == ok) {
            EXPECT_EQ(result.path, root_ + c.path);
        }
        // A refusal has to say why; a Missing row is checked for its status alone.
        if (c.status == no) {
            EXPECT_FALSE(result.reason.empty());
        }
    }
    // A NUL byte cuts nothing short: the whole name is refused.
    EXPECT_EQ(engine::resolveScriptPath(scope_, std::string("save.txt\0/x", 11), ScriptFileAccess::Read).status,
              ScriptPathStatus::Refused);
    // A scope without an own folder writes nowhere.
    engine::ScriptFileScope readOnly;
    // ownFolder stays unset, the one difference from scope_, where writing "new.txt" was allowed.
    readOnly.readFolders = scope_.readFolders;
    EXPECT_EQ(engine::resolveScriptPath(readOnly, "new.txt", ScriptFileAccess::Write).status,
              ScriptPathStatus::Refused);
    EXPECT_EQ(engine::resolveScriptPath(readOnly, "art.png", ScriptFileAccess::Read).status,
              ScriptPathStatus::Allowed);
}

}  // namespace
