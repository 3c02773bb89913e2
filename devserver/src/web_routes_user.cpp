// The bundled web server's routes of user centre (see
// web_api_routes.h): the area's rows, and the handlers of those it answers
// with a function of its own.
//
//   id  path                          answer      kind
//   56  /mobile/bindwechat.php        handler     (wechat: the user's binding)
//   57  /mobile/changenickname.php    handler
//   31  /mobile/useprop.php           handler     (props: one fewer)
//
// bindwechat: a non-empty "code" binds the user's WeChat; the first binding
// of a user answers the reward "geted_award" (kWechatAward gold), a later one
// none. changenickname: checks the decoded nickname as the client does and
// refuses the reserved ones (kReservedNicknames) with a "resmsg". useprop:
// a prop the user holds (count above 0) is used up by one, so the own-props
// reply shows one fewer; a prop not held is refused.
#include <cctype>

#include "web_api_routes.h"
#include "web_route_support.h"
#include "web_server.h"
#include "web_server_state.h"

namespace devserver {

namespace {

using L = WebListener;
using A = WebAnswer;

// The per-user document that remembers a binding.
constexpr const char kWechatKind[] = "wechat";
// Gold given on a user's first WeChat binding.
constexpr int64_t kWechatAward = 2000;
constexpr int64_t kGoldProp = 1;
// The longest nickname in UTF-8 bytes.
constexpr size_t kMaxNicknameBytes = 24;
// Nicknames the server keeps for itself.
constexpr const char* kReservedNicknames[] = {"admin", "system", "管理员", "客服", "系统"};

void bind_wechat(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    const std::string code = request.get_param_value("code");
    if (code.empty()) {
        answer_json(response, refusal("微信授权失败"));
        return;
    }
    const Json::Value out = server.state().edit_user(request_user(request), [](WebUserEdit& user) {
        Json::Value reply;
        reply["rescode"] = 1;
        reply["resmsg"] = "绑定成功";
        reply["resdata"] = Json::Value(Json::objectValue);
        Json::Value& binding = user.edit(kWechatKind);
        const bool first = !(binding.isObject() && binding["bound"].isBool() && binding["bound"].asBool());
        binding = Json::Value(Json::objectValue);
        binding["bound"] = true;
        if (first) {
            user.set_prop(kGoldProp, user.prop(kGoldProp) + kWechatAward);
            Json::Value item;
            item["id"] = static_cast<Json::Int64>(kGoldProp);
            item["cnt"] = static_cast<Json::Int64>(kWechatAward);
            reply["resdata"]["geted_award"]["prop_award"].append(item);
        }
        return reply;
    });
    answer_json(response, out);
}

// Only ASCII letters and digits, or bytes of non-ASCII characters.
bool plain_nickname(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x80 && !std::isalnum(c)) return false;
    }
    return true;
}

void change_nickname(WebServer&, const httplib::Request& request, httplib::Response& response) {
    const std::string nickname = request.get_param_value("nickname");
    int64_t sex = 0;
    if (nickname.empty() || nickname.size() > kMaxNicknameBytes || !plain_nickname(nickname) ||
        !read_number(request, "sex", sex) || (sex != 0 && sex != 1)) {
        answer_json(response, refusal("昵称不符合要求"));
        return;
    }
    for (const char* reserved : kReservedNicknames) {
        if (nickname == reserved) {
            Json::Value out = refusal("该昵称已被使用，请换一个");
            out["rescode"] = 2;
            answer_json(response, out);
            return;
        }
    }
    Json::Value out;
    out["rescode"] = 1;
    out["resmsg"] = "修改成功";
    out["resdata"]["nickname"] = nickname;
    out["resdata"]["sex"] = static_cast<Json::Int64>(sex);
    answer_json(response, out);
}

void use_prop(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t propid = 0;
    if (!read_number(request, "propid", propid) || propid <= 0) {
        answer_json(response, refusal("道具不存在"));
        return;
    }
    const Json::Value out = server.state().edit_user(request_user(request), [propid](WebUserEdit& user) {
        const int64_t held = user.prop(propid);
        if (held <= 0) return refusal("您没有该道具");
        user.set_prop(propid, held - 1);
        Json::Value reply;
        reply["rescode"] = 1;
        reply["resmsg"] = "使用成功";
        reply["resdata"] = Json::Value(Json::objectValue);
        return reply;
    });
    answer_json(response, out);
}

}  // namespace

const std::vector<WebRoute>& user_web_routes() {
    static const std::vector<WebRoute> routes = {
        {56, L::api, "/mobile/bindwechat.php", "appid={WECHATID}&code={WECHATCODE}&userid={USERID}&session={SESSION}",
         A::handler, "", bind_wechat},
        {57, L::api, "/mobile/changenickname.php", "nickname={NEWNICKNAME}&sex={NEWSEX}&userid={USERID}&session={SESSION}",
         A::handler, "", change_nickname},
        {31, L::api, "/mobile/useprop.php", "propid={PROPID}&param={PARAM}&userid={USERID}&session={SESSION}", A::handler,
         "", use_prop},
    };
    return routes;
}

}  // namespace devserver
