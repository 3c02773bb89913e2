// The web API routes of the lobby's shared data (see web_api_routes.h).
#include "web_api_routes.h"

#include <httplib.h>

#include <fstream>
#include <sstream>

#include "web_server.h"

namespace devserver {

namespace {

struct Route {
    int url_id;
    const char* path;
    const char* kind;
};

constexpr Route kRoutes[] = {
    {4, "/mobile/notice.php", "notice"},
    {20, "/mobile/task.php", "task"},
    {21, "/mobile/taskaward.php", "taskaward"},
    {97, "/mobile/mail.php", "mail"},
    {107, "/mobile/exchange.php", "exchange"},
    {115, "/mobile/monthtoken.php", "monthtoken"},
    {123, "/mobile/discount.php", "discount"},
    {130, "/mobile/regression.php", "regression"},
    {135, "/mobile/dailymatch.php", "dailymatch"},
    {137, "/mobile/redpoint.php", "redpoint"},
    {143, "/mobile/moneybox.php", "moneybox"},
    {146, "/mobile/userprops.php", "userprops"},
    {147, "/mobile/rule.php", "rule"},
    {153, "/mobile/discountinfo.php", "discountinfo"},
    {154, "/mobile/discountdraw.php", "discountdraw"},
};

bool read_file(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

bool all_digits(const std::string& text) {
    if (text.empty() || text.size() > 10) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace

const std::vector<std::pair<int, std::string>>& web_api_data_paths() {
    static const std::vector<std::pair<int, std::string>> paths = [] {
        std::vector<std::pair<int, std::string>> out;
        for (const Route& r : kRoutes) out.emplace_back(r.url_id, r.path);
        return out;
    }();
    return paths;
}

void install_web_api_routes(WebServer& server, const std::string& data_folder) {
    for (const Route& route : kRoutes) {
        const std::string kind = route.kind;
        server.add_api_route("GET", route.path, [data_folder, kind](const httplib::Request& request,
                                                                     httplib::Response& response) {
            std::string body;
            bool found = false;
            if (!data_folder.empty()) {
                const std::string folder = data_folder + "/web/";
                // The user id names a file: digits only, so it cannot leave the folder.
                const std::string user = request.has_param("userid") ? request.get_param_value("userid") : "";
                if (all_digits(user)) found = read_file(folder + kind + "_" + user + ".json", body);
                if (!found) found = read_file(folder + kind + ".json", body);
            }
            if (!found) {
                response.status = 404;
                return;
            }
            response.status = 200;
            response.set_content(body, "application/json");
        });
    }
}

}  // namespace devserver
