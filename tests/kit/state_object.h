// One process's global state object for a test, apart from the shared one:
// made fresh, optionally on a database file of the test's own, released
// when the test ends.
#pragma once

#include <string>

#include "core/class_global_data.h"

namespace testkit {

struct state_object {
    class_global_data* g = new class_global_data();
    state_object() = default;
    explicit state_object(const std::string& db) { g->open_database(db); }
    ~state_object() { g->release(); }
    state_object(const state_object&) = delete;
    state_object& operator=(const state_object&) = delete;
    class_global_data* operator->() const { return g; }
};

}  // namespace testkit
