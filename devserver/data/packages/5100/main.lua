-- The sample luck wheel of the bundled servers: eight prizes around a
-- centre button; a tap picks one, the back key closes the wheel.

local kFont = "Arial"
local kPrizes = { "金币x1000", "谢谢参与", "钻石x10", "金币x500", "奖券x5", "谢谢参与", "金币x2000", "钻石x50" }
local kRadius = 180
wheel = { spins = 0, result = "" }

local function label(parent, text, size, x, y, colour)
    local t = Text:create(text, kFont, size)
    t:setPosition(Point(x, y))
    if colour ~= nil then t:setColor(colour) end
    parent:addChild(t)
    return t
end

function init(layout, text)
    local size = layout:getSize()
    local w, h = size.width, size.height
    local cx, cy = w / 2, h / 2
    label(layout, "幸运转盘", 44, cx, h - 30, Color3B(255, 220, 90))
    for i, prize in ipairs(kPrizes) do
        local angle = (i - 1) * 2 * math.pi / #kPrizes
        label(layout, prize, 26, cx + kRadius * math.sin(angle), cy + kRadius * math.cos(angle), Color3B(255, 248, 230))
    end
    local result = label(layout, "点击中间开始抽奖", 26, cx, 30, Color3B(255, 248, 230))
    local spin = label(layout, "抽奖", 48, cx, cy, Color3B(255, 230, 120))
    spin:setTouchEnabled(true)
    spin:addTouchEventListener(function(sender, eventType)
        if eventType ~= Widget.TouchEventType.ENDED then return end
        wheel.spins = wheel.spins + 1
        wheel.result = kPrizes[(wheel.spins * 5) % #kPrizes + 1]
        result:setString("抽中：" .. wheel.result)
    end)
    local back = label(layout, "返回", 30, 70, h - 60, Color3B(255, 248, 230))
    back:setTouchEnabled(true)
    back:addTouchEventListener(function(sender, eventType)
        if eventType == Widget.TouchEventType.ENDED then close_game() end
    end)
end

function on_click_back()
    close_game()
end

function destroy()
    wheel = { spins = 0, result = "" }
end
