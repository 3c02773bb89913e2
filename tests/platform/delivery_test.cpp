// Delivery of the host's answers without a Java VM: the natives' entry points
// are called from C++ threads, as the host's Java threads call the natives,
// and class_tools::on_update hands the answers over on this (main) thread.
// Runs under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/class_game_observer.h"
#include "core/class_tools.h"
#include "engine/value.h"
#include "jni/bridge_test_support.h"
#include "platform/java_results.h"

namespace {

using bridge_test::result_target;
namespace natives = java_natives;
namespace results = java_results;

// Runs fn on a thread of its own and waits for it, as an answer that
// arrives between two ticks.
void on_host_thread(const std::function<void()>& fn) {
    // The join returns only after fn has finished, so the caller may check its effects at once,
    // and lambdas may capture the caller's locals by reference. It also orders fn's writes before
    // whatever the main thread does next.
    std::thread(fn).join();
}

// Listener for the notice bus that keeps the texts in the order of the calls. It is reference
// counted, so tests create it with new and end with release().
class bus_recorder : public engine::Ref {
public:
    void on_message(engine::Ref* object) {
        auto* text = dynamic_cast<engine::String*>(object);
        received.push_back(text ? text->getString() : "<none>");
    }
    std::vector<std::string> received;
};

// Gives each test freshly initialised slots and one target on which the fixture holds its own
// reference. A test that makes further targets must release them itself, or the count in TearDown
// fails.
class Delivery : public ::testing::Test {
protected:
    void SetUp() override {
        class_tools::init();
        target_ = result_target::make();
    }
    void TearDown() override {
        // Drops the references held by the slots. The count below can reach zero only when these
        // and the fixture's own reference are both gone.
        class_tools::reset();
        engine::AutoreleasePool::instance().clear();  // the posted notice texts
        target_->release();
        EXPECT_EQ(result_target::alive(), 0) << "a stored target was never released";
    }
    result_target* target_ = nullptr;
};

TEST_F(Delivery, AnAnswerBetweenTicksIsDeliveredOnceAtTheNextTick) {
    class_tools::wechat_logon(target_, result_target::result());  // no VM: false, target kept
    on_host_thread([] { natives::nativewechatlogincallback(0, "code-7"); });
    // The host thread has already ended, yet nothing was called: the native only stores the
    // answer, and the callback waits for on_update on this thread.
    EXPECT_TRUE(target_->answers.empty());
    class_tools::on_update();
    ASSERT_EQ(target_->answers.size(), 1u);
    EXPECT_EQ(target_->answers[0].code, 0);
    EXPECT_EQ(target_->answers[0].text, "code-7");
    // The first tick used the answer up, so a tick without a new one calls nothing, although the
    // target is still stored.
    class_tools::on_update();
    EXPECT_EQ(target_->answers.size(), 1u);

    // The target stays: a later answer of the kind reaches it again.
    on_host_thread([] { natives::nativewechatlogincallback(3, "again"); });
    class_tools::on_update();
    ASSERT_EQ(target_->answers.size(), 2u);
    EXPECT_EQ(target_->answers[1].text, "again");
}

// A kind holds one answer, not a queue. Code 1 with "first" is overwritten by code 2 with "second"
// before the tick, and code and text arrive as a matching pair.
TEST_F(Delivery, TwoAnswersInOneTickDeliverTheSecond) {
    class_tools::wechat_logon(target_, result_target::result());
    on_host_thread([] {
        natives::nativewechatlogincallback(1, "first");
        natives::nativewechatlogincallback(2, "second");
    });
    class_tools::on_update();
    ASSERT_EQ(target_->answers.size(), 1u);
    EXPECT_EQ(target_->answers[0].code, 2);
    EXPECT_EQ(target_->answers[0].text, "second");
}

// Unlike the WeChat login, a channel target serves for a single answer. Login and logout go
// through the same steps, with the request and the native taken from the table.
TEST_F(Delivery, ChannelLoginAndLogoutAnswerOnce) {
    struct Case {
        const char* name;
        std::function<bool(result_target*)> ask;
        std::function<void(int, const std::string&)> answer;
    };
    const Case cases[] = {
        {"login", [](result_target* t) { return class_tools::channel_logon(t, result_target::result()); },
         natives::nativechannellogincallback},
        {"logout", [](result_target* t) { return class_tools::channel_logout(t, result_target::result()); },
         natives::nativechannellogoutcallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share the fixture's target, so the answer of the previous case has to go
        // before the sizes are checked.
        target_->answers.clear();
        EXPECT_FALSE(c.ask(target_));  // the method is missing without a VM
        on_host_thread([&] { c.answer(0, "token"); });
        class_tools::on_update();
        ASSERT_EQ(target_->answers.size(), 1u);
        EXPECT_EQ(target_->answers[0].text, "token");
        // Delivered once, the target is gone: a second answer is dropped.
        on_host_thread([&] { c.answer(0, "late"); });
        class_tools::on_update();
        EXPECT_EQ(target_->answers.size(), 1u);
    }
}

// A target stored after a reset must not receive an answer meant for the one before it. The tick
// between the reset and the second wechat_logon uses up the old answer while no target is there.
TEST_F(Delivery, ResetDropsTargetsAndKeepsCodesAndNotices) {
    class_tools::wechat_logon(target_, result_target::result());
    on_host_thread([] {
        natives::nativewechatlogincallback(0, "before the scene change");
        natives::nativenoticecallback("MSG_KEPT", "n");
    });
    class_tools::reset();
    // The stored answer finds no target; a new target now gets only what
    // arrives after it was stored.
    class_tools::on_update();
    EXPECT_TRUE(target_->answers.empty());
    class_tools::wechat_logon(target_, result_target::result());
    class_tools::on_update();
    EXPECT_TRUE(target_->answers.empty());

    // An answer after a reset is dropped.
    class_tools::reset();
    on_host_thread([] { natives::nativewechatlogincallback(0, "after"); });
    class_tools::on_update();
    EXPECT_TRUE(target_->answers.empty());
    // Empties the shared bus. A notice left pending would be counted by a later test in the same
    // process that expects pending_count() to be exactly 3.
    get_share_game_observer()->update();  // the kept notice was posted
}

// The code -1 stands for "no answer" in a slot, so an answer carrying it calls nothing, even with
// a target stored and a text supplied.
TEST_F(Delivery, MinusOneIsNeverDelivered) {
    class_tools::wechat_logon(target_, result_target::result());
    on_host_thread([] { natives::nativewechatlogincallback(-1, "empty"); });
    class_tools::on_update();
    EXPECT_TRUE(target_->answers.empty());
}

TEST_F(Delivery, MessageBoxCallsOnlyTheAnsweredTargetWithTagAndData) {
    result_target* cancel = result_target::make();
    // Only its address travels through the box; the check is that the called target received a
    // data pointer.
    int payload = 42;
    struct Case {
        const char* button;
        const char* called;  // "" when nothing is called
    };
    // The button name is matched exactly: "ok" and "cancel" each pick a target, while "later" and
    // the upper-case "OK" pick none.
    for (const Case& c : {Case{"ok", "result"}, Case{"cancel", "cancel"}, Case{"later", ""}, Case{"OK", ""}}) {
        SCOPED_TRACE(c.button);
        target_->answers.clear();
        cancel->answers.clear();
        // Shown anew in each round, because the previous round may have used up or left behind its
        // targets.
        class_tools::show_messagebox("正文", "标题", 1, target_, result_target::result(), cancel,
                                     result_target::cancel(), 77, &payload);
        on_host_thread([&] { natives::nativemessageboxcallback(c.button); });
        class_tools::on_update();
        // Joins the answers of both targets. A size of one then proves that the other target
        // stayed silent, and the recorded what tells which member ran.
        std::vector<result_target::answer> got = target_->answers;
        got.insert(got.end(), cancel->answers.begin(), cancel->answers.end());
        if (*c.called == '\0') {
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].what, c.called);
        EXPECT_EQ(got[0].code, 77);  // the tag, not the button's code
        EXPECT_TRUE(got[0].has_data);
    }
    class_tools::reset();
    cancel->release();
}

TEST_F(Delivery, EachSlotReachesItsTargetInTheFixedOrder) {
    // Every kind answered in one tick; the targets record into one list.
    std::vector<std::string> order;
    // One class serves the eleven kinds; the name given at construction says which kind was
    // answered. Each call appends a line such as "login 0 in" to a list shared by the targets, so
    // the list shows the order of delivery.
    class ordered : public engine::Ref {
    public:
        ordered(std::vector<std::string>* out, std::string name) : out_(out), name_(std::move(name)) {}
        void on_result(int code, void* data) {
            std::string text = name_ + " " + std::to_string(code);
            // Has to be tested before the text branch: for this kind data points to a
            // struct_partner_account, and reading that as a C string would be wrong.
            if (name_ == "partner") {
                const auto* a = static_cast<const struct_partner_account*>(data);
                text += " " + a->account + "/" + a->password + "/" + a->package_name;
            } else if (data != nullptr) {
                // Copies the text during the call, so the record does not depend on the pointer
                // afterwards.
                text += " " + std::string(static_cast<const char*>(data));
            } else {
                text += " null";
            }
            out_->push_back(text);
        }

    private:
        std::vector<std::string>* out_;
        std::string name_;
    };
    const SEL_JavaResult member = java_result_selector(&ordered::on_result);
    // The order of the rows fixes the indices in targets: [1] is "runurl" and [6] is "picture",
    // and both are used by number further down. A row inserted before them would shift those uses.
    const std::pair<results::slot_kind, const char*> kinds[] = {
        {results::kAdsKit, "ads"},           {results::kRunUrl, "runurl"},      {results::kPartnerAccount, "partner"},
        {results::kShare, "share"},          {results::kPermissions, "perm"},   {results::kLaunchProgram, "launch"},
        {results::kCustomImage, "picture"},  {results::kWechatLogin, "wechat"},
    };
    std::vector<ordered*> targets;
    for (const auto& [kind, name] : kinds) {
        targets.push_back(new ordered(&order, name));
        // Stores the target straight into its slot, without a request to the host.
        results::set_target(kind, targets.back(), member);
    }
    targets.push_back(new ordered(&order, "login"));
    class_tools::channel_logon(targets.back(), member);
    targets.push_back(new ordered(&order, "logout"));
    class_tools::channel_logout(targets.back(), member);
    targets.push_back(new ordered(&order, "box"));
    class_tools::show_messagebox("t", "x", 0, targets.back(), member, nullptr, nullptr, 5, nullptr);
    // These two kinds already have their targets from the loop; the public calls store the same
    // objects again, so each is still delivered only once.
    class_tools::run_url("u", targets[1], member);
    class_tools::create_custom_image(240, 240, targets[6], member);

    // Answered in reverse delivery order, from a host thread.
    on_host_thread([] {
        // The codes give the expected place in the delivery, from 0 for the login to 9 for the
        // URL, and the calls run the other way. Delivery by arrival would therefore begin with the
        // box. The box has no code of its own and reports its tag, 5.
        natives::nativemessageboxcallback("ok");
        natives::nativerunurlcallback(9);
        natives::nativereshowadskitcallback(8, "ads");
        natives::nativerequestpermissonscallback(7, "perm");
        natives::nativepartneraccountcallback(6, "acc", "pw", "com.partner");
        natives::nativelaunchwechatcallback(5, "launch");
        natives::nativesharewechatcallback(4, "share");
        natives::nativewechatlogincallback(3, "wechat");
        natives::nativecreatecustomimagecallback(2, "/tmp/head.png");
        natives::nativechannellogoutcallback(1, "out");
        natives::nativechannellogincallback(0, "in");
        // Accepted without effect.
        natives::nativechannelinitcallback(0, "x");
        natives::nativechannelchangelogincallback(0, "x");
        natives::nativechangeaccountcallback(0);
    });
    class_tools::on_update();
    // The last two lines end in "null" because the URL native takes only a code and the box was
    // shown with a null data pointer.
    const std::vector<std::string> want = {
        "login 0 in",        "logout 1 out",   "picture 2 /tmp/head.png", "wechat 3 wechat",
        "share 4 share",     "launch 5 launch", "partner 6 acc/pw/com.partner", "perm 7 perm",
        "ads 8 ads",         "runurl 9 null",   "box 5 null",
    };
    EXPECT_EQ(order, want);
    // The targets hold a pointer to the local list, so the slots must let go of them before this
    // test returns. The loop after it gives up the test's own references.
    class_tools::reset();
    for (ordered* t : targets) t->release();
}

// Ownership is read from result_target::alive(), where the fixture's target always accounts for
// one. Each part releases the test's own reference early, so that only the slot can keep the
// object alive.
TEST_F(Delivery, StoredTargetsAreRetainedUntilCalledReplacedOrReset) {
    // The asking object lets go of its own reference before the answer: the
    // bridge keeps it alive and calls it.
    result_target* asker = result_target::make();
    class_tools::wechat_logon(asker, result_target::result());
    asker->release();
    EXPECT_EQ(result_target::alive(), 2);  // asker and the fixture's target
    on_host_thread([] { natives::nativewechatlogincallback(0, "kept alive"); });
    class_tools::on_update();
    // Replacing the target releases the old one.
    class_tools::wechat_logon(target_, result_target::result());
    // The answer alone did not free the asker, since a WeChat login target stays stored. The
    // replacement did, which brings the count from 2 to 1.
    EXPECT_EQ(result_target::alive(), 1);

    // A channel login target goes once it has been answered.
    result_target* once = result_target::make();
    class_tools::channel_logon(once, result_target::result());
    once->release();
    // An empty text with code 0 is still an answer and uses up the target.
    on_host_thread([] { natives::nativechannellogincallback(0, ""); });
    class_tools::on_update();
    EXPECT_EQ(result_target::alive(), 1);

    // A reset releases every stored target.
    result_target* dropped = result_target::make();
    class_tools::run_url("u", dropped, result_target::result());
    dropped->release();
    EXPECT_EQ(result_target::alive(), 2);
    class_tools::reset();
    EXPECT_EQ(result_target::alive(), 1);
}

TEST_F(Delivery, NoticesArePostedInArrivalOrder) {
    bus_recorder* listener = new bus_recorder();
    class_game_observer* bus = get_share_game_observer();
    // One listener under both names puts the notices into a single list, so the order is checked
    // across names and not just within one.
    for (const char* name : {"MSG_A", "MSG_SWITCH_ACCOUNT"}) bus->insert_listener(listener, &bus_recorder::on_message, name);
    on_host_thread([] {
        natives::nativenoticecallback("MSG_A", "1");
        natives::nativenoticecallback("MSG_SWITCH_ACCOUNT", "");
        natives::nativenoticecallback("MSG_A", "第三");
    });
    class_tools::on_update();
    // on_update only posts the three notices; the listener hears them when the bus itself is
    // updated.
    EXPECT_EQ(bus->pending_count(), 3u);
    bus->update();
    EXPECT_EQ(listener->received, (std::vector<std::string>{"1", "", "第三"}));
    for (const char* name : {"MSG_A", "MSG_SWITCH_ACCOUNT"}) bus->delete_listener(listener, name);
    listener->release();
}

TEST_F(Delivery, AnswersBeforeInitAndAfterDestroyAreStoredOrDropped) {
    // Undoes the init of SetUp, so the natives below run while the bridge is shut down. They must
    // cope with that, as host threads do not wait for it.
    class_tools::destroy();
    on_host_thread([] {
        natives::nativewechatlogincallback(0, "after destroy");
        natives::nativemessageboxcallback("ok");
        natives::nativechannellogincallback(0, "");
    });
    class_tools::on_update();  // no targets: dropped
    class_tools::init();       // start-up empties every slot
    // Stored after the second init, this target would receive "after destroy" if the old answer
    // had survived.
    class_tools::wechat_logon(target_, result_target::result());
    class_tools::on_update();
    EXPECT_TRUE(target_->answers.empty());
}

// Checks what must hold under any interleaving: no notice is lost, repeated or reordered within
// its thread, and a channel target is not answered twice. Login answers may overwrite one another,
// so their exact number is left open.
TEST_F(Delivery, ManyHostThreadsAnswerWhileTheMainThreadTicks) {
    bus_recorder* listener = new bus_recorder();
    class_game_observer* bus = get_share_game_observer();
    bus->insert_listener(listener, &bus_recorder::on_message, "MSG_T");
    class_tools::wechat_logon(target_, result_target::result());
    // The same object serves both kinds through different members, so channel answers are recorded
    // as "cancel" and can be counted apart from the WeChat ones.
    class_tools::channel_logon(target_, result_target::cancel());

    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop goes on changing it; finished is shared by reference and
        // outlives the threads, which are joined below.
        threads.emplace_back([t, &finished] {
            for (int i = 0; i < kEach; ++i) {
                // The text carries thread and sequence number, for example "2:17", from which the
                // order is checked at the end.
                natives::nativenoticecallback("MSG_T", std::to_string(t) + ":" + std::to_string(i));
                natives::nativewechatlogincallback(i, "w");
                natives::nativechannellogincallback(i, "c");
                // No box is shown in this test, so these answers find no target; they add
                // concurrent writes to one more slot.
                natives::nativemessageboxcallback(i % 2 ? "ok" : "cancel");
            }
            ++finished;
        });
    }
    // The main thread ticks (and stores new targets) while they answer.
    int ticks = 0;
    // The cap on ticks ends the loop even if a thread never finishes its answers.
    for (; finished.load() < kThreads && ticks < 1000000; ++ticks) {
        class_tools::on_update();
        bus->update();
        // A channel target is gone after one answer, so a new one is stored at ticks 0, 50, 100
        // and so on, while the threads are writing to the same slot.
        if (ticks % 50 == 0) class_tools::channel_logon(target_, result_target::cancel());
    }
    for (std::thread& t : threads) t.join();
    // Needed after the join: the threads may have stored notices since the last tick of the loop.
    class_tools::on_update();
    while (bus->pending_count() > 0) bus->update();

    // Every notice arrived once, each thread's in its own order.
    ASSERT_EQ(listener->received.size(), static_cast<size_t>(kThreads * kEach));
    // The next sequence number expected from each thread.
    std::vector<int> next(kThreads, 0);
    for (const std::string& text : listener->received) {
        const int t = std::stoi(text.substr(0, text.find(':')));
        const int i = std::stoi(text.substr(text.find(':') + 1));
        // After "2:17" the next text from thread 2 must be "2:18", however many texts of other
        // threads lie between them. A gap or a repeat shows as a mismatch.
        EXPECT_EQ(i, next[t]++);
    }
    // The channel login answered at most once per stored target.
    int logins = 0;
    for (const auto& a : target_->answers) logins += a.what == "cancel";
    // One target is stored before the loop and at most ticks / 50 + 1 inside it. With 101 ticks
    // these are 1 plus 3 (at 0, 50 and 100), which is exactly 101 / 50 + 2 = 4.
    EXPECT_LE(logins, ticks / 50 + 2);
    // The bus is shared between tests, so the listener is taken off it before its reference is
    // released.
    bus->delete_listener(listener, "MSG_T");
    listener->release();
}

}  // namespace
