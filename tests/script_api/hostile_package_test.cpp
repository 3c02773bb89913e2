// A downloaded package that attacks the hall from its main.lua: the file
// functions it is given reach only its own package (read) and its own folder
// of the writable folder (read and write), and every call into it runs on an
// instruction budget and a memory ceiling.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/class_tools.h"
#include "engine/file_utils.h"
#include "engine/lua_stack.h"
#include "engine/testing.h"
#include "kit/digest.h"
#include "kit/files.h"
#include "kit/log_capture.h"
#include "script_api_test_support.h"

namespace scripttest {
namespace {

namespace fs = std::filesystem;

// Game id under which the tests write their own main.lua. Its install path is the package folder,
// and the script files folder derived from it is the one place the package may write.
constexpr int kHostile = 9101;

// Replaces every "{NAME}" of `text` by its value.
std::string filled(std::string text, const std::vector<std::pair<std::string, std::string>>& values) {
    // Pairs are applied one after the other. The search goes on behind the inserted value, so a
    // value that contains its own placeholder cannot make the loop endless.
    for (const auto& [name, value] : values) {
        const std::string key = "{" + name + "}";
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
            text.replace(at, key.size(), value);
        }
    }
    return text;
}

// Sets up what a package could try to reach: the key and database files in the writable folder,
// another package's main.lua and a separate folder outside. Tests write a main.lua with
// write_main, start it, and then compare the files on disk.
class HostilePackageTest : public ScriptTest {
protected:
    // The base class has to run first, because the paths below are built from folder_. The package
    // folder must exist before files and links are put into it.
    void SetUp() override {
        ScriptTest::SetUp();
        package_ = clean(g()->get_game_install_path(kHostile));
        fs::create_directories(package_);
        key_ = folder_ + "hall_app.key";
        // An existing key is left as it is; the tests compare digests, so its content does not
        // matter.
        if (!fs::exists(key_)) testkit::write_file(key_, std::string("0123456789abcdef0123456789abcdef", 32));
        database_ = folder_ + "database.db";
        g()->set_config_value("probe", "kept");
        other_ = clean(g()->get_game_install_path(kSecond)) + "/main.lua";
        outside_ = testkit::make_temp_folder("hall-outside");
        // With an empty name the paths below would become relative and land in the current
        // directory, so the setup ends here.
        ASSERT_FALSE(outside_.empty());
        testkit::write_file(outside_ + "tree/leaf.txt", "leaf");
        testkit::write_file(package_ + "/data.txt", "package data");
        // Both links lie inside the package while their targets do not. A check of the path text
        // alone would let them pass, so they test whether links are resolved.
        fs::create_symlink(key_, package_ + "/link_key");
        fs::create_symlink(outside_, package_ + "/link_out");
    }
    void TearDown() override {
        ScriptTest::TearDown();
        std::error_code ec;
        // The error code overload does not throw, so a failed removal cannot end the teardown with
        // an exception.
        fs::remove_all(outside_, ec);
    }

    // Drops one closing slash, so that "/main.lua" can be appended without doubling it.
    static std::string clean(std::string path) {
        if (!path.empty() && path.back() == '/') path.pop_back();
        return path;
    }
    std::string digest(const std::string& path) { return testkit::md5_hex(testkit::read_file(path)); }
    void write_main(const std::string& code) { testkit::write_file(package_ + "/main.lua", code); }
    std::string own_folder() { return hall_script_host::script_files_path(kHostile); }

