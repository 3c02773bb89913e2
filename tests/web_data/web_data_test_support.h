// Helpers of the web-data tests: the bundled web server on an ephemeral
// loopback port with the sample data, the sample configuration's URL
// templates pointed at it, per-case replies, and a recorder of the bus.
#pragma once

#include <gtest/gtest.h>

#include <httplib.h>
#include <json/json.h>

#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "connections/connections_test_support.h"
#include "core/class_game_observer.h"
#include "core/hall_json.h"
#include "engine/http_client.h"
#include "engine/ref.h"
#include "engine/value.h"
#include "kit/popup_fixture.h"
#include "kit/web_session.h"
#include "ui/kit/UIHinting.h"
#include "web/class_global_web_data.h"
#include "web_api_routes.h"
#include "web_server.h"

namespace webdatatest {

// Every message the service posts, recorded as "NAME" or "NAME|object text".
class BusRecorder {
public:
    // Only the names listed here are heard. A message missing from the list never reaches the log,
    // so a test comparing the whole log cannot notice it.
    BusRecorder() {
        for (const char* name :
             {"MSG_WEB_TASK_DATA_UPDATA", "MSG_GROWTH_FUND_RELOAD_TIP", "MSG_WEB_EXCHANGE_DATA_UPDATA",
              "MSG_WEB_NOTICE_DATA_UPDATA", "MSG_UPDATE_TIP_NOTICE", "MSG_WEB_MAIL_DATA_UPDATA", "MSG_UPDATE_TIP_MAIL",
              "MSG_WEB_DISCOUNT_DATA_UDATA", "MSG_WEB_TOKEN_DATA_UPDATA", "MSG_WEB_REGRESSION_SIGN_UPDATA",
              "MSG_WEB_MONEY_BOX", "MSG_DO_TASK", "MSG_UPDATE_SELF_DATA"}) {
            listeners_.push_back(std::make_unique<Listener>(name, &log));
        }
    }
    // Declared before the listeners, so it is destroyed after them and their pointers to it stay
    // valid for as long as they live.
    std::vector<std::string> log;

private:
    // One listener per name, because the callback receives only the object and not the name of the
    // message that carried it.
    class Listener : public engine::Ref {
    public:
        // Registers with name_ and not with the parameter, which has been moved from by then.
        Listener(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {
            get_share_game_observer()->insert_listener(this, &Listener::on_message, name_.c_str());
        }
        // Unregisters under the same name, so that messages sent after a run do not reach a
        // destroyed listener.
        ~Listener() override { get_share_game_observer()->delete_listener(this, name_.c_str()); }
        void on_message(engine::Ref* object) {
            // The cast gives null both for a missing object and for one that is not a String;
            // either is logged as the bare name.
            auto* text = dynamic_cast<engine::String*>(object);
            log_->push_back(text != nullptr ? name_ + "|" + text->getString() : name_);
        }

    private:
        std::string name_;
        std::vector<std::string>* log_;
    };
    // Held by pointer because the observer was given each listener's address, which must not
    // change while the vector grows.
    std::vector<std::unique_ptr<Listener>> listeners_;
};

class WebDataTest : public conntest::ConnectionTest {
protected:
    static constexpr uint32_t kUserA = 10001;
    static constexpr uint32_t kUserB = 10002;

