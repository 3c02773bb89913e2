// class_action_manager: the page path, the ordered list of the screens and
// popups the player went through since the current scene was built.
//
// Every scene and popup is a class_page_object. A scene's constructor calls
// reset() and then page_start(this); popups call page_start when they open and
// page_finish when they leave; tabbed popups call page_start again with a new
// context when the tab changes; the busy overlay pauses the pruning of closed
// entries (page_pause(1)) while it shows. Each recorded page, and each action
// reported against the current page, goes to the user-action client's report
// hook with the identifiers that link it to its parent entry and to the path.
// The tracker knows no client: the user-action client installs that hook
// (set_report_sink) when the library loads; without one nothing is reported.
//
// Static operations and static state only; main thread only, no lock.
#pragma once

#include <functional>
#include <list>
#include <map>
#include <string>

// Interface of every scene and popup.
class class_page_object {
public:
    virtual ~class_page_object() = default;
    // The page's name: its class description ("scene_update", "UIPopups", ...).
    virtual std::string page_name() = 0;
    // Fills a context id and text (a popup's kind, a tab number, a message
    // box's text). A page without a context leaves both unchanged and returns
    // false.
    virtual bool page_context(int& id, std::string& text) {
        (void)id;
        (void)text;
        return false;
    }
};

// One entry of the page path.
struct struct_page_item {
    class_page_object* page = nullptr;  // not owned; only matched by page_finish
    std::string name;                   // page_name() when recorded
    int context_id = 0;
    std::string context_text;
    std::string guid;  // 32 characters, drawn when recorded
    bool open = true;
};

class class_action_manager {
public:
    // Records a page. False only for a null page.
    static bool page_start(class_page_object* page);
    // Marks every entry of page as closed. False for a null page.
    static bool page_finish(class_page_object* page);
    // Sets / clears the paused flag of id (making its map entry if needed).
    static void page_pause(int id);
    static void page_restart(int id);
    // Empties the paused-page map and the page path (the path GUID stays).
    static void reset();
    // Reports a user action against the current page; false when the action
    // name is empty, the path is empty (after pruning) or the current page is
    // not page_name.
    static bool action(std::string page_name, std::string action_name, int value, std::string text);

    // The nine values of one report: the page (name, context id and text),
    // the report's GUID, its parent's and the path's, and for an action its
    // name, value and text (empty and 0 for a page).
    using report_sink = std::function<void(std::string page_name, int context_id, std::string context_text,
                                           std::string guid, std::string parent_guid, std::string path_guid,
                                           std::string action_name, int action_value, std::string action_text)>;
    // Installs (or, with an empty function, removes) where reports go.
    static void set_report_sink(report_sink sink);

    // Read-only views for diagnostics and tests.
    static const std::list<struct_page_item>& path();
    static const std::string& path_guid();
};

// True when any id of the paused-page map is flagged.
bool is_pages_pause();
// True for an empty path; false when the last entry is open or any page id is
// paused; else true.
bool is_last_page_finish();
// False for an empty path; else whether the last entry's name equals
// page->page_name().
bool is_last_page(class_page_object* page);
// Whether the item is one of the four scenes.
bool is_scene_page(struct_page_item item);
// Equal names, context ids and context texts.
bool is_same_page(struct_page_item a, struct_page_item b);
