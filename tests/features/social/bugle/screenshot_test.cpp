// The screenshot share: the hidden frame, the result table (a plain prop, a
// picture that cannot be made, no WeChat, a refusing host, the reward taken
// already, and the reward replies of a local web server: taken, changes,
// empty changes, another code, wrong types, a failed transfer), and the
// picture's pixels showing the frame's content.
#include "core/web_api.h"
#include "features/social/UIScreenshot.h"

#include <json/json.h>

#include <filesystem>

#include "bugle_fixture.h"
#include "engine/clock.h"
#include "engine/http_client.h"
#include "engine/texture.h"
#include "jni/bridge_test_support.h"
#include "kit/closed_port.h"
#include "kit/http_test_server.h"
#include "kit/java_host.h"
#include "kit/polling.h"
#include "ui/kit/UIHinting.h"
#include "web/class_global_web_data.h"

namespace bugle_test {
namespace {

// One above 220059, the plain prop of the outcome table, so the two ids stand on either side of
// the step from "no picture is made" to "a picture is made and shared".
constexpr int kShareProp = 220060;
// A single bit of the first server word. Its complement, 0xFFFFFFFB, leaves every other module on,
// so a test can take WeChat away alone.
constexpr uint32_t kModuleWechat = 4;

// Records the texts posted as "MSM_CALLBACK_SHARE".
class share_log : public engine::Ref {
public:
    // A post without a string still leaves an entry, "(none)", so it ends the wait in share() and
    // fails the comparison instead of going unnoticed.
    void on_share(engine::Ref* object) {
        auto* text = dynamic_cast<engine::String*>(object);
        texts.push_back(text != nullptr ? text->getString() : "(none)");
    }
    // Kept in order of delivery. Tests compare the whole list, so a result posted twice fails as
    // surely as a wrong one.
    strings texts;
};

// Wires one share from end to end: the popup under test posts its result to log_, and its reward
// request goes to http_, whose handler answers with reply_ and records what was asked. A test sets
// the server words, the host's answer or the reply first, then calls share() and compares texts,
// toasts, requests and award calls.
class Screenshot : public BugleTest {
protected:
    void SetUp() override {
        BugleTest::SetUp();
        // A fatal failure here skips the test body but not TearDown, which therefore must not
        // touch shot_: it is still null at this point.
        ASSERT_TRUE(http_.started()) << http_.error();
        if (testkit::java_host_running()) {
            bridge_test::sandbox_reset();
            bridge_test::sandbox_clear_log();
        }
        // The observer is given the address of a member, so TearDown has to take the listener out
        // before the fixture is destroyed.
        get_share_game_observer()->insert_listener(&log_, &share_log::on_share, "MSM_CALLBACK_SHARE");
        g()->url_map.clear();
        g()->prop_map.clear();
        // Prop windows in the tests are built around this time, so it is set from the engine's
        // clock and not left over from another test.
        g()->set_server_time(static_cast<int32_t>(engine::Clock::instance().epochSeconds()));
        UIHinting::clear_shown();
        class_global_web_data::clear_award_calls();
        // The default reply succeeds but holds no changes: a test that does not care about the
        // reward gets neither a toast nor an award call.
        set_reply("{\"rescode\":1,\"resmsg\":\"\",\"resdata\":{\"changes\":[]}}");
        // The popup fills in the placeholders. The handler reads the same five parameters back,
        // which lets a test check each substitution.
        g()->url_map[web_api::kRule] =
            http_.url("/rule?propid={PROPID}&type={TYPE}&p3={PARAM3}&p4={PARAM4}&target={TARGET}");
        shot_ = UIScreenshot::create();
        ASSERT_NE(shot_, nullptr);
        root_->addChild(shot_, 100);
        shot_->setPosition(engine::Vec2(480, 320));
    }
    void TearDown() override {
        // The server stops first, then the pending transfers are run out, and only then do the
        // listener and the shared maps go. In another order a late reply could post into a log, or
        // read an address, that is already gone.
        http_.stop();
        testkit::frames_until(
            [] {
                drain_bus();
                return engine::network::HttpClient::getInstance()->pendingCount() == 0;
            },
            5000);
        get_share_game_observer()->delete_listener(&log_, "MSM_CALLBACK_SHARE");
        g()->url_map.clear();
        g()->prop_map.clear();
        UIHinting::clear_shown();
        class_global_web_data::clear_award_calls();
        if (testkit::java_host_running()) bridge_test::sandbox_reset();
        BugleTest::TearDown();
    }

