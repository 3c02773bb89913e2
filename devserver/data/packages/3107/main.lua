-- The sample activity of the bundled servers: a page with the activity's
-- name and a button that closes the popup. The hall starts it in the
-- activity popup's layout; later names arrive as messages.

local kFont = "Arial"
local page = { name = "", messages = 0 }

local function label(parent, text, size, x, y, colour)
    local t = Text:create(text, kFont, size)
    t:setPosition(Point(x, y))
    if colour ~= nil then t:setColor(colour) end
    parent:addChild(t)
    return t
end

local function title_of(name)
    if name == nil or name == "" then return "限时活动" end
    return "限时活动：" .. name
end

function init(layout, text)
    page.name = text or ""
    local size = layout:getSize()
    local w, h = size.width, size.height
    local back = Layout:create()
    back:setSize(Size(w, h))
    back:setBackGroundColorType(Layout.BackGroundColorType.SOLID)
    back:setBackGroundColor(Color3B(255, 236, 196))
    layout:addChild(back)
    local band = Layout:create()
    band:setSize(Size(w, 90))
    band:setPosition(Point(0, h - 130))
    band:setBackGroundColorType(Layout.BackGroundColorType.SOLID)
    band:setBackGroundColor(Color3B(214, 64, 48))
    layout:addChild(band)
    page.title = label(layout, title_of(page.name), 34, w / 2, h - 85, Color3B(255, 240, 200))
    label(layout, "每日登录领金币，连续七天奖励翻倍", 26, w / 2, h / 2 + 20, Color3B(120, 60, 20))
    page.note = label(layout, "活动时间：每天 10:00 - 22:00", 22, w / 2, h / 2 - 30, Color3B(120, 60, 20))
    local close = label(layout, "知道了", 30, w / 2, 60, Color3B(214, 64, 48))
    close:setTouchEnabled(true)
    close:addTouchEventListener(function(sender, eventType)
        if eventType == Widget.TouchEventType.ENDED then close_game() end
    end)
    set_activity_btn_show(1)
end

function on_activity_message(name)
    page.name = name or ""
    page.messages = page.messages + 1
    if page.title ~= nil then page.title:setString(title_of(page.name)) end
end

function on_click_back()
    close_game()
end

function destroy()
    page = { name = "", messages = 0 }
end
