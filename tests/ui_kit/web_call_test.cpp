// The popups' one web call: the address it sends, the overlay it pairs, what
// each policy does with each kind of reply, a dropped reply, the owner kept
// while a reply is due; and the bus registrations that end with their
// owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "engine/http_client.h"
#include "engine/main_queue.h"
#include "kit/closed_port.h"
#include "kit/http_test_server.h"
#include "kit/polling.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/web_call.h"
#include "ui_kit/kit_fixture.h"

namespace {

// Runs web_call against a local HTTP server and bus_listening against the shared message bus. The
// web cases point one id of the shared URL map at a server path, send through the owner's call,
// and run the main queue until the reply has been dealt with. Handlers store what they are given
// in the owner, while hints and the busy overlay are read from UIHinting and UILoading. A reply is
// handled only while the main queue runs, so the time between sending and settling can be used to
// check the pending state and the overlay.
constexpr int kUrlId = 901;

// An owner as a popup is one: an engine object with its call as a member.
struct owner_object : engine::Ref {
    // The flag may be null. If given, it is written by the destructor and so must outlive the
    // object.
    explicit owner_object(bool* gone) : gone(gone) {}
    ~owner_object() override {
        if (gone != nullptr) *gone = true;
    }
    bool* gone;
    // Bound to the object that contains it, so the call can keep its owner alive while a reply is
    // due.
    web_call call{this};
    std::vector<hall_reply::web_reply> replies;
    void on_reply(const hall_reply::web_reply& reply) { replies.push_back(reply); }
};

class WebCallTest : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        ASSERT_TRUE(server_.started()) << server_.error();
        // The record of shown hints is static and would otherwise still hold those of an earlier
        // case.
        UIHinting::clear_shown();
        owner_ = new owner_object(nullptr);
    }
    void TearDown() override {
        // The owner goes first, then the client with any request still open. server_ is a member
        // and is destroyed only after TearDown, so it outlives both.
        owner_->release();
        engine::network::HttpClient::destroyInstance();
        KitTest::TearDown();
    }

    void point_at(const std::string& path_and_query) {
        get_share_global_data()->url_map[kUrlId] = server_.url(path_and_query);
    }
    // Returns whether a request was sent. The parameters are the same in each case: a number, and
    // a text whose space and ampersand need encoding. An address without these placeholders goes
    // out unchanged.
    bool get(const web_policy& policy) {
        return owner_->call.get(kUrlId, {{"{MAILID}", 42}, {"{NAME}", std::string("a b&c")}}, policy,
                                [this](const hall_reply::web_reply& r) { owner_->on_reply(r); });
    }
    // Runs the main queue (with the clock standing still) until no reply is due.
    bool settle() {
        // Gives false if the reply is still due when the limit runs out, so callers assert the
        // result before they look at replies.
        return testkit::queued_work_until([this] { return !owner_->call.pending(); }, 5000);
    }
    static bool overlay_shown() {
        // A null instance counts as no overlay shown.
        UILoading* overlay = UILoading::Instance();
        return overlay != nullptr && overlay->isVisible();
    }
    static std::vector<std::string> toasts() {
        std::vector<std::string> texts;
        for (const auto& shown : UIHinting::shown()) texts.push_back(shown.text);
        return texts;
    }

    testkit::HttpTestServer server_;
    owner_object* owner_ = nullptr;
};

TEST_F(WebCallTest, SendsTheFilledAddressPairsTheOverlayAndHandsTheReadReply) {
    server_.serve("/api/mail.php", R"({"rescode":1,"resmsg":"ok","resdata":{"n":7}})", "application/json");
    point_at("/api/mail.php?u={USERID}&m={MAILID}&n={NAME}");
    // {USERID} is not among the parameters that get passes; it is filled from the shared user
    // data, which gives u=10001 in the query.
    get_share_global_data()->self_user_data.user_id = 10001;

    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    ASSERT_TRUE(get(policy));
    EXPECT_TRUE(owner_->call.pending());
    EXPECT_TRUE(overlay_shown());
    ASSERT_TRUE(settle());

    EXPECT_FALSE(overlay_shown());
    ASSERT_EQ(owner_->replies.size(), 1u);
    EXPECT_TRUE(owner_->replies[0].success());
    EXPECT_EQ(owner_->replies[0].resdata["n"].asInt(), 7);
    // The body as it arrived stays readable for a screen that shows it raw.
    EXPECT_EQ(owner_->call.body(), R"({"rescode":1,"resmsg":"ok","resdata":{"n":7}})");
    ASSERT_EQ(server_.requests("/api/mail.php").size(), 1u);
    // The ampersand inside the name must arrive as %26, as a bare one would end the value and
    // start another parameter.
    EXPECT_EQ(server_.requests("/api/mail.php")[0].query, "u=10001&m=42&n=a+b%26c");
    // gtest evaluates the streamed part only when the check fails, and then the list has a first
    // element, so front() is never called on an empty list.
    EXPECT_TRUE(toasts().empty()) << toasts().front();
}