    // The handler runs on a thread of the server, hence the lock around the body it sends.
    void set_reply(const std::string& body) {
        std::lock_guard<std::mutex> lock(reply_lock_);
        reply_ = body;
    }
    // Shares and waits for the first result text.
    strings share(int prop_id, int share_type = 1) {
        // The wait below ends at the first text, so one left from an earlier share would end it at
        // once.
        log_.texts.clear();
        shot_->on_screenshot_share(prop_id, share_type, "");
        if (testkit::java_host_running()) bridge_test::sandbox_drain();
        // The bus's messages are delivered at every frame.
        testkit::frames_until(
            [this] {
                drain_bus();
                return !log_.texts.empty();
            },
            5000);
        // Whatever else the reply does happens in the same step.
        advance(0.1);
        // Drained once more so that texts posted during the extra 0.1 seconds are in the list too.
        // If nothing came before the time limit, the list is empty and the caller's comparison
        // fails.
        drain_bus();
        return log_.texts;
    }
    static strings toasts() { return testkit::toast_texts(); }
    // Counts over the whole test and is not reset between table rows, so callers compare the
    // difference before and after a share.
    int requests() const { return requests_.load(); }

    std::mutex reply_lock_;
    std::string reply_;
    std::atomic<int> requests_{0};
    std::string last_query_;
    // Declared after the lock, the reply, the counter and the query on purpose: members are
    // destroyed in reverse order, so the server goes before the state its handler uses.
    testkit::HttpTestServer http_{[this] {
        testkit::HttpTestServerOptions options;
        return options;
    }()};
    // A member only for the sake of its initializer, which runs right after http_ is built and
    // registers the route before SetUp asks for it.
    bool routed_ = [this] {
        http_.route("GET", "/rule", [this](const httplib::Request& request, httplib::Response& response) {
            ++requests_;
            std::lock_guard<std::mutex> lock(reply_lock_);
            // Written in a fixed order whatever the order in the request. A parameter that was not
            // sent shows as an empty value, so a missing one is visible in the comparison.
            last_query_ = "propid=" + request.get_param_value("propid") + "&type=" + request.get_param_value("type") +
                          "&p3=" + request.get_param_value("p3") + "&p4=" + request.get_param_value("p4") +
                          "&target=" + request.get_param_value("target");
            response.set_content(reply_, "application/json");
        });
        return true;
    }();
    share_log log_;
    UIScreenshot* shot_ = nullptr;
};

TEST_F(Screenshot, TheFrameIsHiddenAndSitsAboveTheCentre) {
    engine::ui::ImageView* frame = shot_->get_image_view();
    EXPECT_EQ(UIScreenshot::Instance(), shot_);
    EXPECT_EQ(shot_->getContentSize(), engine::Size(960, 640));
    EXPECT_EQ(shot_->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(frame->isScale9Enabled());
    EXPECT_EQ(frame->getContentSize(), engine::Size(900, 500));
    EXPECT_EQ(frame->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    // The frame's centre is at y 375, so its 500 points reach from 125 to 625, 15 below the top of
    // the 640 high popup.
    EXPECT_EQ(frame->getPosition(), engine::Vec2(480, 320 + 55));
}

TEST_F(Screenshot, OutcomesBeforeTheRewardRequest) {
    if (!testkit::java_host_running()) GTEST_SKIP() << "no Java host";
    struct share_case {
        const char* name;
        int prop;
        bool wechat;
        bool host_accepts;
        bool prop_active;
        bool bad_frame;  // the script made the frame unfit for a picture
        strings results;
        strings toasts;
        int requests;
        strings host;  // the host methods called
    };
    // The last row has everything in order, and each row before it changes one condition from
    // that, so a wrong result points at the condition its name tells.
    const share_case cases[] = {
        {"a plain prop", 220059, true, true, false, false, {"sceenshot:-1"}, {}, 0, {}},
        {"no picture", kShareProp, true, true, false, true, {"sceenshot:-4"}, {"截图失败，请重试!"}, 0, {}},
        {"no WeChat in this build", kShareProp, false, true, false, false, {"sceenshot:-2"},
         {"温馨提示：请将战绩截图并分享给好友哦~"}, 0, {}},
        {"the host refuses", kShareProp, true, false, false, false, {"sceenshot:-3"},
         {"微信分享接口调用失败，请重试..."}, 0, {"share_wechat_image"}},
        {"the reward is taken", kShareProp, true, true, true, false, {"sceenshot:1"}, {}, 0, {"share_wechat_image"}},
        {"the reward is asked for", kShareProp, true, true, false, false, {"sceenshot:0"}, {}, 1,
         {"share_wechat_image"}},
    };
    for (const share_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the WeChat bit differs between rows; the second word stays full.
        words(c.wechat ? 0xffffffffu : ~kModuleWechat, 0xffffffffu);
        // Without the reset, the refusing row's "returns" and "count" settings would still hold in
        // the rows after it.
        bridge_test::sandbox_reset();
        bridge_test::sandbox_clear_log();
        bridge_test::sandbox_set("share_wechat_image", "returns", c.host_accepts ? "true" : "false");
        // A refusing host does not answer.
        if (!c.host_accepts) bridge_test::sandbox_set("share_wechat_image", "count", "0");
        g()->prop_map.clear();
        if (c.prop_active) {
            // The window runs from a minute ago to an hour ahead, so the server's time lies inside
            // it and the prop counts as active.
            const int64_t now = g()->get_server_time();
            g()->prop_map[kShareProp] = struct_prop_info{kShareProp, 1, now - 60, now + 3600};
        }
        // An anchor in the corner is what makes the picture fail. The line also puts the centre
        // anchor back for the rows after that one.
        shot_->get_image_view()->setAnchorPoint(c.bad_frame ? engine::Vec2(0, 0) : engine::Vec2(0.5f, 0.5f));
        UIHinting::clear_shown();
        const int before = requests();
        EXPECT_EQ(share(c.prop), c.results);
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(requests() - before, c.requests);
        EXPECT_EQ(bridge_test::sandbox_methods(), c.host);
        EXPECT_EQ(shot_->get_prop_id(), c.prop);
        // The rows without WeChat and with a refusing host have a path as well: the picture is
        // made before either is found out.
        EXPECT_EQ(shot_->get_picture_path().empty(), c.prop <= 220059 || c.bad_frame);
    }
    // The request names the prop twice and the share type 2.
    EXPECT_EQ(last_query_, "propid=220060&type=2&p3=220060&p4=0&target=0");
}

TEST_F(Screenshot, TheRewardReplyIsToldFirstThenActedOn) {
    if (!testkit::java_host_running()) GTEST_SKIP() << "no Java host";
    const std::string change = "{\"propid\":220060,\"type\":2,\"startvalue\":0,\"endvalue\":1}";
    struct reply_case {
        const char* name;
        std::string body;
        strings toasts;
        bool award;
    };
    // An award needs a non-empty array of changes and no numeric code 2. With the same change,
    // code 2 stops at the toast, while code 1 and the string "2" both go on to the award.
    const reply_case cases[] = {
        {"taken", "{\"rescode\":1,\"resmsg\":\"\",\"resdata\":{\"code\":2,\"changes\":[" + change + "]}}",
         {"今日奖励已经领取"}, false},
        {"code 1 goes on to the changes", "{\"rescode\":1,\"resmsg\":\"\",\"resdata\":{\"code\":1,\"changes\":[" +
         change + "]}}", {}, true},
        {"empty changes", "{\"rescode\":1,\"resmsg\":\"\",\"resdata\":{\"changes\":[]}}", {}, false},
        {"another code", "{\"rescode\":3,\"resmsg\":\"活动未开始\",\"resdata\":{}}", {"活动未开始(3)"}, false},
        {"a code of the wrong type reads as absent", "{\"rescode\":1,\"resmsg\":\"\",\"resdata\":{\"code\":\"2\","
         "\"changes\":[" + change + "]}}", {}, true},
        {"changes of the wrong type", "{\"rescode\":1,\"resmsg\":\"\",\"resdata\":{\"changes\":{\"a\":1}}}", {}, false},
        {"resdata of the wrong type", "{\"rescode\":1,\"resmsg\":\"\",\"resdata\":\"x\"}", {}, false},
        {"no JSON", "<html>", {}, false},
    };
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the share, because the handler sends whichever body is current when the
        // request arrives.
        set_reply(c.body);
        // A reward of an earlier row made the group prop active.
        g()->prop_map.clear();
        UIHinting::clear_shown();
        class_global_web_data::clear_award_calls();
        // The same text for every reply: "sceenshot:0" says that the request has ended, not that a
        // reward was given.
        EXPECT_EQ(share(kShareProp), strings{"sceenshot:0"});
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(class_global_web_data::award_calls().size(), c.award ? 1u : 0u);
    }
}

TEST_F(Screenshot, AFailedTransferTellsOnlyTheReply) {
    if (!testkit::java_host_running()) GTEST_SKIP() << "no Java host";
    // Nothing listens on this port, so the transfer fails without an answer. TearDown clears the
    // map, and with it this address.
    g()->url_map[web_api::kRule] =
        "http://127.0.0.1:" + std::to_string(testkit::held_closed_port()) + "/rule?propid={PROPID}";
    EXPECT_EQ(share(kShareProp), strings{"sceenshot:0"});
    EXPECT_TRUE(toasts().empty());
    EXPECT_TRUE(class_global_web_data::award_calls().empty());
}

TEST_F(Screenshot, WithoutARuleAddressTheScriptStillHearsTheEnd) {
    if (!testkit::java_host_running()) GTEST_SKIP() << "no Java host";
    g()->url_map[web_api::kRule] = "";
    const int before = requests();
    // With an empty address no request is made, yet the result still has to be posted, or a script
    // waiting for it would hear nothing.
    EXPECT_EQ(share(kShareProp), strings{"sceenshot:0"});
    EXPECT_EQ(requests(), before);
    EXPECT_TRUE(toasts().empty());
}

// Runs without a Java host too: with the WeChat bit off, the share ends before any host method is
// called.
TEST_F(Screenshot, ThePictureShowsTheFramesContent) {
    // Without WeChat the picture stays in the cache folder.
    words(~kModuleWechat, 0xffffffffu);
    engine::ui::ImageView* frame = shot_->get_image_view();
    frame->setVisible(true);
    engine::ui::Layout* panel = engine::ui::Layout::create();
    // A solid fill at full opacity lets the colour be read back exactly, with nothing of the frame
    // mixed in.
    panel->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(engine::Color3B(200, 30, 40));
    panel->setBackGroundColorOpacity(255);
    panel->setSize(engine::Size(300, 100));
    // Children of a picture are placed from its centre: this panel covers
    // x 100 to 400 and y 50 to 150 of the frame.
    panel->setPosition(engine::Vec2(100 - 450, 50 - 250));
    frame->addChild(panel);
    // Taken before the share, so that a move made for the drawing and not undone would show.
    const engine::Vec2 before = frame->getPosition();
    EXPECT_EQ(share(kShareProp), strings{"sceenshot:-2"});
    EXPECT_EQ(frame->getPosition(), before) << "the frame is back where it was";
    const std::string path = shot_->get_picture_path();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::path(path).extension(), ".png");
    EXPECT_EQ(std::filesystem::path(path).parent_path().filename(), "image");
    engine::Texture2D* picture = new engine::Texture2D();
    ASSERT_TRUE(picture->initWithImageFile(path));
    // The picture has the frame's own size, 900 by 500, so one point is one pixel and the panel's
    // coordinates can be used for the samples below.
    EXPECT_EQ(picture->getPixelsWide(), 900);
    EXPECT_EQ(picture->getPixelsHigh(), 500);
    // Inside the panel (rows from the top) and outside it.
    const engine::Color4B inside = picture->getPixel(250, 500 - 100);
    EXPECT_EQ(inside.r, 200);
    EXPECT_EQ(inside.g, 30);
    EXPECT_EQ(inside.b, 40);
    // Point (600, 300) lies right of the panel's edge at 400 and above its top at 150. Rows count
    // from the top, so y 300 is row 200.
    const engine::Color4B outside = picture->getPixel(600, 500 - 300);
    EXPECT_NE(outside.r, 200);
    // Made with new and never handed to a node, so the test gives up its own reference.
    picture->release();
}

}  // namespace
}  // namespace bugle_test
