-- 比大小: the hall's sample card game. Two players sit at a table; each
-- readies, the room deals each a card, and when a player opens, the higher
-- card takes the stake from the other (an equal pair is a draw).
--
-- Game messages (main 100), short texts:
--   room -> game  1 deal   "<own card>"
--                 3 result "<own card>,<other card>,<own gold change>"
--   a card: 1 to 52 of one deck, rank (1 ace to 13 king) plus 13 times the
--   suit (0 spades, 1 hearts, 2 clubs, 3 diamonds)
--   game -> room  2 open   (no data)
-- The readiness, the chat and the leave go through the hall's table
-- functions. Nicknames and chat texts arrive in GBK and are shown in UTF-8.
-- After every round the result is put into the hall's share frame and
-- shared for the day's share reward; the hall's answers ("sceenshot:N")
-- are kept in duel.shares. A lost round leaves the hall a relief offer.

-- What the round shows, for tools and tests: state is "wait", "ready",
-- "dealt" or "result".
duel = { state = "wait", rounds = 0, own_card = 0, other_card = 0, change = 0, chats = {}, status = "",
         shares = {} }

local kFont = "Arial"
local kOwnView = 1
local kCardNames = { "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K" }
local kRanks = 13
local kSuits = { "♠", "♥", "♣", "♦" }
-- Hearts and diamonds are red, spades and clubs black.
local kSuitColours = { Color3B(30, 30, 30), Color3B(200, 30, 40), Color3B(30, 30, 30), Color3B(200, 30, 40) }
-- How long both cards show before the round's result, in seconds.
local kRevealSeconds = 2
-- The share of a result: the group prop of its daily reward on the hall's
-- web server, and the host's share type.
local kShareProp = 220061
local kShareType = 1
-- The relief offer a lost round leaves for the hall (its key is one the
-- hall's web server sells): gold for ingots, shown back in the lobby.
local kReliefSetting = "qn_fight_fail"
local kReliefOffer = '{"id":"duel106_relief","cost":20,"gold":50000}'

local ui = { seats = {} }

-- The visible area of the hall's design resolution: 640 high, as wide as
-- the screen's shape makes it; everything is placed against it.
local W, H = 1137, 640

-- A number or a text field of a flat JSON record of the hall.
local function number_of(json, key)
    local v = string.match(json or "", '"' .. key .. '"%s*:%s*(-?%d+)')
    return v and tonumber(v) or 0
end

local function text_of(json, key)
    local v = string.match(json or "", '"' .. key .. '"%s*:%s*"(.-[^\\])"') or ""
    return (string.gsub(v, "\\(.)", "%1"))
end

local function card_rank(card) return (card - 1) % kRanks + 1 end
local function card_suit(card) return math.floor((card - 1) / kRanks) + 1 end

local function card_name(card)
    if card < 1 or card > kRanks * #kSuits then return "?" end
    return kSuits[card_suit(card)] .. kCardNames[card_rank(card)]
end

local function label(parent, text, size, x, y)
    local t = Text:create(text, kFont, size)
    t:setPosition(Point(x, y))
    parent:addChild(t, 2)
    return t
end

local function button(parent, name, picture, title, x, y, on_tap)
    local b = Button:create(picture)
    b:setName(name)
    b:setTitleText(title)
    b:setTitleFontSize(28)
    b:setPosition(Point(x, y))
    b:addTouchEventListener(function(sender, eventType)
        if eventType == Widget.TouchEventType.ENDED then on_tap() end
    end)
    parent:addChild(b, 3)
    return b
end

local function show_status(text)
    duel.status = text
    if ui.status ~= nil then ui.status:setString(text) end
end

-- The seat of a view: 0 the other player at the top, 1 the own seat below.
local function make_seat(parent, view, y_plate, y_card)
    local seat = {}
    local plate = ImageView:create("seat.png")
    local cx = W / 2
    plate:setPosition(Point(cx, y_plate))
    parent:addChild(plate, 1)
    seat.name = label(parent, "", 24, cx - 40, y_plate + 14)
    -- The player's face at the left end of the plate.
    local face = ImageView:create(view == kOwnView and "face_own.png" or "face_other.png")
    face:setName(view == kOwnView and "own_face" or "other_face")
    face:setPosition(Point(cx - 175, y_plate))
    parent:addChild(face, 2)
    local coin = ImageView:create("gold.png")
    coin:setPosition(Point(cx - 100, y_plate - 16))
    parent:addChild(coin, 2)
    seat.gold = label(parent, "", 22, cx, y_plate - 16)
    seat.card = ImageView:create("card_back.png")
    seat.card:setName(view == kOwnView and "own_card" or "other_card")
    seat.card:setPosition(Point(cx, y_card))
    seat.card:setVisible(false)
    parent:addChild(seat.card, 1)
    seat.value = label(parent, "", 44, cx, y_card)
    seat.value:setColor(Color3B(200, 30, 40))
    seat.chat = label(parent, "", 22, cx + 260, y_plate)
    ui.seats[view] = seat
    return seat
end

local function refresh_seat(chair)
    local view = switch_to_view_id(chair)
    local seat = ui.seats[view]
    if seat == nil then return end
    local record = get_user_data(chair)
    if record == "" then
        seat.name:setString("")
        seat.gold:setString("")
        return
    end
    seat.name:setString(gbk_to_utf8(text_of(record, "nickname")))
    seat.gold:setString(tostring(number_of(record, "gold")))
end

local function show_cards(own, other)
    for view, value in pairs({ [kOwnView] = own, [1 - kOwnView] = other }) do
        local seat = ui.seats[view]
        seat.card:setVisible(true)
        if value > 0 then
            seat.card:loadTexture("card_face.png")
            seat.value:setString(card_name(value))
            seat.value:setColor(kSuitColours[card_suit(value)] or kSuitColours[1])
        else
            seat.card:loadTexture("card_back.png")
            seat.value:setString("")
        end
    end
end

local function to_ready()
    duel.state = "wait"
    ui.ready:setVisible(true)
    ui.open:setVisible(false)
end

function init(layout, text)
    ui.layout = layout
    local visible = Director:getInstance():getVisibleSize()
    if visible.width > 0 and visible.height > 0 then W, H = visible.width, visible.height end
    -- The felt is drawn for 1280 x 720 and stretched over the whole area.
    local back = ImageView:create("table.png")
    back:setPosition(Point(W / 2, H / 2))
    back:setScale(W / 1280, H / 720)
    layout:addChild(back)
    label(layout, "比大小", 36, W / 2, H - 30)
    make_seat(layout, 1 - kOwnView, H - 95, H - 220)
    make_seat(layout, kOwnView, 70, 205)
    ui.status = label(layout, "", 30, W / 2, H / 2 - 10)
    ui.ready = button(layout, "ready", "btn_green.png", "准备", W - 140, 250, function()
        ui.ready:setVisible(false)
        duel.state = "ready"
        show_cards(0, 0)
        for _, seat in pairs(ui.seats) do seat.card:setVisible(false) end
        show_status("等待对手准备…")
        send_ready_data()
    end)
    ui.open = button(layout, "open", "btn_orange.png", "开牌", W - 140, 250, function()
        ui.open:setVisible(false)
        show_status("开牌中…")
        send_data(2, "")
    end)
    ui.open:setVisible(false)
    button(layout, "chat", "btn_green.png", "问好", W - 140, 120, function()
        send_user_chat(utf8_to_gbk("你好！"))
    end)
    button(layout, "leave", "btn_grey.png", "离开", 120, H - 50, function() leave_game() end)
    show_status("正在进入牌桌…")
end

function initScreenshot(image, text) ui.screenshot = image end
function destroy() ui = { seats = {} } end

-- The hall's messages to the game; the share's outcomes are kept.
function on_push_lobby_data(name, user, text)
    if name == "MSM_CALLBACK_SHARE" then duel.shares[#duel.shares + 1] = text end
end

function on_click_back() leave_game() end

function on_game_user_enter(user, chair, look) refresh_seat(chair) end
function on_game_user_data(user, chair, look) refresh_seat(chair) end
function on_game_user_score(user, chair, look) refresh_seat(chair) end
function on_game_user_status(user, chair, look) refresh_seat(chair) end

function on_game_user_left(user, chair, look)
    local seat = ui.seats[switch_to_view_id(chair)]
    if seat ~= nil then
        seat.name:setString("")
        seat.gold:setString("")
        seat.card:setVisible(false)
    end
end

function on_game_scene_message(status, look, data)
    local card = string.match(data, "^play,(%d+)$")
    if card ~= nil then
        -- Back at a table that is already playing: the own card is known.
        duel.state = "dealt"
        duel.own_card = tonumber(card)
        show_cards(0, 0)
        ui.ready:setVisible(false)
        ui.open:setVisible(true)
        show_status("点击开牌比大小")
        return
    end
    to_ready()
    show_status("点击准备开始")
end

-- Puts the round's result into the share frame (900 x 500, its children
-- placed from its centre) and asks the hall to share it. The frame shows
-- only while the hall draws it.
local function share_result(text)
    local frame = ui.screenshot
    if frame == nil then return end
    if ui.share == nil then
        ui.share = {
            title = label(frame, "", 40, 0, 130),
            result = label(frame, "", 56, 0, 10),
            cards = label(frame, "", 36, 0, -110),
        }
        ui.share.result:setColor(Color3B(200, 30, 40))
    end
    ui.share.title:setString("比大小 第" .. duel.rounds .. "局")
    ui.share.result:setString(text)
    ui.share.cards:setString(card_name(duel.own_card) .. " 对 " .. card_name(duel.other_card))
    frame:setVisible(true)
    screenshot_for_share(kShareProp, kShareType, text)
    frame:setVisible(false)
end

-- The round's result after both cards have shown a while (unless the
-- table was left or a new round began meanwhile).
local function show_result()
    if ui.layout == nil or duel.state ~= "shown" then return end
    duel.rounds = duel.rounds + 1
    if duel.change > 0 then
        show_status("你赢了！金币 +" .. duel.change)
    elseif duel.change < 0 then
        show_status("你输了，金币 " .. duel.change)
    else
        show_status("平局")
    end
    to_ready()
    duel.state = "result"
    ui.ready:setTitleText("再来一局")
    share_result(duel.status)