TEST_F(WebCallTest, EachPolicyTreatsEachKindOfReplyAsItSays) {
    server_.serve("/refused", R"({"rescode":5,"resmsg":"余额不足"})", "application/json");
    server_.serve("/refused_blank", R"({"rescode":5,"resmsg":""})", "application/json");
    server_.serve("/html", "<html>", "text/html");
    server_.serveStatus("/error", 500);
    const hall_reply::failure_hints hints = {"无回应", "网络错误", "数据错误"};
    using refused = web_policy::refused;
    // One refusal, rescode 5, is read in four ways: envelope_text shows "余额不足(5)", server_text the
    // bare text, silent nothing, and deliver passes it to the handler without a toast. A reply
    // without a readable envelope follows deliver_lost and the hints, which are independent: the
    // three /html rows give the hint alone, the hint and the handler, and the handler alone.
    struct row {
        const char* path;  // null: a closed port
        refused on_refused;
        bool deliver_lost;
        bool with_hints;
        const char* toast;  // "" for none
        bool handled;
    } rows[] = {
        {"/refused", refused::envelope_text, false, true, "余额不足(5)", false},
        {"/refused", refused::server_text, false, true, "余额不足", false},
        {"/refused_blank", refused::server_text, false, true, "", false},
        {"/refused", refused::silent, false, true, "", false},
        {"/refused", refused::deliver, false, true, "", true},
        {"/html", refused::deliver, false, true, "数据错误", false},
        {"/html", refused::deliver, true, true, "数据错误", true},
        {"/html", refused::deliver, true, false, "", true},
        {"/error", refused::envelope_text, false, true, "网络错误(500)", false},
        {nullptr, refused::envelope_text, false, true, "网络错误", false},
    };
    testkit::closed_port closed;
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.path != nullptr ? r.path : "closed port") + " toast " + r.toast);
        get_share_global_data()->url_map[kUrlId] =
            r.path != nullptr ? server_.url(r.path) : "http://127.0.0.1:" + std::to_string(closed.port()) + "/x";
        // Hints and replies pile up across rows, so both are cleared before each request; the
        // checks below count one row only.
        UIHinting::clear_shown();
        owner_->replies.clear();
        web_policy policy;
        policy.on_refused = r.on_refused;
        policy.deliver_lost = r.deliver_lost;
        // Without hints the policy keeps its default, with which a lost reply shows no toast.
        if (r.with_hints) policy.lost = hints;
        ASSERT_TRUE(get(policy));
        ASSERT_TRUE(settle());
        const std::vector<std::string> shown = toasts();
        if (*r.toast == '\0') {
            EXPECT_TRUE(shown.empty()) << shown.front();
        } else {
            ASSERT_EQ(shown.size(), 1u);
            // Only the start is compared, so a toast may carry more text after the expected part.
            EXPECT_EQ(shown[0].substr(0, std::string(r.toast).size()), r.toast);
        }
        EXPECT_EQ(owner_->replies.size(), r.handled ? 1u : 0u);
    }
}

TEST_F(WebCallTest, AFailedHintMayGoWithoutItsStatusAndTheOverlayWithoutItsMask) {
    server_.serveStatus("/error", 500);
    point_at("/error");
    web_policy policy;
    policy.lost = {"无回应", "网络错误", "数据错误"};
    // With the status, a 500 is shown as "网络错误(500)"; without it only the hint remains, and the
    // whole text is compared below.
    policy.failed_status = false;
    policy.busy = web_policy::overlay::swallowing;
    policy.busy_mask = false;
    ASSERT_TRUE(get(policy));
    ASSERT_TRUE(overlay_shown());
    EXPECT_FALSE(UILoading::Instance()->get_mask()->isVisible());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(overlay_shown());
    EXPECT_EQ(toasts(), std::vector<std::string>{"网络错误"});

    // The next overlay with its mask shows the mask again.
    policy.busy_mask = true;
    // The overlay is one shared object, so the mask hidden by the previous call has to be switched
    // on again by this one.
    ASSERT_TRUE(get(policy));
    EXPECT_TRUE(UILoading::Instance()->get_mask()->isVisible());
    ASSERT_TRUE(settle());
}

TEST_F(WebCallTest, ADroppedReplyIsNeverHandledAndItsOverlayGoesAtOnce) {
    server_.serveDelayed("/slow", std::chrono::milliseconds(50), R"({"rescode":1})");
    point_at("/slow");
    web_policy policy;
    policy.busy = web_policy::overlay::unlocked;
    ASSERT_TRUE(get(policy));
    ASSERT_TRUE(overlay_shown());
    // Dropping ends the call's side at once, although the request itself is still running in the
    // client.
    owner_->call.drop();
    EXPECT_FALSE(owner_->call.pending());
    EXPECT_FALSE(overlay_shown());
    // The call no longer reports anything pending, so the wait is on the client. An empty reply
    // list proves the drop only once the client has finished the request.
    ASSERT_TRUE(testkit::queued_work_until(
        [] { return engine::network::HttpClient::getInstance()->pendingCount() == 0; }, 5000));
    EXPECT_TRUE(owner_->replies.empty());

    // A second request on the same call drops the first one's reply.
    server_.serve("/fast", R"({"rescode":1,"resdata":{"which":"second"}})", "application/json");
    // The map still leads to /slow here; the next request goes to /fast after the map has changed.
    ASSERT_TRUE(get(policy));
    point_at("/fast");
    ASSERT_TRUE(get(policy));
    ASSERT_TRUE(testkit::queued_work_until(
        [] { return engine::network::HttpClient::getInstance()->pendingCount() == 0; }, 5000));
    // Both requests are finished by now, yet only one reply was handled. The /slow body has no
    // "which", so the value also tells which of them it was.
    ASSERT_EQ(owner_->replies.size(), 1u);
    EXPECT_EQ(owner_->replies[0].resdata["which"].asString(), "second");
}

