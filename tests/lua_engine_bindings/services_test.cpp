// The engine's services used from Lua: sound, files, the scheduler's Lua
// ticks over virtual time and HTTP requests with Lua reply handlers against
// a local server.
#include <chrono>
#include <thread>

#include "engine/audio_engine.h"
#include "engine/http_client.h"
#include "engine/main_queue.h"
#include "kit/http_test_server.h"
#include "lua_fixture.h"

namespace lua_engine_bindings {
namespace {

// The longest wait for a local HTTP reply, polled in small steps.
constexpr auto kReplyWait = std::chrono::seconds(10);
// HTTP replies take real time, unlike the scheduler's ticks, so the wait really sleeps between
// polls: at 5 ms a step, ten seconds allow at most about 2000 of them.
constexpr auto kPollStep = std::chrono::milliseconds(5);

// Adds sound files and a private writable directory to the Lua scene, and puts the process-wide
// audio engine, file utilities and HTTP client back after each test.
class LuaServicesTest : public LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        // The audio engine is a singleton, so music, effects and volumes of an earlier test are
        // dropped first.
        engine::AudioEngine::getInstance()->reset();
        std::filesystem::create_directories(dir_ / "music");
        std::filesystem::create_directories(dir_ / "sound");
        // Three bytes are enough of a sound file here: the tests check paths, volume and playing
        // state, not what is heard.
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("ID3", (dir_ / "music/back.mp3").string()));
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("ID3", (dir_ / "sound/click.mp3").string()));
        writable_ = dir_ / "writable";
        std::filesystem::create_directories(writable_);
        // Must be read before the next line replaces it, since TearDown restores this value.
        previousWritable_ = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(writable_.string() + "/");
    }
    void TearDown() override {
        // Requests can hold Lua handlers, so the client goes before the base class cleans up.
        engine::network::HttpClient::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(previousWritable_);
        engine::AudioEngine::getInstance()->reset();
        LuaTest::TearDown();
    }

    // Runs frames until the Lua expression is true (bounded).
    bool waitFor(const std::string& expression) {
        // A steady clock keeps the limit right even if the system time is changed meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + kReplyWait;
        while (std::chrono::steady_clock::now() < deadline) {
            // The frame comes before the check, so that a reply already waiting for the main
            // thread can be delivered first.
            engine::testing::advanceFrames(1);
            // The expression has to give a boolean or exactly 1; any other number counts as not
            // yet true.
            if (eval(expression) == 1) return true;
            std::this_thread::sleep_for(kPollStep);
        }
        // Running out of time is no failure by itself, so callers must assert the result.
        return false;
    }

    // Lies inside dir_, apart from the test's pictures and sounds.
    std::filesystem::path writable_;
    std::string previousWritable_;
};

// What Lua starts is checked on the C++ audio engine, and stopping it is then confirmed from both
// sides.
TEST_F(LuaServicesTest, SoundAndSchedulerCallsFromLua) {
    startScript("services_demo.lua");
    auto* audio = engine::AudioEngine::getInstance();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_NE(audio->currentMusicPath().find("music/back.mp3"), std::string::npos);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.5f);
    EXPECT_TRUE(audio->isEffectPlaying(static_cast<unsigned int>(eval("effect_id"))));
    run("AudioEngine:getInstance():stopBackgroundMusic() AudioEngine:getInstance():stopAllEffects()");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(eval("AudioEngine:getInstance():isBackgroundMusicPlaying()"), 0);

    // A tick every half second of virtual time, until unscheduled.
    engine::testing::advance(2.01);
    EXPECT_EQ(eval("ticks"), 4);
    run("Director:getInstance():getScheduler():unscheduleScriptEntry(tick_id)");
    // Long enough for four more ticks, so an entry that survived unscheduling would show.
    engine::testing::advance(2.0);
    EXPECT_EQ(eval("ticks"), 4);
}

