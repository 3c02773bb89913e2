// The bundled web server's routes of social and messages (see
// web_api_routes.h): the area's rows, and the handlers of those it answers
// with a function of its own.
//
//   id  path                        answer      kind
//   4   /mobile/notice.php          sample      notice
//   97  /mobile/mail.php            sample      mail
//   98  /mobile/mailaward.php       handler     (claims a mail's attachments)
//   99  /mobile/maildelete.php      handler     (deletes a mail)
//
// The mail list is the user's "mail" document: a claim marks the mail's
// "status" 1 there and adds its prop attachments to the user's props, a
// deletion takes the mail out, so the next mail list shows both.
#include "core/web_api.h"
#include "web_api_routes.h"
#include "web_route_support.h"
#include "web_server.h"
#include "web_server_state.h"

namespace devserver {

namespace {

using L = WebListener;
using A = WebAnswer;

constexpr const char* kMailKind = "mail";
// The "status" of a mail whose attachments were claimed.
constexpr int kMailClaimed = 1;

// The index of the mail in the user's mail document; -1 when none.
int find_mail(const Json::Value& document, int64_t mail_id) {
    const Json::Value& mails = document["resdata"]["mails"];
    if (!mails.isArray()) return -1;
    for (Json::ArrayIndex i = 0; i < mails.size(); ++i) {
        const Json::Value& mail = mails[i];
        if (mail.isObject() && mail["mailid"].isInt64() && mail["mailid"].asInt64() == mail_id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

Json::Value success() {
    Json::Value out(Json::objectValue);
    out["rescode"] = 1;
    out["resmsg"] = "";
    return out;
}

void claim_mail(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t mail_id = 0;
    if (!read_number(request, "mailid", mail_id)) {
        answer_json(response, refusal("没有这封邮件"));
        return;
    }
    answer_json(response, server.state().edit_user(request_user(request), [mail_id](WebUserEdit& user) {
        const Json::Value document = user.document(kMailKind);
        const int at = find_mail(document, mail_id);
        if (at < 0) return refusal("没有这封邮件");
        const Json::Value mail = document["resdata"]["mails"][at];
        if (mail["status"].isInt() && mail["status"].asInt() == kMailClaimed) return refusal("附件已经领取");
        user.edit(kMailKind)["resdata"]["mails"][at]["status"] = kMailClaimed;
        Json::Value out = success();
        Json::Value& award = out["resdata"]["geted_award"];
        award["prop_award"] = Json::Value(Json::arrayValue);
        award["status_award"] = Json::Value(Json::arrayValue);
        for (const char* list : {"prop_award", "status_award"}) {
            if (!mail[list].isArray()) continue;
            for (const Json::Value& entry : mail[list]) {
                if (!entry.isObject() || !entry["id"].isInt64() || !entry["cnt"].isInt64()) continue;
                award[list].append(entry);
                if (std::string(list) == "prop_award") {
                    const int64_t id = entry["id"].asInt64();
                    user.add_prop(id, entry["cnt"].asInt64());
                }
            }
        }
        return out;
    }));
}

void delete_mail(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t mail_id = 0;
    if (!read_number(request, "mailid", mail_id)) {
        answer_json(response, refusal("没有这封邮件"));
        return;
    }
    answer_json(response, server.state().edit_user(request_user(request), [mail_id](WebUserEdit& user) {
        const int at = find_mail(user.document(kMailKind), mail_id);
        if (at < 0) return refusal("没有这封邮件");
        Json::Value removed;
        user.edit(kMailKind)["resdata"]["mails"].removeIndex(static_cast<Json::ArrayIndex>(at), &removed);
        return success();
    }));
}

}  // namespace

const std::vector<WebRoute>& social_web_routes() {
    static const std::vector<WebRoute> routes = {
        {web_api::kNotice, L::api, "/mobile/notice.php", "userid={USERID}&session={SESSION}", A::sample, "notice",
         nullptr},
        {web_api::kMail, L::api, "/mobile/mail.php", "userid={USERID}&session={SESSION}", A::sample, "mail", nullptr},
        {web_api::kMailClaim, L::api, "/mobile/mailaward.php", "mailid={MAILID}&userid={USERID}&session={SESSION}",
         A::handler, "", claim_mail},
        {web_api::kMailDelete, L::api, "/mobile/maildelete.php", "mailid={MAILID}&userid={USERID}&session={SESSION}",
         A::handler, "", delete_mail},
    };
    return routes;
}

}  // namespace devserver
