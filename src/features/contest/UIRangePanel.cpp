#include "features/contest/UIRangePanel.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_reply.h"
#include "features/contest/contest_requests.h"

UIRangePanel* UIRangePanel::create() {
    auto* panel = new UIRangePanel();
    if (!panel->init()) {
        panel->release();
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool UIRangePanel::init() { return engine::ui::Layout::init(); }

void UIRangePanel::setVisible(bool visible) {
    engine::ui::Layout::setVisible(visible);
    if (visible) request_range_lists();
}

void UIRangePanel::request_range_lists() {
    std::string url = get_share_global_data()->make_url(kUrlRanking);
    url = class_tools::string_replace_key_with_integer(url, "{MATCHID}", match_.id);
    url = class_tools::string_replace_key_with_integer(url, "{START}", kRankingStart);
    url = class_tools::string_replace_key_with_integer(url, "{SIZE}", kRankingSize);
    if (contest_requests::send_get(url, this,
                                   static_cast<engine::network::SEL_HttpResponse>(&UIRangePanel::on_http_range_lists))) {
        ++requests_;
    }
}

void UIRangePanel::on_http_range_lists(engine::network::HttpClient*, engine::network::HttpResponse* response) {
    const hall_reply::web_reply reply = hall_reply::read_reply(response);
    if (reply.kind != hall_reply::reply_kind::answered) return;
    ++replies_;
}
