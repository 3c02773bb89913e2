// class_global_web_data: the requests and reply handlers of social and
// messages (notices, mails and their read entries) and their red-dot
// predicates.
#include <json/value.h>

#include <cstdio>
#include <set>
#include <string>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "web/class_global_web_data.h"
#include "web/webjson.h"
#include "web/web_data_internal.h"

namespace {

using hall_reply::kRescodeSuccess;
using web_data_internal::g;
using web_data_internal::post;
using web_data_internal::read_items;
constexpr const char* kDefaultNoticeButton = "我知道了";

std::string user_key(const char* format) {
    char key[64];
    std::snprintf(key, sizeof key, format, static_cast<int>(g()->self_user_data.user_id));
    return key;
}

}  // namespace

// ---- Notices --------------------------------------------------------------------

void class_global_web_data::request_notice_data() {
    send(web_api::kNotice, g()->make_url(web_api::kNotice), reply_kind::notice, 0);
}

void class_global_web_data::on_notice(const Json::Value& root, int code, const std::string& msg) {
    notice_list.clear();
    if (code != kRescodeSuccess) {
        char number[32];
        std::snprintf(number, sizeof number, "(%d)", code);
        class_tools::show_messagebox(msg + number, "提示", 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        return;
    }
    const Json::Value& list = webjson::get_array(root, "resdata");
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value& e = list[i];
        if (!e.isObject()) continue;
        struct_notice_data n;
        n.id = webjson::get_int(e, "id");
        n.status = 0;
        n.title = webjson::get_text(e, "title");
        n.content = webjson::get_text(e, "content");
        n.create_time = webjson::get_text(e, "create_time");
        n.btn_action = webjson::get_text(e, "btn_action");
        n.btn_name = webjson::get_text(e, "btn_name");
        if (n.btn_name.empty()) n.btn_name = kDefaultNoticeButton;
        notice_list.push_back(std::move(n));
    }
    post("MSG_WEB_NOTICE_DATA_UPDATA");
    post("MSG_UPDATE_TIP_NOTICE");
}

int class_global_web_data::have_notice_data_tips() {
    Json::Value seen_list;
    if (!parse_json_text(g()->get_config_value(user_key("notices_%d"), "[]"), seen_list)) return 1;
    std::set<int> seen;
    if (seen_list.isArray()) {
        for (Json::ArrayIndex i = 0; i < seen_list.size(); ++i) seen.insert(webjson::to_int(seen_list[i]));
    }
    for (const auto& n : notice_list) {
        if (seen.count(n.id) == 0) return 1;
    }
    return 0;
}

// ---- Mails ------------------------------------------------------------------------

void class_global_web_data::request_mail_data() {
    send(web_api::kMail, g()->make_url(web_api::kMail), reply_kind::mail, 0);
}

void class_global_web_data::on_mail(const Json::Value& root, int code, const std::string& msg) {
    if (code != kRescodeSuccess) {
        webjson::toast_failure(msg, code);
        return;
    }
    mail_list.clear();
    const Json::Value& mails = webjson::get_array(webjson::member(root, "resdata"), "mails");
    for (Json::ArrayIndex i = 0; i < mails.size(); ++i) {
        const Json::Value& e = mails[i];
        if (!e.isObject()) continue;
        struct_mail_data m;
        m.title = class_tools::url_decode(webjson::get_text(e, "title"));
        m.message = class_tools::url_decode(webjson::get_text(e, "message"));
        m.logtime = webjson::get_text(e, "logtime");
        m.mailid = webjson::get_int(e, "mailid");
        m.status = webjson::get_int(e, "status");
        m.btn_action = class_tools::url_decode(webjson::get_text(e, "btn_action"));
        m.btn_name = class_tools::url_decode(webjson::get_text(e, "btn_name"));
        read_items(webjson::member(e, "prop_award"), m.prop_award);
        read_items(webjson::member(e, "status_award"), m.status_award);
        if (i < kMailsKept || !m.prop_award.empty() || !m.status_award.empty()) mail_list.push_back(std::move(m));
    }
    init_read_mail_ids();
    post("MSG_WEB_MAIL_DATA_UPDATA");
    post("MSG_UPDATE_TIP_MAIL", "mail");
}

int class_global_web_data::init_read_mail_ids() {
    Json::Value stored;
    if (!parse_json_text(g()->get_config_value(user_key("mails_%d"), "[]"), stored) || !stored.isArray()) return 1;
    read_mail_ids.clear();
    std::set<int> listed;
    for (const auto& m : mail_list) listed.insert(m.mailid);
    const bool prune = stored.size() >= kReadMailsPruneFrom;
    for (Json::ArrayIndex i = 0; i < stored.size(); ++i) {
        const Json::Value& e = stored[i];
        if (!e.isObject()) continue;
        const int id = webjson::get_int(e, "id");
        if (prune && listed.count(id) == 0) continue;
        read_mail_ids[id] = webjson::get_int(e, "status");
    }
    return 1;
}

int class_global_web_data::save_read_mail_ids() {
    std::string text = "[";
    for (const auto& entry : read_mail_ids) {
        if (text.size() > 1) text += ",";
        text += "{\"id\":" + std::to_string(entry.first) + ",\"status\":" + std::to_string(entry.second) + "}";
    }
    text += "]";
    g()->set_config_value(user_key("mails_%d"), text);
    return 1;
}

int class_global_web_data::change_mail_status_by_id(int mail_id, int status) {
    for (auto& m : mail_list) {
        if (m.mailid == mail_id) {
            m.status = status;
            read_mail_ids[mail_id] = status;
            post("MSG_UPDATE_TIP_MAIL");
            return 1;
        }
    }
    return 0;
}

int class_global_web_data::delete_mail_data_by_id(int mail_id) {
    for (auto it = mail_list.begin(); it != mail_list.end(); ++it) {
        if (it->mailid == mail_id) {
            mail_list.erase(it);
            post("MSG_WEB_MAIL_DATA_UPDATA");
            post("MSG_UPDATE_TIP_MAIL");
            return 1;
        }
    }
    return 0;
}

int class_global_web_data::get_mail_data_tips_status() {
    bool award = false;
    for (const auto& m : mail_list) {
        if (m.status != 0) continue;
        if (!m.prop_award.empty() || !m.status_award.empty()) award = true;
        if (read_mail_ids.count(m.mailid) == 0) return 4;
    }
    return award ? 2 : 0;
}
