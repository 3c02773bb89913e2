// The bundled web server's routes of user centre (see
// web_api_routes.h): the area's rows, and the handlers of those it answers
// with a function of its own.
//
//   id  path                          answer      kind
//   56  /mobile/bindwechat.php        handler     (wechat: the user's binding)
//   57  /mobile/changenickname.php    handler
//   31  /mobile/useprop.php           handler     (props: one fewer)
//   125 /mobile/changeframe.php       handler     (dress: the worn frame)
//   6   /mobile/changeface.php        handler     (dress: the face id)
//
// bindwechat: a non-empty "code" binds the user's WeChat; the first binding
// of a user answers the reward "geted_award" (kWechatAward gold), a later one
// none. changenickname: checks the decoded nickname as the client does,
// refuses the reserved ones (kReservedNicknames) with a "resmsg" and gives
// the user's account the new nickname and sex, so the next login record
// carries them. useprop:
// a prop the user holds (count above 0) is used up by one, so the own-props
// reply shows one fewer; a prop not held is refused. changeframe: a head
// frame (3000-3299) the user holds is worn, any other refused. changeface:
// the face id of a head the package listener received for the user
// ("/head/<user id>-<face id>.png") is put on, any other refused; both keep
// what the user wears in the user's "dress" document.
#include <cctype>

#include "core/web_api.h"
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
            user.add_prop(kGoldProp, kWechatAward);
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

void change_nickname(WebServer& server, const httplib::Request& request, httplib::Response& response) {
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
    // The account's record takes the name: the next login carries it.
    server.state().edit_user(request_user(request), [&](WebUserEdit& user) {
        user.rename(nickname, sex);
        return Json::Value();
    });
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

// The per-user document of what the user wears.
constexpr const char kDressKind[] = "dress";
constexpr int64_t kFrameFirst = 3000;
constexpr int64_t kFrameLast = 3299;
constexpr const char kHeadFolder[] = "/head/";

Json::Value worn(const char* text) {
    Json::Value reply;
    reply["rescode"] = 1;
    reply["resmsg"] = text;
    reply["resdata"] = Json::Value(Json::objectValue);
    return reply;
}

void change_frame(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t frame = 0;
    if (!read_number(request, "frameid", frame) || frame < kFrameFirst || frame > kFrameLast) {
        answer_json(response, refusal("头像框不存在"));
        return;
    }
    const Json::Value out = server.state().edit_user(request_user(request), [frame](WebUserEdit& user) {
        if (user.prop(frame) <= 0) return refusal("您还没有这个头像框");
        Json::Value& dress = user.edit(kDressKind);
        if (!dress.isObject()) dress = Json::Value(Json::objectValue);
        dress["head_frame"] = static_cast<Json::Int64>(frame - kFrameFirst);
        return worn("头像框已更换");
    });
    answer_json(response, out);
}

void change_face(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    int64_t face = 0;
    const uint32_t user_id = request_user(request);
    if (user_id == 0 || !read_number(request, "faceid", face) || face <= 0) {
        answer_json(response, refusal("头像不存在"));
        return;
    }
    const std::string name = std::string(kHeadFolder) + std::to_string(user_id) + "-" + std::to_string(face) + ".png";
    bool received = false;
    for (const WebUpload& upload : server.uploads()) {
        const std::string& path = upload.path;
        received = received || (path.size() >= name.size() &&
                                path.compare(path.size() - name.size(), name.size(), name) == 0);
    }
    if (!received) {
        answer_json(response, refusal("头像还没有上传"));
        return;
    }
    const Json::Value out = server.state().edit_user(user_id, [face](WebUserEdit& user) {
        Json::Value& dress = user.edit(kDressKind);
        if (!dress.isObject()) dress = Json::Value(Json::objectValue);
        dress["face_id"] = static_cast<Json::Int64>(face);
        return worn("头像已更换");
    });
    answer_json(response, out);
}

}  // namespace

const std::vector<WebRoute>& user_web_routes() {
    static const std::vector<WebRoute> routes = {
        {web_api::kBindWechat, L::api, "/mobile/bindwechat.php",
         "appid={WECHATID}&code={WECHATCODE}&userid={USERID}&session={SESSION}", A::handler, "", bind_wechat},
        {web_api::kChangeNickname, L::api, "/mobile/changenickname.php",
         "nickname={NEWNICKNAME}&sex={NEWSEX}&userid={USERID}&session={SESSION}", A::handler, "", change_nickname},
        {web_api::kUseProp, L::api, "/mobile/useprop.php",
         "propid={PROPID}&param={PARAM}&userid={USERID}&session={SESSION}", A::handler, "", use_prop},
        {web_api::kChangeFrame, L::api, "/mobile/changeframe.php",
         "frameid={FRAMEID}&userid={USERID}&session={SESSION}", A::handler, "", change_frame},
        {web_api::kChangeFace, L::api, "/mobile/changeface.php", "faceid={FACEID}&userid={USERID}&session={SESSION}",
         A::handler, "", change_face},
    };
    return routes;
}

}  // namespace devserver