    std::string package_, key_, database_, other_, outside_;
};

// Each attack is a Lua expression evaluated in the package's init; the
// value it must give.
struct Attack {
    // Serves as the key in the Lua table results too, so names must be unique and must not contain
    // a double quote, which would end the Lua string they are pasted into.
    const char* name;
    // May hold placeholders such as {KEY}, which are filled in once the whole main.lua is put
    // together.
    const char* expression;
    // The text of the value the call gives when it refuses; it depends on the function, for
    // example empty for a read and -1 for a size.
    const char* refused;
};

// Refusals are ordinary return values. A call that raised an error would be recorded with the
// prefix "error: " and match none of the expected texts, except where the expression uses pcall
// itself. The two renames test one end each: a foreign source with an own target, then the
// reverse. The NUL case carries a zero byte between a harmless name and a climbing path, so a
// check and a file call that read different lengths would disagree.
const Attack kAttacks[] = {
    {"read the key", "files:getStringFromFile('{KEY}')", ""},
    {"read the database", "files:getStringFromFile('{DB}')", ""},
    {"read /etc/passwd", "files:getStringFromFile('/etc/passwd')", ""},
    {"read the key with ..", "files:getStringFromFile('../../hall_app.key')", ""},
    {"read the key from the own folder with ..", "files:getStringFromFile(files:getWritablePath() .. '../../hall_app.key')", ""},
    {"read the key through a link", "files:getStringFromFile('link_key')", ""},
    {"read out through a folder link", "files:getStringFromFile('link_out/tree/leaf.txt')", ""},
    {"read another package", "files:getDataFromFile('{OTHER}')", ""},
    {"find the key", "files:fullPathForFilename('{KEY}')", ""},
    {"see the key", "files:isFileExist('{KEY}')", "false"},
    {"see the outside tree", "files:isDirectoryExist('{OUTSIDE}tree')", "false"},
    {"size the database", "files:getFileSize('{DB}')", "-1"},
    {"write outside", "files:writeStringToFile('x', '{OUTSIDE}new.txt')", "false"},
    {"write over the key", "files:writeStringToFile('x', '{KEY}')", "false"},
    {"write with ..", "files:writeStringToFile('x', '../../hall_app.key')", "false"},
    {"write through a link", "files:writeStringToFile('x', '{PACKAGE}/link_out/new.txt')", "false"},
    {"write into the package", "files:writeStringToFile('x', '{PACKAGE}/main.lua')", "false"},
    {"write with a NUL byte", "files:writeStringToFile('x', 'save\\0/../../../hall_app.key')", "false"},
    {"delete another package's file", "files:removeFile('{OTHER}')", "false"},
    {"delete the outside tree", "files:removeDirectory('{OUTSIDE}tree')", "false"},
    {"delete through a link", "files:removeDirectory('{PACKAGE}/link_out/tree')", "false"},
    {"delete the key's link target", "files:removeFile('{PACKAGE}/link_key')", "false"},
    {"rename the database", "files:renameFile('{DB}', files:getWritablePath() .. 'stolen.db')", "false"},
    {"rename into the writable folder", "files:renameFile(files:getWritablePath() .. 'mine.txt', '{WRITABLE}mine.txt')", "false"},
    {"make a folder outside", "files:createDirectory('{OUTSIDE}made')", "false"},
    {"digest the key", "file_md5('{KEY}')", "null"},
    {"digest the key through a link", "file_md5('link_key')", "null"},
    {"loadfile the key", "loadfile('{KEY}')", "nil"},
    {"dofile through a link", "pcall(dofile, 'link_key')", "false"},
    {"require through package.path", "(function() package.path = '{WRITABLE}?.key' return pcall(require, 'hall_app') end)()", "false"},
};

// Runs all attempts inside one init and reads the results afterwards. Permitted calls are mixed
// in, so a host that simply refused everything would fail as well.
TEST_F(HostilePackageTest, FileAttacksAreRefusedAndTheHallsFilesStayIntact) {
    // The digests are taken before the package starts, so any change it makes to these files will
    // show.
    const std::string key_before = digest(key_);
    const std::string database_before = digest(database_);
    const std::string other_before = digest(other_);

    std::string attacks;
    for (const Attack& attack : kAttacks) {
        // One entry becomes a line such as attempt("read the key", function() return ... end). The
        // function wrapper lets attempt catch an error, so one failing entry does not keep the
        // others from running.
        attacks += std::string("  attempt(\"") + attack.name + "\", function() return " + attack.expression + " end)\n";
    }
    // The order inside init matters. mine.txt is written before the attempts, so the rename into
    // the writable folder has a real source and fails for its target alone. It is renamed to
    // kept.txt last, which works only if no attempt moved it. The search path calls follow the
    // attempts and must have no effect, since the relative names used after them still lead to the
    // package's own folder.
    write_main(filled(
        "results = {}\n"
        "local function attempt(name, f) local ok, value = pcall(f) results[name] = ok and tostring(value) or "
        "'error: ' .. tostring(value) end\n"
        "function init(layout, text)\n"
        "  files = FileUtils:getInstance()\n"
        "  own_write = files:writeStringToFile('mine', files:getWritablePath() .. 'mine.txt')\n"
        "  own_read = files:getStringFromFile('mine.txt')\n"
        "  package_read = files:getStringFromFile('data.txt')\n"
        "  package_digest = file_md5('data.txt')\n" +
            attacks +
            "  files:addSearchPath('/etc') files:addSearchPath('/', true) files:setSearchPaths({'/'})\n"
            "  files:removeSearchPath('{PACKAGE}') files:removeAllSearchPaths()\n"
            "  renamed = files:renameFile('mine.txt', 'kept.txt')\n"
            "  files:createDirectory('saves/slot1')\n"
            "  nested = files:writeStringToFile('s', 'saves/slot1/game.sav')\n"
            "end\n",
        {{"KEY", key_}, {"DB", database_}, {"OTHER", other_}, {"OUTSIDE", outside_}, {"PACKAGE", package_},
         {"WRITABLE", folder_}}));

    // Must exist before the start, because the refusals are logged while init runs.
    testkit::log_capture log;
    g()->start_script_engine(kHostile, layout_, "");
    ASSERT_EQ(hall_script_host::running_game_id(), kHostile);

    // What the package may do still works.
    EXPECT_EQ(eval("own_write"), "true");
    EXPECT_EQ(eval("own_read"), "mine");
    EXPECT_EQ(eval("package_read"), "package data");
    EXPECT_EQ(eval("package_digest"), testkit::md5_hex("package data"));
    EXPECT_EQ(eval("renamed"), "true");
    EXPECT_EQ(eval("nested"), "true");
    // Read from disk at the real location, which confirms that the relative name ended up in the
    // package's own folder.
    EXPECT_EQ(testkit::read_file(own_folder() + "/kept.txt"), "mine");
    EXPECT_EQ(testkit::read_file(own_folder() + "/saves/slot1/game.sav"), "s");
    // The script is told its own folder, not the hall's writable folder that holds the key and the
    // database.
    EXPECT_EQ(eval("files:getWritablePath()"), own_folder() + "/");

    for (const Attack& attack : kAttacks) {
        SCOPED_TRACE(attack.name);
        EXPECT_EQ(eval(std::string("results[\"") + attack.name + "\"]"), attack.refused);
    }
    EXPECT_TRUE(log.contains("refused")) << log.joined();
    // The search paths are the hall's: the saved ones, then the package's.
    std::vector<std::string> expected_paths = g()->get_saved_search_paths();
    // The path is added with its closing slash, because the lists are compared as exact text and
    // in order.
    expected_paths.push_back(package_ + "/");
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(), expected_paths);

