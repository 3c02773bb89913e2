/*
 * Runs the cycle that keeps a page of prize periods current: a request is sent, its reply fills
 * pooled cells, and a one-second tick counts the cells down and sends the next request. Entering
 * the tab, the tick and the stake message all go through request_exchange_loot, which restarts the
 * tick count. A cell holds both its record and the status it shows; the two may differ, because
 * the end of a period is noticed locally before a new list reports it.
 */
#include "features/exchange/loot_list_page.h"

#include <utility>

#include "core/class_global_data.h"
#include "core/web_api.h"
#include "engine/ui/scroll_view.h"
#include "features/exchange/UIExchangeActive.h"
#include "features/exchange/UIExchangeLoot.h"
#include "features/exchange/UITreasure.h"
#include "features/exchange/treasure_requests.h"
#include "ui/kit/popup_kit.h"

namespace {
constexpr const char kDuobaoMessage[] = "MSG_UPDATE_DUOBAO";

// Under the overlay flag the request shows the swallowing overlay without
// its mask; otherwise none.
const web_policy kOverlaidPolicy = treasure_requests::policy(web_policy::overlay::swallowing, false);
const web_policy kQuietPolicy = treasure_requests::policy(web_policy::overlay::none);
}  // namespace

// ---- a cell ---------------------------------------------------------------------------------

void loot_cell::set_loot_data(struct_exchange_loot record) {
    record_ = std::move(record);
    // Only a cell reset to kStatusNone takes the record's status; otherwise the status already on
    // show stays. get_a_lootitem makes that reset, so a reused cell follows its new record.
    if (shown_status_ == struct_exchange_loot::kStatusNone) shown_status_ = record_.status;
}

void loot_cell::set_now_time() {
    const int32_t remaining =
        loot_records::remaining_seconds(record_.end_time, get_share_global_data()->get_server_time());
    const loot_records::countdown left = loot_records::countdown_of(remaining);
    hours_->setString(loot_records::countdown_text(left.hours));
    minutes_->setString(loot_records::countdown_text(left.minutes));
    seconds_->setString(loot_records::countdown_text(left.seconds));
}

bool loot_cell::have_end() {
    // The record itself is not changed here, so an ended cell returns true and redraws on every
    // later tick too. set_ui_by_data must therefore bear repeated calls with the same status.
    if (!loot_records::has_ended(record_, shown_status_, get_share_global_data()->get_server_time())) return false;
    shown_status_ = struct_exchange_loot::kStatusEnded;
    set_ui_by_data(shown_status_);
    return true;
}

void loot_cell::on_btn_treasure(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    // A drawn period (-2) is not stopped here, so a tap on it still opens the popup.
    if (shown_status_ == struct_exchange_loot::kStatusEnded || shown_status_ == struct_exchange_loot::kStatusNotStarted) {
        return;
    }
    popup_kit::play_click();
    UITreasure::ShowTreasure(record_);
}

void loot_cell::listen_taps(UIButtonEx* stake_button) {
    addTouchEventListener(this, &loot_cell::on_btn_treasure);
    stake_button->addTouchEventListener(this, &loot_cell::on_btn_treasure);
}

// ---- a page ---------------------------------------------------------------------------------

template <typename Cell>
loot_list_page<Cell>::loot_list_page(loot_records::loot_page page, int ticket, bool overlay)
    : page_(page), ticket_(ticket), overlay_(overlay) {
    listening_.listen(kDuobaoMessage, &loot_list_page<Cell>::on_update_duobao);
}

template <typename Cell>
loot_list_page<Cell>::~loot_list_page() = default;

template <typename Cell>
void loot_list_page<Cell>::start_list(engine::ui::ScrollView* view) {
    view_ = view;
    tick_count_ = 0;
    // The tick runs from here on, but on_schedule does nothing until enter_list sets active_.
    this->schedule(&loot_list_page<Cell>::on_schedule, kTickSeconds);
}

template <typename Cell>
void loot_list_page<Cell>::enter_list() {
    // Must be set before the request, which picks its policy by this flag.
    overlay_ = true;
    active_ = true;
    request_exchange_loot();
}

template <typename Cell>
void loot_list_page<Cell>::request_exchange_loot() {
    // No template: nothing is waited for; the next tick asks again.
    request_state_ = kNoList;
    // Counting restarts with the request, not with its reply, so a slow reply does not delay the
    // next reload by its own duration.
    tick_count_ = 0;
    const web_policy& policy = overlay_ ? kOverlaidPolicy : kQuietPolicy;
    auto on_reply = [this](const hall_reply::web_reply& reply) { on_http_exchange_loot(reply); };
    if (ticket_ != 0) {
        call_.get(web_api::kTreasurePeriods,
                  {{"{DUOBAOID}", treasure_requests::kAllPeriods}, {"{TICKETID}", ticket_}}, policy, on_reply);
    } else {
        call_.get(web_api::kTreasurePeriods, {{"{DUOBAOID}", treasure_requests::kAllPeriods}}, policy, on_reply);
    }
}

template <typename Cell>
void loot_list_page<Cell>::on_http_exchange_loot(const hall_reply::web_reply& reply) {
    // The old rows go back to the pool before new ones are taken, so the same cells serve list
    // after list.
    pool_.clear();
    for (struct_exchange_loot& record : loot_records::read_loot_list(reply.resdata, page_)) {
        Cell* cell = get_a_lootitem();
        if (cell == nullptr) continue;
        cell->set_loot_data(std::move(record));
    }
    request_state_ = kListShown;
    update_panel();
    // Cleared only once a list has arrived; until then each further request still shows the
    // overlay.
    overlay_ = false;
}

template <typename Cell>
Cell* loot_list_page<Cell>::get_a_lootitem() {
    Cell* cell = pool_.take([this]() -> Cell* {
        Cell* made = Cell::create();
        if (made != nullptr) view_->addChild(made);
        return made;
    });
    if (cell == nullptr) return nullptr;
    cell->setVisible(false);  // shown by update_panel once placed
    // Without this reset a reused cell would keep the status of its previous period.
    cell->set_shown_status(struct_exchange_loot::kStatusNone);
    return cell;
}

template <typename Cell>
void loot_list_page<Cell>::on_schedule(float) {
    if (!active_) return;
    ++tick_count_;
    for (Cell* cell : pool_.rows()) {
        // The end check comes first, so a cell that has just ended is not given a countdown past
        // zero. Cells showing other statuses are not counted down.
        if (!cell->have_end() && cell->get_shown_status() == struct_exchange_loot::kStatusRunning) cell->set_now_time();
    }
    // The reload goes out on the 11th tick after the last request. If a call is still pending
    // then, the count keeps growing and the first tick after it finishes asks again.
    if (tick_count_ > kReloadAfterTicks && !call_.pending()) request_exchange_loot();
}

template <typename Cell>
void loot_list_page<Cell>::on_update_duobao(engine::Ref*) {
    request_exchange_loot();
}

// The template's bodies are in this source file, so each cell type needs its own instantiation
// here; a page with another cell type would fail to link.
template class loot_list_page<UIExchangeLootItem>;
template class loot_list_page<UIExchangeActiveItem>;
