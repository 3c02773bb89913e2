// The lobby's answer to the old-app removal box of the hints after login.
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "scenes/lobby/layer_room.h"

void layer_room::on_btn_messagebox_delete_app(int, void*) {
    const std::string package = get_share_global_data()->get_config_value("partner_packagename", "");
    class_tools::bool_delete_app_by_name(package);
}
