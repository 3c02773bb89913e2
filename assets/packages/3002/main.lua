-- The test-server script console's package: it stands in for the test
-- server's rule service. Every rule request is noted in the setting
-- "console_rules" ("prop,type,param3,param4;" each) and on the console's
-- layout. Prop 1 is answered at once with a grant of 5 of prop 1003; prop 2
-- is answered later, by answer_later(), with a rule code of 16; any other prop
-- is never answered.
local kFont = "Arial"
local held = nil
local shown = nil

local function note(text)
  set_config_value("console_rules", get_config_value("console_rules", "") .. text .. ";")
  if shown ~= nil then shown:setString(text) end
end

local function grant_reply()
  return '{"rescode":1,"resmsg":"","resdata":{"code":0,"changes":' ..
         '[{"propid":1003,"type":1,"startvalue":0,"endvalue":5}]}}'
end

function init(layout, text)
  if layout == nil then return end
  shown = Text:create("规则台", kFont, 22)
  shown:setPosition(Point(50, 50))
  layout:addChild(shown)
end

function on_url_rule(prop, kind, param3, param4)
  note(prop .. "," .. kind .. "," .. param3 .. "," .. param4)
  if prop == 1 then
    call_back_server_back(0, grant_reply())
  elseif prop == 2 then
    held = prop
  end
end

function answer_later()
  if held == nil then return end
  held = nil
  call_back_server_back(0, '{"rescode":1,"resmsg":"","resdata":{"code":16,"changes":[]}}')
end

function on_click_back()
  note("back")
end

-- The console's script is stopped: nothing is held for a later answer.
function destroy()
  held = nil
  shown = nil
end
