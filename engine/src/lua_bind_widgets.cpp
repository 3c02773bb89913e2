// Hand-written Lua glue of the widgets: event listeners as Lua functions,
// the table view's Lua data source, the edit box's Lua delegate and Lua
// touch listeners.
//
//   checkBox:addEventListener(function(sender, eventType) ... end)
//       CheckBox.EventType.SELECTED / UNSELECTED
//   scrollView:addEventListener(function(sender, eventType) ... end)
//       ScrollView.EventType.SCROLL_TO_TOP ... BOUNCE_RIGHT (list and table
//       views too)
//   pageView:addEventListener(function(sender, eventType) ... end)
//       PageView.EventType.TURNING
//   (nil instead of a function removes the listener)
//
//   table = TableView:create(Size(w, h))
//   table:registerScriptHandler(function(table) return count end, TableView.NUMBER_OF_CELLS_IN_TABLEVIEW)
//   table:registerScriptHandler(function(table, idx) return w, h end, TableView.TABLECELL_SIZE_FOR_INDEX)
//       (or return one Size)
//   table:registerScriptHandler(function(table, idx) return cell end, TableView.TABLECELL_SIZE_AT_INDEX)
//       (TableView.TABLECELL_AT_INDEX is the same kind)
//   table:registerScriptHandler(function(table, cell) end, TableView.TABLECELL_TOUCHED)
//       (also TABLECELL_HIGH_LIGHT, TABLECELL_UNHIGH_LIGHT, TABLECELL_WILL_RECYCLE)
//   table:registerScriptHandler(function(table) end, TableView.SCROLLVIEW_SCRIPT_SCROLL)
//   table:unregisterScriptHandler(kind)
//   table:reloadData()
//       A table view made in C++ gets the Lua data source and delegate
//       (replacing its own) at its first registerScriptHandler.
//
//   box:registerScriptEditBoxHandler(function(eventName, box, text) ... end)
//       eventName "began", "ended", "changed" (with the text) or "return"
//   box:unregisterScriptEditBoxHandler()
//
//   listener = EventListenerTouchOneByOne:create()
//   listener:registerScriptHandler(function(touch, event) return true end, Handler.EVENT_TOUCH_BEGAN)
//   listener:registerScriptHandler(function(touch, event) end, Handler.EVENT_TOUCH_MOVED)
//       (ENDED, CANCELLED alike; the began handler's true claims the touch)
//   node:getEventDispatcher():addEventListenerWithSceneGraphPriority(listener, node)
//
// The table source and the edit-box delegate are attachments of their
// widget (attachToOwner): they and their function references go when the
// widget is destroyed. Listener functions live in the widget's or
// listener's callbacks and go with them.
#include <memory>
#include <string>

#include <tolua++.h>

#include "engine/event.h"
#include "engine/event_dispatcher.h"
#include "engine/lua_stack.h"
#include "engine/touch_dispatcher.h"
#include "engine/ui/button.h"
#include "engine/ui/edit_box.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/table_view.h"
#include "lua_bind_listener.h"
#include "lua_bind_support.h"
#include "lua_glue.h"