end

function on_game_message(sub, data)
    if sub == 1 then
        duel.state = "dealt"
        duel.own_card = tonumber(data) or 0
        duel.other_card = 0
        show_cards(0, 0)
        ui.open:setVisible(true)
        show_status("发牌了，点击开牌比大小")
    elseif sub == 3 then
        local own, other, change = string.match(data, "^(%d+),(%d+),(-?%d+)$")
        if own == nil then return end
        duel.own_card, duel.other_card, duel.change = tonumber(own), tonumber(other), tonumber(change)
        if duel.change < 0 then set_config_value(kReliefSetting, kReliefOffer) end
        -- Both cards show first; the result follows once they could be read.
        duel.state = "shown"
        show_cards(duel.own_card, duel.other_card)
        show_status(card_name(duel.own_card) .. " 对 " .. card_name(duel.other_card))
        ui.layout:runAction(Sequence:create(DelayTime:create(kRevealSeconds), CallFunc:create(show_result)))
    end
end

function on_game_user_chat(user, chair, text)
    local shown = gbk_to_utf8(text)
    duel.chats[#duel.chats + 1] = shown
    local seat = ui.seats[switch_to_view_id(chair)]
    if seat ~= nil then seat.chat:setString(shown) end
end

function on_system_message(kind, text) show_status(gbk_to_utf8(text)) end
