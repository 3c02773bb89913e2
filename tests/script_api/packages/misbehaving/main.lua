-- A package that misbehaves: its init raises an error, and its handlers stop
-- or restart the script they belong to while they run.
local function trace(what)
  set_config_value("script_trace", get_config_value("script_trace", "") .. what .. ";")
end
trace("main:misbehaving")
function init(layout, text) error("init fails on purpose") end
function destroy() trace("destroy:misbehaving") end
function stop_self() stop_running_script() ; trace("after-stop") end
function box_that_stops() show_sysmessage_box("t", "t", 1, "", "", function() stop_running_script(); trace("handler-end") end) end