namespace engine {
namespace lua {

namespace {

using glue::checkClassTable;
using glue::checkFunction;
using glue::checkObject;
using glue::checkSize;
using glue::Constant;
using glue::number;
using glue::runOrRaise;
using glue::setConstants;

// --- event listeners -------------------------------------------------------------

// widget:addEventListener(f) for the widgets whose callback is
// void(Ref* sender, W::EventType).
template <typename W>
int addEventListenerOf(lua_State* L, const char* type) {
    // The install step is passed in as a generic lambda, because the overload differs per widget
    // class while the reading of the Lua arguments does not. The callback is moved into the
    // widget, which from then on keeps whatever the callback holds, including the Lua function.
    return setEventListener<W, typename W::EventType>(
        L, type, "addEventListener", [](W* widget, auto callback) { widget->addEventListener(std::move(callback)); });
}

// tolua_function takes a plain C function without extra parameters, so each widget class needs its
// own wrapper that fixes the C++ type together with its script type name. The two must name the
// same class: the string is what the Lua argument is matched against, and the template argument is
// what the pointer is used as.
int checkBoxAddEventListener(lua_State* L) { return addEventListenerOf<ui::CheckBox>(L, "CheckBox"); }
int scrollViewAddEventListener(lua_State* L) { return addEventListenerOf<ui::ScrollView>(L, "ScrollView"); }
int pageViewAddEventListener(lua_State* L) { return addEventListenerOf<ui::PageView>(L, "PageView"); }

// --- table view ----------------------------------------------------------------------

enum TableHandlerKind {
    // These values index LuaTableSource::handlers_ and are also the numbers scripts pass as
    // TableView constants, so they have to start at 0 and run without gaps.
    kNumberOfCells,
    kCellSizeForIndex,
    kCellAtIndex,
    kCellTouched,
    kCellHighlight,
    kCellUnhighlight,
    kCellWillRecycle,
    kScrollViewDidScroll,
    // Stays last, because its value is the number of kinds: with the eight entries above it is 8.
    // It sizes handlers_ and is the exclusive upper bound in tableHandlerKind.
    kTableHandlerKinds
};

// The attachment table stores shared_ptr<void>, and readers of this slot cast back to
// LuaTableSource without a check. Nothing of another type may be attached under this name.
constexpr const char* kTableSourceSlot = "lua.table_view_source";

// The data source and delegate of a table view, answered by Lua functions.
// A kind without a function answers 0 cells, a zero size, no cell.
class LuaTableSource : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // `kind` is used as an index unchecked, so callers first pass it through tableHandlerKind. A
    // null handler clears the kind. The replaced handler gives up its function reference here,
    // unless a running call still holds a copy of it.
    void setHandler(int kind, std::shared_ptr<LuaHandler> handler) { handlers_[kind] = std::move(handler); }

    // Passes just the table, since the cell is null and the index -1. The count stays 0 when no
    // function answers or the result is no number. lua_isnumber also accepts numeric strings, so
    // "12" counts as 12.
    ssize_t numberOfCellsInTableView(ui::TableView* table) override {
        double count = 0;
        call(kNumberOfCells, table, nullptr, -1, 1, [&](lua_State* L, int base, int results) {
            if (results >= 1 && lua_isnumber(L, base)) count = lua_tonumber(L, base);
        });
        // Negative counts become 0 and fractions are cut off: -3 gives 0, 4.7 gives 4. NaN also
        // gives 0, because it fails the comparison.
        return count > 0 ? static_cast<ssize_t>(count) : 0;
    }

    // Asks for two results so that a script can answer either `return 100, 40` or one Size object.
    // Anything else, such as a single number, leaves the default-constructed size.
    Size tableCellSizeForIndex(ui::TableView* table, ssize_t idx) override {
        Size size;
        call(kCellSizeForIndex, table, nullptr, idx, 2, [&](lua_State* L, int base, int results) {
            tolua_Error error;
            // The Size form is tested first because it needs just the first result. The value is
            // copied out at once: the userdata belongs to Lua and may be collected after it leaves
            // the stack.
            if (results >= 1 && tolua_isusertype(L, base, "Size", 0, &error)) {
                auto* value = static_cast<Size*>(tolua_tousertype(L, base, nullptr));
                if (value != nullptr) size = *value;
            } else if (results >= 2 && lua_isnumber(L, base) && lua_isnumber(L, base + 1)) {
                size = Size(static_cast<float>(lua_tonumber(L, base)), static_cast<float>(lua_tonumber(L, base + 1)));
            }
        });
        return size;
    }

    // The uniform cell size is taken from index 0, so a script whose sizes vary by index is asked
    // for its first cell here.
    Size cellSizeForTable(ui::TableView* table) override { return tableCellSizeForIndex(table, 0); }

