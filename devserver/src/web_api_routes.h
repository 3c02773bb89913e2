// The web API routes of the lobby's shared data on the bundled web server:
// tasks and task awards, notices, mails, the exchange catalogue, discounts
// and their windows and draw state, the month token, the returning-player
// sign-in, daily matches, red points, the piggy bank and the rule operation.
//
// Each route answers GET with the sample JSON of its kind from
// "<data folder>/web/": "<kind>_<userid>.json" when that file exists for the
// request's "userid" (digits only), else "<kind>.json"; 404 when neither
// exists. Files are read at each request, so edits show at once. The paths:
//
//   id  path                          kind
//   4   /mobile/notice.php            notice
//   20  /mobile/task.php              task
//   21  /mobile/taskaward.php         taskaward
//   97  /mobile/mail.php              mail
//   107 /mobile/exchange.php          exchange
//   115 /mobile/monthtoken.php        monthtoken
//   123 /mobile/discount.php          discount
//   130 /mobile/regression.php        regression
//   135 /mobile/dailymatch.php        dailymatch
//   137 /mobile/redpoint.php          redpoint
//   143 /mobile/moneybox.php          moneybox
//   147 /mobile/rule.php              rule
//   153 /mobile/discountinfo.php      discountinfo
//   154 /mobile/discountdraw.php      discountdraw
//
// Thread safety: the handlers read files only; any listener thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace devserver {

class WebServer;

// (URL id, path) of every route above, in URL id order.
const std::vector<std::pair<int, std::string>>& web_api_data_paths();

// Adds the routes to server; a data folder that is empty answers 404.
void install_web_api_routes(WebServer& server, const std::string& data_folder);

}  // namespace devserver
