// What the bundled web server's route handlers share: reading a request's
// numbers and user, and answering JSON; and each feature area's rows of the
// route table (web_routes_<area>.cpp), which web_routes() joins.
//
// Thread safety: the functions keep no state; the handlers run on any
// listener thread.
#pragma once

#include <httplib.h>
#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

#include "web_api_routes.h"

namespace devserver {

// Longest decimal number read_number takes, sign aside.
constexpr size_t kMaxNumberDigits = 18;

// A decimal number of at most kMaxNumberDigits digits, with an optional
// minus sign; false for anything else (absent, empty, letters, too long).
bool read_number(const httplib::Request& request, const char* key, int64_t& out);
// The request's user: its "userid" when that is a 32-bit number, else 0
// (the documents every user shares).
uint32_t request_user(const httplib::Request& request);
// The value as compact JSON, with its texts kept as UTF-8.
std::string json_text(const Json::Value& value);
// Status 200 with the value as an application/json body.
void answer_json(httplib::Response& response, const Json::Value& value);
// {"rescode": 0, "resmsg": text}: the web API's refusal.
Json::Value refusal(const char* text);
// A sample product id ("3087") as a number: its digits (at most nine), else 0.
int64_t product_id_number(const std::string& id);

// Each feature area's rows, in the order its file lists them.
const std::vector<WebRoute>& shop_web_routes();
const std::vector<WebRoute>& welfare_web_routes();
const std::vector<WebRoute>& activity_web_routes();
const std::vector<WebRoute>& contest_web_routes();
const std::vector<WebRoute>& exchange_web_routes();
const std::vector<WebRoute>& user_web_routes();
const std::vector<WebRoute>& social_web_routes();
const std::vector<WebRoute>& tester_web_routes();

// Rules of the rule route (147) that an area answers itself, before the rule
// table: true when the area answered (the activity area: the cornucopia).
class WebServer;
bool answer_activity_rule(WebServer& server, const httplib::Request& request, int64_t propid, int64_t type,
                          httplib::Response& response);
// The exchange area's rules (the invitation reward).
bool answer_exchange_rule(WebServer& server, const httplib::Request& request, int64_t propid, int64_t type,
                          httplib::Response& response);
// What paying for a sample product delivers beyond its gold and ingots, as
// the activity area answers it: the product's member "delivers" names it
// ("fortune": the day's fortune of the fortune draw; "moneybox": the
// piggy bank's gold). With apply false it only checks that the user may
// have it now; with apply true it also gives it, adding what the user got
// to award's "prop_award" list. False, changing nothing, with the refusal's
// text in refused when the user may not (a bank not full, no draw today);
// true for a product that delivers nothing more.
class WebUserEdit;
bool deliver_activity_product(WebUserEdit& user, const Json::Value& products, const Json::Value& product, bool apply,
                              Json::Value& award, std::string& refused);
// The welfare area's rules (the growth fund), asked first.
bool answer_welfare_rule(WebServer& server, const httplib::Request& request, int64_t propid, int64_t type,
                         httplib::Response& response);

}  // namespace devserver