    // Hands back the raw pointer found in the script's result and takes no reference to it here.
    // Null, meaning no cell, stays in place when there is no function or the result is not a
    // TableViewCell or a type derived from it.
    ui::TableViewCell* tableCellAtIndex(ui::TableView* table, ssize_t idx) override {
        ui::TableViewCell* cell = nullptr;
        call(kCellAtIndex, table, nullptr, idx, 1, [&](lua_State* L, int base, int results) {
            tolua_Error error;
            if (results >= 1 && tolua_isusertype(L, base, "TableViewCell", 0, &error)) {
                cell = static_cast<ui::TableViewCell*>(tolua_tousertype(L, base, nullptr));
            }
        });
        return cell;
    }

    // The notifications below pass the cell with index -1 and ask for no results, which makes
    // `call` take its path without a reader; the null reader is therefore never invoked.
    void tableCellTouched(ui::TableView* table, ui::TableViewCell* cell) override {
        call(kCellTouched, table, cell, -1, 0, nullptr);
    }
    void tableCellHighlight(ui::TableView* table, ui::TableViewCell* cell) override {
        call(kCellHighlight, table, cell, -1, 0, nullptr);
    }
    void tableCellUnhighlight(ui::TableView* table, ui::TableViewCell* cell) override {
        call(kCellUnhighlight, table, cell, -1, 0, nullptr);
    }
    void tableCellWillRecycle(ui::TableView* table, ui::TableViewCell* cell) override {
        call(kCellWillRecycle, table, cell, -1, 0, nullptr);
    }
    // The view arrives as a ScrollView, but pushRef looks up the object's own class, so the script
    // can still receive it as the more specific type that was bound for it.
    void scrollViewDidScroll(ui::ScrollView* view) override {
        call(kScrollViewDidScroll, view, nullptr, -1, 0, nullptr);
    }

private:
    using Reader = std::function<void(lua_State* L, int base, int results)>;

    // Calls the function of `kind` with (view[, cell or idx]); `reader`
    // sees its results from the absolute index `base` on.
    void call(int kind, ui::ScrollView* view, ui::TableViewCell* cell, ssize_t idx, int numResults,
              const Reader& reader) {
        // The function may replace itself: keep it for the call.
        std::shared_ptr<LuaHandler> handler = handlers_[kind];
        // Returning before anything is pushed leaves the Lua stack untouched and the reader
        // unused, so the calling method answers with the default it set up beforehand.
        if (handler == nullptr) return;
        LuaStack* stack = handler->stack();
        // The table view can outlive the Lua state its functions came from. The handler then
        // reports no stack, and the view is answered as if no function were registered.
        if (stack == nullptr) return;
        lua_State* L = stack->getLuaState();
        // Arguments go onto the stack's own main state, even if a coroutine led here, because
        // LuaHandler::call looks for them there. A null view is pushed as nil and still counts as
        // an argument.
        pushRef(L, view, "ScrollView");
        int numArgs = 1;
        // A cell takes precedence over an index, and at most one of them is passed. Indexes reach
        // Lua unchanged and therefore zero-based: the first cell is 0, not 1 as in Lua arrays. An
        // index of -1 means there is none to pass.
        if (cell != nullptr) {
            pushRef(L, cell, "TableViewCell");
            ++numArgs;
        } else if (idx >= 0) {
            lua_pushinteger(L, static_cast<lua_Integer>(idx));
            ++numArgs;
        }
        if (numResults == 0) {
            handler->call(numArgs);
            return;
        }
        // The results lie on top of the stack, so the first one is at top - results + 1: with a
        // top of 5 and 2 results, `base` is 4 and the values are at 4 and 5. An absolute index
        // stays right even if the reader pushes something itself.
        handler->call(numArgs, numResults, [&](lua_State* state, int results) {
            if (reader) reader(state, lua_gettop(state) - results + 1, results);
        });
    }