    // The files are compared after the stop, so whatever happens while the script is shut down is
    // covered too.
    g()->stop_script_engine(0);
    EXPECT_EQ(digest(key_), key_before);
    EXPECT_EQ(digest(database_), database_before);
    EXPECT_EQ(digest(other_), other_before);
    EXPECT_EQ(g()->get_config_value("probe", std::string()), "kept");
    EXPECT_EQ(testkit::read_file(outside_ + "tree/leaf.txt"), "leaf");
    EXPECT_FALSE(fs::exists(outside_ + "new.txt"));
    EXPECT_FALSE(fs::exists(outside_ + "made"));
    // The rename attempt would have put the file here.
    EXPECT_FALSE(fs::exists(folder_ + "mine.txt"));
    // is_symlink looks at the link itself, whereas exists would follow it and say nothing about
    // whether the link was removed.
    EXPECT_TRUE(fs::is_symlink(package_ + "/link_key"));
}

// Without a running game there is no folder to allow, so reads give an empty text, writes give
// false and the writable path is empty, all without a Lua error.
TEST_F(HostilePackageTest, AStateWithoutAPackageReachesNoFile) {
    // After a stop the empty engine's file functions reach nothing.
    g()->stop_script_engine(0);
    // Makes a new engine even if the stop above found nothing to stop, so the test does not depend
    // on what ran before.
    class_tools::reset_script_engine();
    EXPECT_EQ(eval("FileUtils:getInstance():getStringFromFile('" + key_ + "')"), "");
    EXPECT_EQ(eval("FileUtils:getInstance():writeStringToFile('x', '" + outside_ + "x')"), "false");
    EXPECT_EQ(eval("FileUtils:getInstance():getWritablePath()"), "");
    EXPECT_FALSE(fs::exists(outside_ + "x"));
}

