-- A package that notes what happens to it. Across engines the trace lives in
-- the setting "script_trace"; within one engine the global table `calls`
-- holds each handler call as a text.
local function trace(what)
  set_config_value("script_trace", get_config_value("script_trace", "") .. what .. ";")
end

trace("main:recorder")
calls = {}

local function note(...)
  local parts = {}
  for i = 1, select("#", ...) do parts[#parts + 1] = tostring((select(i, ...))) end
  calls[#calls + 1] = table.concat(parts, ",")
end

function handler(...) note("handler", ...) end

function init(layout, text)
  init_layout_type = tolua.type(layout)
  init_text = text
  local child = Widget:create()
  layout:addChild(child)
  trace("init:" .. text)
end

function destroy()
  trace("destroy:recorder")
end

-- Helpers that tests call through the engine.
function request_get(tag, url) http_request_get(tag, url, function(...) note("http", ...) end) end
function request_post(tag, url, body) http_request_post_repair(tag, url, body, function(...) note("http", ...) end) end
function box(integer, text) show_sysmessage_box("text", "title", 1, "ok", "cancel", function(...) note("ok", ...) end,
                                             function(...) note("cancel", ...) end, integer, text) end
function share() share_wechat_image("pic.png", 0, function(...) note("share", ...) end) end