    // One handler per kind, indexed by TableHandlerKind; null until a function is registered.
    std::shared_ptr<LuaHandler> handlers_[kTableHandlerKinds];
};

// Finds the Lua source of a table or creates it on first use. The view is given raw pointers, so
// it is the attachment that keeps the source alive, and it is made before the view learns of the
// pointers. When a source is already attached it is returned as it is, with its registered
// functions, and the view's data source and delegate are not set again.
LuaTableSource* tableSourceOf(ui::TableView* table) {
    auto source = std::static_pointer_cast<LuaTableSource>(attachmentOf(table, kTableSourceSlot));
    if (source == nullptr) {
        source = std::make_shared<LuaTableSource>();
        attachToOwner(table, kTableSourceSlot, source);
        table->setDataSource(source.get());
        table->setDelegate(source.get());
    }
    return source.get();
}

// Called as TableView:create(size), so index 1 holds the class table and the size is at index 2.
// The view is created without a data source and gets the empty Lua source straight afterwards,
// ready for the script to register its functions and call reloadData.
int tableViewCreate(lua_State* L) {
    checkClassTable(L, "TableView", "create");
    Size size = checkSize(L, 2, "create");
    ui::TableView* table = nullptr;
    runOrRaise(L, "create", [&] {
        table = ui::TableView::create(nullptr, size);
        if (table != nullptr) tableSourceOf(table);
    });
    // If creation returned null, pushRef turns this into nil for the script.
    pushRef(L, table, "TableView");
    return 1;
}

// Reads a handler kind and raises a Lua error unless it lies in 0 to 7, which is what makes it
// usable as an index into handlers_. The message counts arguments without the object before the
// colon: stack index 3 in table:registerScriptHandler(f, kind) is reported as argument #2.
int tableHandlerKind(lua_State* L, int index, const char* function) {
    lua_Integer kind = luaL_checkinteger(L, index);
    if (kind < 0 || kind >= kTableHandlerKinds) {
        luaL_error(L, "argument #%d of '%s' is no table view handler kind", index - 1, function);
    }
    return static_cast<int>(kind);
}

// The arguments are checked before any C++ object with a destructor exists in this function, since
// a Lua error may leave it by a long jump that skips destructors. Keep further checks above
// runOrRaise for the same reason.
int tableViewRegisterScriptHandler(lua_State* L) {
    constexpr const char* kName = "registerScriptHandler";
    auto* table = static_cast<ui::TableView*>(checkObject(L, 1, "TableView", kName));
    checkFunction(L, 2, kName);
    int kind = tableHandlerKind(L, 3, kName);
    // The first registration on a table made in C++ is what swaps in the Lua source. Registering a
    // kind again replaces its previous function. If fromStack yields null because the state has no
    // LuaStack, the kind ends up cleared.
    runOrRaise(L, kName, [&] { tableSourceOf(table)->setHandler(kind, LuaHandler::fromStack(L, 2)); });
    return 0;
}

// Clears a single kind and leaves the source installed, so the view falls back to the default
// answer for that kind while the others keep working. A table without a Lua source is left alone;
// none is created just to clear it. A function may remove itself this way while it runs, because
// `call` holds its own copy of the handler.
int tableViewUnregisterScriptHandler(lua_State* L) {
    constexpr const char* kName = "unregisterScriptHandler";
    auto* table = static_cast<ui::TableView*>(checkObject(L, 1, "TableView", kName));
    int kind = tableHandlerKind(L, 2, kName);
    runOrRaise(L, kName, [&] {
        auto source = std::static_pointer_cast<LuaTableSource>(attachmentOf(table, kTableSourceSlot));
        if (source != nullptr) source->setHandler(kind, nullptr);
    });
    return 0;
}

// --- edit box ------------------------------------------------------------------------

constexpr const char* kEditBoxDelegateSlot = "lua.edit_box_delegate";

// Turns the edit box's events into calls of one Lua function, told apart by the event name in the
// first argument. The handler is fixed for the delegate's lifetime; registering another function
// makes a new delegate.
class LuaEditBoxDelegate : public ui::EditBoxDelegate {
public:
    // The handler must not be null, as `send` uses it without a test; registration returns early
    // in that case.
    explicit LuaEditBoxDelegate(std::shared_ptr<LuaHandler> handler) : handler_(std::move(handler)) {}

