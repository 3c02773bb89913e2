-- A game package that notes the host's calls in the global table `calls`.
calls = {}

local function note(...)
  local parts = {}
  for i = 1, select("#", ...) do
    local v = select(i, ...)
    if type(v) == "userdata" then v = tolua.type(v) end
    parts[#parts + 1] = tostring(v)
  end
  calls[#calls + 1] = table.concat(parts, ",")
end

function init(layout, text) note("init", layout, text) end
function initScreenshot(image, text) note("initScreenshot", image, text) end
function destroy() set_config_value("script_trace", get_config_value("script_trace", "") .. "destroy;") end
function on_click_back() note("on_click_back") end
function on_click_menu() note("on_click_menu") end
function on_enter_background() note("on_enter_background") end
function on_enter_foreground() note("on_enter_foreground") end
