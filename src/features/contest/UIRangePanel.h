// UIRangePanel: the ranking panel of one daily match inside the daily match
// popup. Showing it asks for the match's ranking (URL id 136, the first 20
// places); the popup keeps one panel per match and hands it the match's
// record before showing it.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/http_response.h"
#include "engine/ui/layout.h"
#include "web/struct_match_data.h"

class UIRangePanel : public engine::ui::Layout {
public:
    static constexpr int kUrlRanking = 136;
    static constexpr int kRankingStart = 1;
    static constexpr int kRankingSize = 20;

    static UIRangePanel* create();
    bool init() override;
    std::string getDescription() const override { return "UIRangePanel"; }

    // Showing requests the ranking.
    void setVisible(bool visible) override;
    void set_match_data(struct_match_data match) { match_ = std::move(match); }
    const struct_match_data& get_match_data() const { return match_; }

    void request_range_lists();
    void on_http_range_lists(engine::network::HttpClient* client, engine::network::HttpResponse* response);

    int get_request_count() const { return requests_; }
    int get_reply_count() const { return replies_; }

private:
    struct_match_data match_;
    int requests_ = 0;
    int replies_ = 0;
};
