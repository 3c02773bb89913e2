-- A game package that notes what the game layer hands to it: `calls` holds
-- one line per call, `pushed` the JSON texts of on_push_data.
calls = {}
pushed = {}

local function note(...)
  local parts = {}
  for i = 1, select("#", ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  calls[#calls + 1] = table.concat(parts, "|")
end

function init(layout, text) end
function on_push_data(kind, json)
  note("push", kind)
  pushed[#pushed + 1] = json
end
function on_push_lobby_data(name, user, text) note("lobby", name, user, text) end
function on_game_user_data(user, chair, look) note("data", user, chair, look) end
