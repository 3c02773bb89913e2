-- A second package: it notes its start, init and destroy in the trace.
local function trace(what)
  set_config_value("script_trace", get_config_value("script_trace", "") .. what .. ";")
end
trace("main:second")
function init(layout, text) trace("init:" .. text) end
function destroy() trace("destroy:second") end