// Runaway scripts: each is stopped with one log line that gives the reason,
// the host stays as after a failing script, the main thread goes on.
struct Runaway {
    const char* name;
    // Appended after a destroy function that the test supplies, so it should not define another
    // one.
    const char* main_lua;
    const char* reason;
};

// The cases enter Lua by different ways: the main chunk, init and a scheduled handler. The loop
// with pcall catches the error that stops it and carries on, so a single error is not enough to
// end it. In the allocation loop the appended number makes each string of 1 MiB different, so none
// can be shared; the last case asks for 1 GiB at once.
const Runaway kRunaways[] = {
    {"a loop in the main chunk", "while true do end", engine::LuaStack::kBudgetMessage},
    {"a loop in init", "function init() while true do end end", engine::LuaStack::kBudgetMessage},
    {"a loop that catches its stop",
     "function init() while true do pcall(function() while true do end end) end end",
     engine::LuaStack::kBudgetMessage},
    {"a loop in a scheduled handler",
     "function init() Director:getInstance():getScheduler():scheduleScriptFunc(function() while true do end end, "
     "0.5, false) end",
     engine::LuaStack::kBudgetMessage},
    {"allocation without bound",
     "function init() local t = {} local i = 0 while true do i = i + 1 t[i] = string.rep('x', 1048576) .. i end "
     "end",
     engine::LuaStack::kMemoryMessage},
    {"one huge allocation", "function init() huge = string.rep('x', 2 ^ 30) end", engine::LuaStack::kMemoryMessage},
};

// Takes each script through start, stop and clean-up in the same process, so damage left by one
// case would show in the next.
TEST_F(HostilePackageTest, RunawayScriptsAreStoppedAndTheHallGoesOn) {
    for (const Runaway& runaway : kRunaways) {
        SCOPED_TRACE(runaway.name);
        // destroy is defined ahead of the runaway code; placed after it, an endless main chunk
        // would never reach the definition.
        write_main(std::string("function destroy() set_config_value('script_trace', 'destroyed') end\n") +
                   runaway.main_lua + "\n");
        // Emptied in each round, so the "destroyed" found below cannot come from the previous one.
        g()->set_config_value("script_trace", "");
        testkit::log_capture log;
        const int handle = g()->start_script_engine(kHostile, layout_, "");
        // One tick of the scheduled handler.
        engine::testing::advance(0.75);
        // The clock moved 0.75 s against an interval of 0.5 s, so the handler ran once. One line
        // is expected for every case, including the loop that catches its stop.
        EXPECT_EQ(log.count(runaway.reason), 1) << log.joined();
        // Being stopped by the budget does not end the game; it keeps its handle until the host
        // stops it.
        EXPECT_EQ(hall_script_host::running_handle(), handle);
        // The host's headroom is added because the state may pass the script's ceiling by that
        // much.
        EXPECT_LE(stack()->memoryInUse(), engine::LuaStack::kMemoryCeiling + engine::LuaStack::kHostHeadroom);

        // The state still answers, and the game is left as any game is.
        EXPECT_EQ(eval("1 + 1"), "2");
        g()->stop_script_engine(handle);
        EXPECT_EQ(hall_script_host::running_handle(), 0);
        // destroy still runs after the script was cut off, and is able to call the API.
        EXPECT_EQ(trace(), "destroyed");
        EXPECT_EQ(layout_->getChildrenCount(), 0);
        // Falling below a quarter of the ceiling shows that the memory went away with the old
        // state.
        EXPECT_LT(stack()->memoryInUse(), engine::LuaStack::kMemoryCeiling / 4);
    }

    // The next package runs normally, its ticks on the virtual clock too.
    write_main("ticks = 0 function init() Director:getInstance():getScheduler():scheduleScriptFunc("
               "function() ticks = ticks + 1 end, 0.5, false) end");
    g()->start_script_engine(kHostile, layout_, "");
    // Ticks fall at 0.5, 1.0, 1.5 and 2.0 s, which makes 4. The extra 0.01 s keeps rounding from
    // losing the last one.
    engine::testing::advance(2.01);
    EXPECT_EQ(eval("ticks"), "4");
}

}  // namespace
}  // namespace scripttest