TEST_F(LuaServicesTest, FilesRoundTripEveryByteAndSearchPathsAreLists) {
    startScript("services_demo.lua");
    // Lua's escapes make five bytes: a, 0, b, 255, c. The zero would cut short any step that
    // handles the text as a C string. Locals end with this chunk, so the results are copied to
    // globals for the checks below.
    run("local text, size, exists = round_trip('save.bin', 'a\\0b\\255c') "
        "read, read_size, read_exists = text, size, exists");
    EXPECT_EQ(eval("#read"), 5);
    // Compared inside Lua, so the result does not depend on how evalString carries a zero byte.
    EXPECT_EQ(eval("read == 'a\\0b\\255c'"), 1);
    EXPECT_EQ(eval("read_size"), 5);
    EXPECT_EQ(eval("read_exists"), 1);
    // The size on disk shows that no terminator or line-end change was written along.
    EXPECT_EQ(engine::FileUtils::getInstance()->getFileSize((writable_ / "save.bin").string()), 5);
    EXPECT_EQ(evalString("FileUtils:getInstance():getWritablePath()"), writable_.string() + "/");

    // Missing files read as "".
    EXPECT_EQ(evalString("FileUtils:getInstance():getStringFromFile('absent.txt')"), "");
    // Search paths as lists, in order.
    run("local files = FileUtils:getInstance() saved = files:getSearchPaths() "
        "files:setSearchPaths({'" + dir_.string() + "/'}) after = files:getSearchPaths()");
    EXPECT_EQ(eval("#after"), 1);
    EXPECT_EQ(evalString("after[1]"), dir_.string() + "/");
    // Found through dir_, now the only search path.
    EXPECT_EQ(eval("FileUtils:getInstance():isFileExist('box.png')"), 1);
    EXPECT_GE(eval("#saved"), 2);
    // The search paths belong to the whole process and this fixture's TearDown restores only the
    // writable path, so the test puts them back itself.
    run("FileUtils:getInstance():setSearchPaths(saved)");
    EXPECT_NE(runFailing("FileUtils:getInstance():setSearchPaths({'a', {}})").find("item #2"), std::string::npos);
}

// Sends three requests at once and follows each handler from its registration to its release.
TEST_F(LuaServicesTest, HttpRepliesReachTheLuaHandlerOnTheMainThread) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started()) << server.error();
    server.serve("/hello", "hi from the server");
    server.echo("/echo");
    server.serveStatus("/missing", 404, "nothing here");
    startScript("services_demo.lua");
    // Taken after the script has started, so handlers of the script itself are already counted in.
    int refs = functionRefCount();

    run("request('hello', '" + server.url("/hello") + "', HttpRequest.Type.GET) "
        "request('echo', '" + server.url("/echo") + "', HttpRequest.Type.POST, 'x\\0y') "
        "request('missing', '" + server.url("/missing") + "', HttpRequest.Type.GET)");
    // One handler per request, counted before another frame runs and could deliver a reply.
    EXPECT_EQ(functionRefCount(), refs + 3);
    // The replies may come in any order, so the wait is for all three together.
    ASSERT_TRUE(waitFor("replies.hello ~= nil and replies.echo ~= nil and replies.missing ~= nil"));
    EXPECT_EQ(evalString("replies.hello.body"), "hi from the server");
    EXPECT_EQ(eval("replies.hello.ok"), 1);
    EXPECT_EQ(eval("replies.hello.code"), 200);
    EXPECT_EQ(evalString("replies.hello.client"), "HttpClient");
    EXPECT_EQ(eval("replies.echo.body == 'x\\0y'"), 1);
    // Stops the test here if the count is wrong, because the next lines index the first request.
    ASSERT_EQ(server.requests("/echo").size(), 1u);
    EXPECT_EQ(server.requests("/echo")[0].method, "POST");
    EXPECT_EQ(server.requests("/echo")[0].header("X-Game"), "demo");
    // An error status is still a delivered reply: ok is false, but the code can be read.
    EXPECT_EQ(eval("replies.missing.ok"), 0);
    EXPECT_EQ(eval("replies.missing.code"), 404);

    // Delivered requests let their handlers go.
    engine::testing::advanceFrames(2);
    EXPECT_EQ(functionRefCount(), refs);
}

TEST_F(LuaServicesTest, AFreshEngineHasEveryServiceBindingAgain) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const char* name : {"AudioEngine", "FileUtils", "HttpRequest", "HttpResponse", "HttpClient",
                                 "Scheduler"}) {
            EXPECT_EQ(evalString(std::string("type(") + name + ")"), "table") << name;
        }
        // A table may exist without its contents, so one nested constant and one method are
        // checked too.
        EXPECT_EQ(eval("HttpRequest.Type.POST ~= nil and type(HttpRequest.setResponseScriptCallback) == 'function'"),
                  1);
        freshLuaEngine();
    }
}

}  // namespace
}  // namespace lua_engine_bindings
