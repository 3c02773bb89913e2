// The bundled web server's routes of activities and rewards (see
// web_api_routes.h): the area's rows, and the handlers of those it answers
// with a function of its own.
//
//   id  path                        answer      kind
//   130 /mobile/regression.php      sample      regression
//   143 /mobile/moneybox.php        sample      moneybox
//   0   /mobile/picture.php         handler     (the pictures pushes name)
#include <cctype>
#include <fstream>
#include <sstream>

#include "web_api_routes.h"
#include "web_route_support.h"
#include "web_server.h"
#include "web_server_state.h"

namespace devserver {

namespace {

using L = WebListener;
using A = WebAnswer;

// The pictures that pushes name (the action pictures of the push server's
// samples): <data>/web/pictures/<name>.png, a name of at most this many
// lower-case letters, digits and "_".
constexpr size_t kMaxPictureName = 32;

bool picture_name(const std::string& name) {
    if (name.empty() || name.size() > kMaxPictureName) return false;
    for (char c : name) {
        if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    }
    return true;
}

// GET ?name=<name>: the picture as image/png; a refusal for any other name.
void answer_picture(WebServer& server, const httplib::Request& request, httplib::Response& response) {
    const std::string name = request.get_param_value("name");
    if (picture_name(name) && !server.data_folder().empty()) {
        std::ifstream in(server.data_folder() + "/web/pictures/" + name + ".png", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (in && !bytes.str().empty()) {
            response.status = 200;
            response.set_content(bytes.str(), "image/png");
            return;
        }
    }
    answer_json(response, refusal("没有这张图片"));
}

}  // namespace

const std::vector<WebRoute>& activity_web_routes() {
    static const std::vector<WebRoute> routes = {
        {130, L::api, "/mobile/regression.php", "activityid={ACTIVITYID}&userid={USERID}&session={SESSION}", A::sample,
         "regression", nullptr},
        {143, L::api, "/mobile/moneybox.php", "userid={USERID}&session={SESSION}", A::sample, "moneybox", nullptr},
        {0, L::api, "/mobile/picture.php", "name={NAME}", A::handler, "", answer_picture},
    };
    return routes;
}

}  // namespace devserver
