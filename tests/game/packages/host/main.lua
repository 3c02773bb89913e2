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
function on_game_message(sub, data) note("game", sub, #data, data) end
function on_game_scene_message(status, look, data) note("scene", status, look, data) end
function on_game_user_chat(user, chair, text) note("chat", user, chair, text) end
function on_system_message(kind, text) note("system", kind, text) end
function on_game_user_enter(user, chair, look) note("enter", user, chair, look) end
function on_game_user_left(user, chair, look) note("left", user, chair, look) end
function on_game_user_status(user, chair, look) note("status", user, chair, look) end
function on_game_user_data(user, chair, look) note("data", user, chair, look) end
function on_game_user_score(user, chair, look) note("score", user, chair, look) end
