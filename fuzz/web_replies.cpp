// Fuzzes the reply handlers of the web-data service: the first byte picks the
// kind of reply, the rest is the body. No handler may crash or throw, and the
// records keep their promises whatever arrives (progress never above its
// goal, stock never negative, at most 40 mails without an award, 30 levels
// per month-token track).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "engine/main_queue.h"
#include "engine/ref.h"
#include "ui/kit/UIHinting.h"
#include "web/class_global_web_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    class_global_web_data* w = get_share_global_web_data();
    const auto kind = static_cast<class_global_web_data::reply_kind>(data[0] % class_global_web_data::kReplyKinds);
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    w->handle_reply(kind, true, body, 5, get_share_global_data()->self_user_data.user_id);

    for (const auto& t : w->task_list) {
        if (t.curr_count > t.complete_count) std::abort();
    }
    for (const auto& p : w->limited_time_list) {
        if (p.stock < 0) std::abort();
    }
    size_t without_award = 0;
    for (const auto& m : w->mail_list) {
        if (m.prop_award.empty() && m.status_award.empty()) ++without_award;
    }
    if (without_award > class_global_web_data::kMailsKept) std::abort();
    if (!w->token_normal_list.empty() && w->token_normal_list.size() != 30) std::abort();
    if (!w->token_high_list.empty() && w->token_high_list.size() != 30) std::abort();

    // Keep the queues of posted messages, toasts, awards and the pool from growing.
    while (get_share_game_observer()->pending_count() > 0) get_share_game_observer()->update();
    engine::MainQueue::instance().drain();
    // The director would drain the pool each frame; here nothing else does.
    engine::AutoreleasePool::instance().clear();
    UIHinting::clear_shown();
    class_global_web_data::clear_award_calls();
    return 0;
}
