// The popups the runner opens by name (hall_runner --popup NAME): one row
// per popup built so far, named as its view describes itself, with the call
// that opens it over the lobby the way its own callers do. A feature that
// makes a popup real adds its row here.
//
// Thread safety: main thread only (the rows open views).
#pragma once

#include <string>
#include <vector>

struct popup_row {
    const char* name;    // the popup's name, as --popup takes it
    void (*open)();      // opens it on the current main layer
    // A lobby view rather than a popup (it is no view of the popup kit):
    // whether it shows now, and how the player leaves it again. Null for a
    // popup.
    bool (*view_shown)() = nullptr;
    void (*leave_view)() = nullptr;
};

// What the screen check (tests/screens) needs of a row beyond opening it.
// The sample accounts whose data the popup shows ("demo1", or several
// separated by commas), and the places where the popup's own layout makes a
// finding on purpose: a rule of the check and a part of the node path it
// applies to. Each allowance says in its comment where its popup's layout
// puts that node.
struct popup_allowance {
    const char* row;
    const char* rule;       // on_screen, hidden, legible, whole, tappable
    const char* path_part;  // e.g. "UIButtonEx[close]"
};
// The accounts a row is looked at for, in order (at least one).
std::vector<std::string> popup_accounts(const std::string& row);
const std::vector<popup_allowance>& popup_allowances();
// The password of a sample account (devserver/data/accounts.json); empty
// for a name that is no sample account.
std::string sample_password(const std::string& account);

// Every row, in the order --popup all opens them.
const std::vector<popup_row>& popup_table();
// Null for an unknown name.
const popup_row* find_popup_row(const std::string& name);
// The known names, separated by blanks (for the message on an unknown name).
std::string popup_names();