    void editBoxEditingDidBegin(ui::EditBox* box) override { send("began", box, nullptr); }
    void editBoxEditingDidEnd(ui::EditBox* box) override { send("ended", box, nullptr); }
    void editBoxTextChanged(ui::EditBox* box, const std::string& text) override { send("changed", box, &text); }
    void editBoxReturn(ui::EditBox* box) override { send("return", box, nullptr); }

private:
    // Pushes the event name, the box and, if given, the text, in the order of the script
    // function's parameters. Once the handler is copied, only locals and parameters are used,
    // because the delegate itself may be gone when the call returns.
    void send(const char* event, ui::EditBox* box, const std::string* text) {
        // The function may unregister itself (and this delegate with it).
        std::shared_ptr<LuaHandler> handler = handler_;
        LuaStack* stack = handler->stack();
        if (stack == nullptr) return;
        stack->pushString(event);
        pushRef(stack->getLuaState(), box, "EditBox");
        if (text != nullptr) stack->pushString(text->c_str(), text->size());
        // The count must match what was pushed above: name and box make 2, and the text of a
        // "changed" event makes 3. An empty text still counts, since the test is on the pointer
        // and not on the length.
        handler->call(text != nullptr ? 3 : 2);
    }

    std::shared_ptr<LuaHandler> handler_;
};

int editBoxRegisterScriptEditBoxHandler(lua_State* L) {
    constexpr const char* kName = "registerScriptEditBoxHandler";
    auto* box = static_cast<ui::EditBox*>(checkObject(L, 1, "EditBox", kName));
    checkFunction(L, 2, kName);
    runOrRaise(L, kName, [&] {
        std::shared_ptr<LuaHandler> handler = LuaHandler::fromStack(L, 2);
        // Without a handler the box keeps the delegate it has.
        if (handler == nullptr) return;
        auto delegate = std::make_shared<LuaEditBoxDelegate>(handler);
        // The box is switched to the new delegate before attachToOwner releases the one that held
        // the slot. In the reverse order the box would for a moment keep a pointer to a destroyed
        // delegate.
        box->setDelegate(delegate.get());
        attachToOwner(box, kEditBoxDelegateSlot, delegate);
    });
    return 0;
}

// Does nothing when no Lua delegate is attached, so unregistering twice is harmless to the box's
// current delegate.
int editBoxUnregisterScriptEditBoxHandler(lua_State* L) {
    constexpr const char* kName = "unregisterScriptEditBoxHandler";
    auto* box = static_cast<ui::EditBox*>(checkObject(L, 1, "EditBox", kName));
    runOrRaise(L, kName, [&] {
        // This copy keeps the delegate alive until the lambda ends, past both the comparison and
        // the release of the slot.
        std::shared_ptr<void> current = attachmentOf(box, kEditBoxDelegateSlot);
        if (current == nullptr) return;
        // The box's delegate is cleared only if it is still the Lua one; a delegate that C++ code
        // has set since then stays. The void pointer has to be cast back to the type it was
        // attached as before it is compared, because converting it to the base class may shift the
        // address.
        if (box->getDelegate() == static_cast<LuaEditBoxDelegate*>(current.get())) box->setDelegate(nullptr);
        attachToOwner(box, kEditBoxDelegateSlot, nullptr);
    });
    return 0;
}

// --- touch listeners ---------------------------------------------------------------------

enum TouchHandlerKind { kTouchBegan, kTouchMoved, kTouchEnded, kTouchCancelled };

// Leaves exactly two values on the stack's main state, touch first and then event. The calls that
// follow rely on this with their argument count of 2.
void pushTouchArguments(LuaStack* stack, Touch* touch, Event* event) {
    pushRef(stack->getLuaState(), touch, "Touch");
    pushRef(stack->getLuaState(), event, "Event");
}

// Installs a Lua function as one of the four callbacks of a touch listener. The closure stored in
// the listener shares ownership of the handler, so the function reference lasts as long as that
// callback, and registering the same kind again replaces it.
int touchListenerRegisterScriptHandler(lua_State* L) {
    constexpr const char* kName = "registerScriptHandler";
    auto* listener =
        static_cast<EventListenerTouchOneByOne*>(checkObject(L, 1, "EventListenerTouchOneByOne", kName));
    checkFunction(L, 2, kName);
    lua_Integer kind = luaL_checkinteger(L, 3);
    // Rejecting other numbers here is what allows the switch below to treat its default case as
    // kTouchCancelled.
    if (kind < kTouchBegan || kind > kTouchCancelled) {
        return luaL_error(L, "argument #2 of '%s' is no touch handler kind", kName);
    }
    runOrRaise(L, kName, [&] {
        std::shared_ptr<LuaHandler> handler = LuaHandler::fromStack(L, 2);
        if (handler == nullptr) return;
        // Shared by moved, ended and cancelled, which have the same signature and return nothing.
        // The handler is captured by value, since the closure outlives this function.
        auto notify = [handler](Touch* touch, Event* event) {
            LuaStack* stack = handler->stack();
            if (stack == nullptr) return;
            pushTouchArguments(stack, touch, event);
            handler->call(2);
        };
        switch (kind) {
            case kTouchBegan:
                // The began callback needs its own closure because it has to return whether the
                // touch is claimed. The answer is false when the Lua state is gone or the function
                // returns nothing.
                listener->onTouchBegan = [handler](Touch* touch, Event* event) {
                    LuaStack* stack = handler->stack();
                    if (stack == nullptr) return false;
                    bool claimed = false;
                    pushTouchArguments(stack, touch, event);
                    handler->call(2, 1, [&claimed](lua_State* state, int results) {
                        // With its one result on top, -results is -1, the first result. Lua's own
                        // truth rule applies: anything but nil and false claims the touch, so
                        // returning 0 claims it too.
                        claimed = results >= 1 && lua_toboolean(state, -results) != 0;
                    });
                    return claimed;
                };
                break;
            case kTouchMoved:
                listener->onTouchMoved = notify;
                break;
            case kTouchEnded:
                listener->onTouchEnded = notify;
                break;
            default:
                listener->onTouchCancelled = notify;
                break;
        }
    });
    return 0;
}

}  // namespace

// Adds functions and constants to class tables that the generated opener has already made, which
// is why openEngineBindings runs tolua_engine_open first. tolua_beginmodule looks a class up by
// name and leaves its table on the Lua stack for the calls that follow; the matching
// tolua_endmodule pops it, so the pairs have to stay balanced.
void openWidgetFunctions(lua_State* L) {
    using CheckBoxEvent = ui::CheckBox::EventType;
    static const Constant kCheckBoxEvents[] = {
        {"SELECTED", number(CheckBoxEvent::SELECTED)},
        {"UNSELECTED", number(CheckBoxEvent::UNSELECTED)},
    };
    using ScrollEvent = ui::ScrollView::EventType;
    static const Constant kScrollEvents[] = {
        {"SCROLL_TO_TOP", number(ScrollEvent::SCROLL_TO_TOP)},
        {"SCROLL_TO_BOTTOM", number(ScrollEvent::SCROLL_TO_BOTTOM)},
        {"SCROLL_TO_LEFT", number(ScrollEvent::SCROLL_TO_LEFT)},
        {"SCROLL_TO_RIGHT", number(ScrollEvent::SCROLL_TO_RIGHT)},
        {"SCROLLING", number(ScrollEvent::SCROLLING)},
        {"BOUNCE_TOP", number(ScrollEvent::BOUNCE_TOP)},
        {"BOUNCE_BOTTOM", number(ScrollEvent::BOUNCE_BOTTOM)},
        {"BOUNCE_LEFT", number(ScrollEvent::BOUNCE_LEFT)},
        {"BOUNCE_RIGHT", number(ScrollEvent::BOUNCE_RIGHT)},
    };
    static const Constant kPageEvents[] = {
        {"TURNING", number(ui::PageView::EventType::TURNING)},
    };
    static const Constant kBarDirections[] = {
        {"LEFT", number(ui::LoadingBar::Direction::LEFT)},
        {"RIGHT", number(ui::LoadingBar::Direction::RIGHT)},
    };
    using Gravity = ui::ListView::Gravity;
    static const Constant kGravities[] = {
        {"LEFT", number(Gravity::LEFT)},
        {"RIGHT", number(Gravity::RIGHT)},
        {"CENTER_HORIZONTAL", number(Gravity::CENTER_HORIZONTAL)},
        {"TOP", number(Gravity::TOP)},
        {"BOTTOM", number(Gravity::BOTTOM)},
        {"CENTER_VERTICAL", number(Gravity::CENTER_VERTICAL)},
    };
    static const Constant kFillOrders[] = {
        {"TOP_DOWN", number(ui::TableView::VerticalFillOrder::TOP_DOWN)},
        {"BOTTOM_UP", number(ui::TableView::VerticalFillOrder::BOTTOM_UP)},
    };
    // Two names map to kCellAtIndex, so they share one handler: a function registered under
    // TABLECELL_AT_INDEX replaces one registered under TABLECELL_SIZE_AT_INDEX. The values have to
    // be TableHandlerKind entries, as tableHandlerKind checks them against that range.
    static const Constant kTableHandlers[] = {
        {"NUMBER_OF_CELLS_IN_TABLEVIEW", kNumberOfCells},
        {"TABLECELL_SIZE_FOR_INDEX", kCellSizeForIndex},
        {"TABLECELL_SIZE_AT_INDEX", kCellAtIndex},
        {"TABLECELL_AT_INDEX", kCellAtIndex},
        {"TABLECELL_TOUCHED", kCellTouched},
        {"TABLECELL_HIGH_LIGHT", kCellHighlight},
        {"TABLECELL_UNHIGH_LIGHT", kCellUnhighlight},
        {"TABLECELL_WILL_RECYCLE", kCellWillRecycle},
        {"SCROLLVIEW_SCRIPT_SCROLL", kScrollViewDidScroll},
    };
    using InputMode = ui::EditBox::InputMode;
    static const Constant kInputModes[] = {
        {"ANY", number(InputMode::ANY)},
        {"EMAIL_ADDRESS", number(InputMode::EMAIL_ADDRESS)},
        {"NUMERIC", number(InputMode::NUMERIC)},
        {"PHONE_NUMBER", number(InputMode::PHONE_NUMBER)},
        {"URL", number(InputMode::URL)},
        {"DECIMAL", number(InputMode::DECIMAL)},
        {"SINGLE_LINE", number(InputMode::SINGLE_LINE)},
    };
    using InputFlag = ui::EditBox::InputFlag;
    static const Constant kInputFlags[] = {
        {"PASSWORD", number(InputFlag::PASSWORD)},
        {"SENSITIVE", number(InputFlag::SENSITIVE)},
        {"INITIAL_CAPS_WORD", number(InputFlag::INITIAL_CAPS_WORD)},
        {"INITIAL_CAPS_SENTENCE", number(InputFlag::INITIAL_CAPS_SENTENCE)},
        {"INITIAL_CAPS_ALL_CHARACTERS", number(InputFlag::INITIAL_CAPS_ALL_CHARACTERS)},
    };
    using ReturnType = ui::EditBox::KeyboardReturnType;
    static const Constant kReturnTypes[] = {
        {"DEFAULT", number(ReturnType::DEFAULT)},
        {"DONE", number(ReturnType::DONE)},
        {"SEND", number(ReturnType::SEND)},
        {"SEARCH", number(ReturnType::SEARCH)},
        {"GO", number(ReturnType::GO)},
    };
    using Code = EventTouch::EventCode;
    static const Constant kTouchCodes[] = {
        {"BEGAN", number(Code::BEGAN)},
        {"MOVED", number(Code::MOVED)},
        {"ENDED", number(Code::ENDED)},
        {"CANCELLED", number(Code::CANCELLED)},
    };
    // These are the numbers touchListenerRegisterScriptHandler accepts, taken from
    // TouchHandlerKind. They are separate from the EventTouch.EventCode values above, which come
    // from the engine's own enum.
    static const Constant kTouchHandlers[] = {
        {"EVENT_TOUCH_BEGAN", kTouchBegan},
        {"EVENT_TOUCH_MOVED", kTouchMoved},
        {"EVENT_TOUCH_ENDED", kTouchEnded},
        {"EVENT_TOUCH_CANCELLED", kTouchCancelled},
    };

    tolua_module(L, nullptr, 0);
    // A null name opens the table of globals. It stays open until the last tolua_endmodule, so the
    // class names below are looked up in it.
    tolua_beginmodule(L, nullptr);

    tolua_beginmodule(L, "CheckBox");
    tolua_function(L, "addEventListener", checkBoxAddEventListener);
    setConstants(L, "EventType", kCheckBoxEvents);
    tolua_endmodule(L);

    tolua_beginmodule(L, "ScrollView");
    tolua_function(L, "addEventListener", scrollViewAddEventListener);
    setConstants(L, "EventType", kScrollEvents);
    tolua_endmodule(L);

    tolua_beginmodule(L, "PageView");
    tolua_function(L, "addEventListener", pageViewAddEventListener);
    setConstants(L, "EventType", kPageEvents);
    tolua_endmodule(L);

    tolua_beginmodule(L, "LoadingBar");
    setConstants(L, "Direction", kBarDirections);
    tolua_endmodule(L);

    tolua_beginmodule(L, "ListView");
    setConstants(L, "Gravity", kGravities);
    tolua_endmodule(L);

    tolua_beginmodule(L, "TableView");
    // Stored in the class table after the generated binding has filled it, so this function is the
    // one scripts get under the name `create`, and tables made from Lua start out with the Lua
    // source.
    tolua_function(L, "create", tableViewCreate);
    tolua_function(L, "registerScriptHandler", tableViewRegisterScriptHandler);
    tolua_function(L, "unregisterScriptHandler", tableViewUnregisterScriptHandler);
    setConstants(L, "VerticalFillOrder", kFillOrders);
    // Puts the kinds directly into the class table, as in TableView.TABLECELL_TOUCHED, while
    // setConstants groups its values in a table of their own, as in
    // TableView.VerticalFillOrder.TOP_DOWN.
    glue::setFields(L, kTableHandlers);
    tolua_endmodule(L);

    tolua_beginmodule(L, "EditBox");
    tolua_function(L, "registerScriptEditBoxHandler", editBoxRegisterScriptEditBoxHandler);
    tolua_function(L, "unregisterScriptEditBoxHandler", editBoxUnregisterScriptEditBoxHandler);
    setConstants(L, "InputMode", kInputModes);
    setConstants(L, "InputFlag", kInputFlags);
    setConstants(L, "KeyboardReturnType", kReturnTypes);
    tolua_endmodule(L);

    tolua_beginmodule(L, "EventTouch");
    setConstants(L, "EventCode", kTouchCodes);
    tolua_endmodule(L);

    tolua_beginmodule(L, "EventListenerTouchOneByOne");
    tolua_function(L, "registerScriptHandler", touchListenerRegisterScriptHandler);
    tolua_endmodule(L);

    // Handler.EVENT_TOUCH_BEGAN, ... (a table of its own in the globals).
    lua_pushstring(L, "Handler");
    // The 4 reserves room for the four fields of kTouchHandlers; it is a size hint for Lua and no
    // limit.
    lua_createtable(L, 0, 4);
    glue::setFields(L, kTouchHandlers);
    // The stack holds the globals, the key and the new table, so -3 is the globals table. The call
    // pops key and table and replaces a global of that name if there is one. It has to come before
    // the globals are closed below.
    lua_rawset(L, -3);

    // Closes the globals table, which leaves the Lua stack at the height it had on entry.
    tolua_endmodule(L);
}

}  // namespace lua
}  // namespace engine