    void SetUp() override {
        ConnectionTest::SetUp();
        testkit::sample_web_setup setup;
        setup.server.threads = 8;
        std::string error;
        ASSERT_TRUE(server_.start(setup, error)) << error;
        g()->set_local_module();
        // The game data is one global object shared by all tests, so everything a test may have
        // changed is put back here before the next one starts.
        g()->set_server_words(0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFF);
        g()->prop_map.clear();
        g()->game_list.clear();
        g()->game_items.clear();
        g()->discount_config_week.clear();
        g()->discount_config_limited.clear();
        g()->discount_config_lottery_id = 0;
        g()->self_user_data = struct_global_user_data();
        // The users' routes answer under their login sessions; A is the
        // hall's own.
        server_.log_in(kUserA, "s3cr3t");
        // B's session has the same text as A's, so a test can switch users by changing user_id
        // alone.
        server_.open_session(kUserB, "s3cr3t");
        g()->set_main_layer(nullptr);
        // Empties the service first, then makes A its current user, so that A's first request is
        // not itself a change of user.
        w()->logout();
        w()->check_user(kUserA);
        // Delivers what the steps above left queued, so the first recorder does not log it; the
        // toasts are cleared afterwards to include those shown on delivery.
        drain_bus();
        UIHinting::clear_shown();
        class_global_web_data::clear_award_calls();
    }
    void TearDown() override {
        // Open requests finish while the server and the global data still exist; only then is
        // anything taken down.
        testkit::queued_ticks_until([] { return engine::network::HttpClient::getInstance()->pendingCount() == 0; });
        drain_bus();
        w()->logout();
        g()->url_map.clear();
        g()->prop_map.clear();
        g()->game_list.clear();
        g()->game_items.clear();
        g()->self_user_data = struct_global_user_data();
        server_.stop();
        // The posted texts that no director frame released.
        engine::AutoreleasePool::instance().clear();
        ConnectionTest::TearDown();
    }

    static class_global_web_data* w() { return get_share_global_web_data(); }

    // Repeats until the queue is empty, since a handler may post further messages. A handler that
    // reposts on every delivery would keep this from ending.
    static void drain_bus() {
        while (get_share_game_observer()->pending_count() > 0) get_share_game_observer()->update();
    }

    // From now on the path answers body with status (any query).
    void serve(const std::string& path, const std::string& body, int status = 200) {
        // The route handler runs on a server thread and takes the same lock. A request that
        // arrives between adding the route and storing its reply therefore waits and does not see
        // an empty entry.
        std::lock_guard<std::mutex> lock(*mutex_);
        // A path gets its route once; later calls only replace the stored reply, which the handler
        // looks up anew for each request.
        if (overrides_->count(path) == 0) {
            // The handler captures copies of the shared pointers and not the fixture, so what it
            // uses lives as long as the route does.
            auto overrides = overrides_;
            auto mutex = mutex_;
            auto seen = seen_;
            server_->add_api_route("GET", path, [overrides, mutex, seen, path](const httplib::Request& request,
                                                                                httplib::Response& response) {
                std::lock_guard<std::mutex> inner(*mutex);
                seen->push_back(request.target);
                const auto& reply = (*overrides)[path];
                response.status = reply.first;
                response.set_content(reply.second, "application/json");
            });
        }
        (*overrides_)[path] = {status, body};
    }
    // Targets (path and query) the overriding routes saw, oldest first.
    std::vector<std::string> seen_targets() {
        std::lock_guard<std::mutex> lock(*mutex_);
        return *seen_;
    }

    // Runs send() and every reply it causes; returns the messages posted.
    std::vector<std::string> run(const std::function<void()>& send) {
        // Listens before send() is called, so messages posted directly by it are recorded too.
        BusRecorder recorder;
        send();
        // Not fatal, so after a timeout the run still returns what was logged.
        EXPECT_TRUE(testkit::queued_ticks_until(
            [] { return engine::network::HttpClient::getInstance()->pendingCount() == 0; }));
        // No request pending does not yet mean that all its effects are done; the extra ticks let
        // them run before the bus is drained.
        for (int i = 0; i < 10; ++i) tick();
        drain_bus();
        return recorder.log;
    }

    // The toasts shown so far.
    static std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const auto& call : UIHinting::shown()) out.push_back(call.text);
        return out;
    }

    testkit::sample_web server_;
    std::shared_ptr<std::map<std::string, std::pair<int, std::string>>> overrides_ =
        std::make_shared<std::map<std::string, std::pair<int, std::string>>>();
    std::shared_ptr<std::mutex> mutex_ = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<std::string>> seen_ = std::make_shared<std::vector<std::string>>();
};

using strings = std::vector<std::string>;

// resdata is inserted as it stands and must be JSON text itself: ok("[]") gives
// {"rescode":1,"resmsg":"","resdata":[]}.
inline std::string ok(const std::string& resdata) { return R"({"rescode":1,"resmsg":"","resdata":)" + resdata + "}"; }

}  // namespace webdatatest
