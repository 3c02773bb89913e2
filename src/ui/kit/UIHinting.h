// UIHinting: the application's toast, a short text that pops up above the
// centre of the screen for a moment; one at a time, a text that comes while
// one shows is dropped.
//
// For now the toast shows nothing: every ShowHinting call is recorded, in
// order, so that callers can be tested for the texts they would show.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

class UIHinting {
public:
    // Gets or creates the toast on the current main layer and shows the text;
    // swallow makes it take every touch until it ends.
    static void ShowHinting(std::string text, bool swallow);

    // One recorded call.
    struct shown_call {
        std::string text;
        bool swallow;
    };
    // The calls so far, oldest first; cleared by clear_shown().
    static const std::vector<shown_call>& shown();
    static void clear_shown();
};
