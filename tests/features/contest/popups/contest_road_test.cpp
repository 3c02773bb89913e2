// The contest road against the bundled web server and its sample data: the
// sample player (user 10001) opens the contest view, signs up for the
// contest that starts when full through its detail popup ("报名成功"), sees
// the row signed up after the refresh, and enters the started contest's
// room from its row.
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>

#include "contest_fixture.h"
#include "core/own_props.h"
#include "core/tools_json.h"
#include "features/contest/UIContest.h"
#include "features/contest/UIContestDetails.h"
#include "kit/web_session.h"
#include "web_server.h"

namespace contest_test {
namespace {

class ContestRoad : public ContestTest {
protected:
    void SetUp() override {
        ContestTest::SetUp();
        devserver::WebServerOptions options;
        options.data_folder = std::string(HALL_SOURCE_DIR) + "/devserver/data";
        options.api_port = 0;
        options.package_port = -1;
        options.https_port = -1;
        options.keep_alive_requests = 1;
        server_ = std::make_unique<devserver::WebServer>(options);
        ASSERT_TRUE(server_->start()) << server_->error();
        // The sample configuration's templates, pointed at this server.
        std::ifstream in(std::string(HALL_SOURCE_DIR) + "/devserver/data/config/0/1.json");
        std::stringstream text;
        text << in.rdbuf();
        Json::Value config;
        ASSERT_TRUE(hall_json::parse(text.str(), config));
        const std::string sample = "http://127.0.0.1:8080";
        for (const Json::Value& entry : config["http_address"]) {
            std::string address = entry["address"].asString();
            if (address.compare(0, sample.size(), sample) == 0) address = server_->api_base() + address.substr(sample.size());
            g()->url_map[entry["id"].asInt()] = address;
        }
        g()->self_user_data = struct_global_user_data();
        g()->self_user_data.user_id = 10001;
        g()->self_user_data.session = "s3cr3t";
        testkit::log_in_client(*server_);
        g()->set_server_time(static_cast<int32_t>(std::time(nullptr)));
        g()->props().entries().clear();
        g()->set_prop_value_by_id(1, 250000);
        modules(0xFFFFFFFF);
    }
    void TearDown() override {
        settle_http();
        if (server_) server_->stop();
        g()->self_user_data = struct_global_user_data();
        ContestTest::TearDown();
    }
    UIContestItem* row_of(UIContest* view, int id) const {
        for (UIContestItem* row : view->get_items()) {
            if (row->get_contest().id == id) return row;
        }
        return nullptr;
    }
    std::unique_ptr<devserver::WebServer> server_;
};

TEST_F(ContestRoad, SignUpAndEnterTheStartedContest) {
    UIContest* view = UIContest::create();
    ASSERT_NE(view, nullptr);
    // The lobby hangs its views on the main root, under the popups.
    UIBaseView::main_root()->addChild(view);
    view->setVisible(true);
    view->enter();
    ASSERT_TRUE(pump_until([&] { return view->get_items().size() == 4; }));
    ASSERT_NE(row_of(view, 1), nullptr);
    EXPECT_TRUE(row_of(view, 1)->get_sign()->isVisible());
    EXPECT_EQ(row_of(view, 5), nullptr) << "the hidden sample contest";

    ASSERT_TRUE(tap(row_of(view, 1)->get_sign()));
    UIContestDetails* details = UIContestDetails::Current();
    ASSERT_NE(details, nullptr);
    ASSERT_TRUE(pump_until([&] { return details->get_sign()->isVisible(); }));
    EXPECT_EQ(details->get_status_text().find("已报名<color value=0xfffffd5d>7人"), 0u);
    UIHinting::clear_shown();
    ASSERT_TRUE(tap(details->get_sign()));
    ASSERT_TRUE(pump_until([] { return !testkit::toast_texts().empty(); }));
    EXPECT_EQ(toasts(), std::vector<std::string>{"报名成功"});
    // The popup's status and the view's rows follow the sign-up.
    ASSERT_TRUE(pump_until([&] { return details->get_status().applied; }));
    EXPECT_EQ(details->get_status().apply_count, 8);
    ASSERT_TRUE(pump_until([&] { return row_of(view, 1) != nullptr && row_of(view, 1)->get_status().applied; }));
    EXPECT_EQ(row_of(view, 1)->get_stamp(), "status_alsign.png");
    details->setVisible(false);
    advance(0.3);

    tasks_.texts.clear();
    ASSERT_TRUE(tap(row_of(view, 4)->get_enter()));
    advance(0.1);
    EXPECT_EQ(tasks_.texts, std::vector<std::string>{"enter:106601"});
    view->leave();
}

}  // namespace
}  // namespace contest_test
