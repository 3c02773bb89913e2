/*
 * Tracks which pages the user has open as a path, oldest first, and reports page openings and
 * actions to an installed sink. Opening a page adds or replaces the last entry, while finishing
 * one only marks it closed; closed entries leave the end later, when the next page or action
 * arrives and no pause is set. Each report carries the guid of its parent entry and that of the
 * whole path. The state is shared by the whole process and has no lock.
 */
#include "core/class_action_manager.h"

#include "core/class_tools.h"

namespace {

struct tracker_state {
    std::list<struct_page_item> path;  // oldest first
    std::map<int, bool> paused;        // page id -> paused flag
    std::string path_guid;
};

// Never deleted, so it stays usable even for calls made from destructors at process exit.
tracker_state& state() {
    static tracker_state* s = new tracker_state;  // lives until the process ends
    return *s;
}

class_action_manager::report_sink& sink() {
    static class_action_manager::report_sink* s =
        new class_action_manager::report_sink;  // lives until the process ends
    return *s;
}

void report(std::string page_name, int context_id, std::string context_text, std::string guid,
            std::string parent_guid, std::string action_name, int action_value, std::string action_text) {
    // Without a sink the report is dropped, but the path is still kept up to date by the callers.
    const class_action_manager::report_sink& to = sink();
    if (!to) return;
    to(std::move(page_name), context_id, std::move(context_text), std::move(guid), std::move(parent_guid),
       state().path_guid, std::move(action_name), action_value, std::move(action_text));
}

// Name and context are read from the page here, once. Afterwards the stored pointer is only
// compared, never followed.
struct_page_item make_item(class_page_object* page) {
    struct_page_item item;
    item.page = page;
    item.name = page->page_name();
    page->page_context(item.context_id, item.context_text);
    item.guid = class_tools::get_guid();
    item.open = true;
    return item;
}

void report_page(const struct_page_item& item, const std::string& parent_guid) {
    report(item.name, item.context_id, item.context_text, item.guid, parent_guid, std::string(), 0, std::string());
}

// Drops closed entries from the end while nothing is paused; scenes are never
// closed, so this stops at the scene entry of a normal path.
void prune() {
    auto& path = state().path;
    if (path.empty() || path.back().open || is_pages_pause())
        return;
    // Stops at the first open entry, so a closed page beneath an open one stays until that one
    // goes too.
    while (!path.empty() && !path.back().open)
        path.pop_back();
}

}  // namespace

bool class_action_manager::page_start(class_page_object* page) {
    if (!page)
        return false;
    auto& path = state().path;
    // The first page starts a new path with a new guid and has no parent.
    if (path.empty()) {
        path.clear();
        state().path_guid = class_tools::get_guid();
        struct_page_item item = make_item(page);
        report_page(item, std::string());
        path.push_back(std::move(item));
        return true;
    }
    prune();
    if (path.empty())
        return true;

    struct_page_item item = make_item(page);
    const struct_page_item& last = path.back();
    // A scene gets a new entry even when the last one has the same name; a popup does so only when
    // its name differs.
    if (item.name != last.name || is_scene_page(item)) {
        report_page(item, last.guid);
        path.push_back(std::move(item));
        return true;
    }
    if (is_same_page(item, last))
        return true;  // the same popup in the same context: nothing new
    // The same popup in another context (a tab switch) replaces its entry.
    path.pop_back();
    // The replaced entry is already gone, so the parent is the page beneath it and not the popup's
    // former context.
    report_page(item, path.empty() ? std::string() : path.back().guid);
    path.push_back(std::move(item));
    return true;
}

bool class_action_manager::page_finish(class_page_object* page) {
    if (!page)
        return false;
    // Only marks the entries, since the page may not be the last one or a pause may be set. prune
    // removes them later.
    for (auto& item : state().path)
        if (item.page == page)
            item.open = false;
    return true;
}

// A flag per id, not a counter: one page_restart undoes any number of pauses of the same id.
void class_action_manager::page_pause(int id) { state().paused[id] = true; }

void class_action_manager::page_restart(int id) { state().paused[id] = false; }

// The path guid stays readable until the next page_start replaces it, and the sink remains
// installed.
void class_action_manager::reset() {
    state().paused.clear();
    state().path.clear();
}

bool class_action_manager::action(std::string page_name, std::string action_name, int value,
                                  std::string text) {
    auto& path = state().path;
    if (action_name.empty() || path.empty())
        return false;
    // Clears closed popups first, so that an action on the page beneath them finds its page last.
    prune();
    if (path.empty())
        return false;
    const struct_page_item& last = path.back();
    if (last.name != page_name)
        return false;
    // The action gets its own guid, with the page entry as parent. The result is true even if no
    // sink is installed.
    report(last.name, last.context_id, last.context_text, class_tools::get_guid(), last.guid, std::move(action_name),
           value, std::move(text));
    return true;
}

void class_action_manager::set_report_sink(report_sink to) { sink() = std::move(to); }

const std::list<struct_page_item>& class_action_manager::path() { return state().path; }

const std::string& class_action_manager::path_guid() { return state().path_guid; }

bool is_pages_pause() {
    for (const auto& entry : state().paused)
        if (entry.second)
            return true;
    return false;
}

// An empty path counts as finished. Otherwise the last entry must be closed with no pause set, the
// same condition under which prune removes it.
bool is_last_page_finish() {
    const auto& path = state().path;
    if (path.empty())
        return true;
    if (path.back().open)
        return false;
    return !is_pages_pause();
}

bool is_last_page(class_page_object* page) {
    const auto& path = state().path;
    if (path.empty() || !page)
        return false;
    // Compares names, so another object of the same page also matches.
    return path.back().name == page->page_name();
}

bool is_scene_page(struct_page_item item) {
    return item.name == "scene_update" || item.name == "scene_logon" || item.name == "scene_room" ||
           item.name == "scene_game";
}

// Guid, pointer and open flag are left out, as they differ between two openings of the same page.
bool is_same_page(struct_page_item a, struct_page_item b) {
    return a.name == b.name && a.context_id == b.context_id && a.context_text == b.context_text;
}
