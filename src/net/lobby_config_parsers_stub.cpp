// Stand-in for the configuration-zip parsers until they are built: nothing is
// parsed and every record set keeps what it holds.
#include "net/lobby_config_parsers.h"

namespace lobby_config {

bool parse_common_data() { return false; }
bool parse_package_data() { return false; }
bool parse_gamelist_data() { return false; }

}  // namespace lobby_config