TEST_F(WebCallTest, AnAddresslessIdSendsNothingAndShowsNothing) {
    get_share_global_data()->url_map.erase(kUrlId);
    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    // The refusal comes before the overlay is shown and before the client gets a request, so there
    // is nothing to undo.
    EXPECT_FALSE(get(policy));
    EXPECT_FALSE(owner_->call.pending());
    EXPECT_FALSE(overlay_shown());
    EXPECT_EQ(engine::network::HttpClient::getInstance()->pendingCount(), 0u);
    // An empty address is refused in the same way, and the null handler is never reached.
    EXPECT_FALSE(owner_->call.get_address("", policy, nullptr));
}

TEST_F(WebCallTest, TheOwnerLivesUntilItsDueReplyIsHandledAndTheHandlerMaySendAgain) {
    server_.serve("/a", R"({"rescode":1,"resdata":1})", "application/json");
    server_.serve("/b", R"({"rescode":1,"resdata":2})", "application/json");
    bool gone = false;
    // This case needs an owner of its own: it gives up its reference early and watches the flag
    // for the moment of destruction.
    auto* owner = new owner_object(&gone);
    std::vector<int> seen;
    web_policy policy;
    const std::string second = server_.url("/b");
    // The handler captures the owner as a plain pointer, which stays valid because the call holds
    // the owner until the handler has run. The second address and the policy are copied, while
    // seen is captured by reference and must outlive both replies.
    ASSERT_TRUE(owner->call.get_address(server_.url("/a"), policy, [owner, &seen, second, policy](
                                                                      const hall_reply::web_reply& reply) {
        seen.push_back(reply.resdata.asInt());
        // The chain's second call, on the same object, from its own handler.
        owner->call.get_address(second, policy,
                                [&seen](const hall_reply::web_reply& r) { seen.push_back(r.resdata.asInt()); });
    }));
    owner->release();  // the popup went from the screen: only the due reply keeps it
    EXPECT_FALSE(gone);
    // The second reply arrives although the test gave up its reference before the first was
    // handled: sending again from the handler keeps the owner for another round.
    ASSERT_TRUE(testkit::queued_work_until([&] { return seen.size() == 2; }, 5000));
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    ASSERT_TRUE(testkit::queued_work_until(
        [] { return engine::network::HttpClient::getInstance()->pendingCount() == 0; }, 5000));
    // Work still queued may hold the owner's last reference, so the queue is emptied before the
    // flag is checked.
    engine::MainQueue::instance().drain();
    EXPECT_TRUE(gone);
}

// An object whose registrations end with it.
struct listener_object : engine::Ref {
    // As a member it is destroyed with the object and takes its registrations along, so the object
    // needs no cleanup code of its own.
    bus_listening listening{this};
    int heard = 0;
    void on_message(engine::Ref*) { ++heard; }
};

TEST(BusListening, RegistrationsEndWithTheirOwnerAndOneByOneOnRequest) {
    auto* first = new listener_object();
    auto* second = new listener_object();
    first->listening.listen("BUS_LISTENING_A", &listener_object::on_message);
    first->listening.listen("BUS_LISTENING_A", &listener_object::on_message);  // once only
    first->listening.listen("BUS_LISTENING_B", &listener_object::on_message);
    second->listening.listen("BUS_LISTENING_A", &listener_object::on_message);
    class_game_observer* bus = get_share_game_observer();
    bus->send("BUS_LISTENING_A", nullptr);
    // Registering twice under one name counts once, so a single message raises the counter to 1
    // and not 2.
    EXPECT_EQ(first->heard, 1);
    EXPECT_EQ(second->heard, 1);

    // Ends only this object's registration for A. Of the next two messages it hears just B, while
    // the second object hears just A, and both counters reach 2.
    first->listening.stop("BUS_LISTENING_A");
    bus->send("BUS_LISTENING_A", nullptr);
    bus->send("BUS_LISTENING_B", nullptr);
    EXPECT_EQ(first->heard, 2);
    EXPECT_EQ(second->heard, 2);

    second->release();  // gone: a later message must not reach freed memory
    bus->send("BUS_LISTENING_A", nullptr);
    // The first object stays at 2, as its registration for A was ended above.
    EXPECT_EQ(first->heard, 2);
    first->release();
    // The only listener for B has just been destroyed, so this message must find no registration
    // left.
    bus->send("BUS_LISTENING_B", nullptr);
}

}  // namespace
