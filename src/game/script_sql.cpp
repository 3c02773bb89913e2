// class_global_data::execute_script_sql: a game script's statement on the
// hall's own database, under an authorizer. Scripts may make and use their
// own tables, but the stored account (table accouts) is neither read nor
// changed, other databases are not attached or detached, and no PRAGMA is
// set. A refused statement fails like any failed statement: no sign.
#include <sqlite3.h>

#include <cstring>

#include "core/class_global_data.h"

namespace {

bool is_account_table(const char* name) {
    return name != nullptr && sqlite3_stricmp(name, "accouts") == 0;
}

int script_authorizer(void*, int action, const char* first, const char* second, const char*, const char*) {
    switch (action) {
        case SQLITE_ATTACH:
        case SQLITE_DETACH:
            return SQLITE_DENY;
        case SQLITE_PRAGMA:
            // Reading a pragma is harmless; giving it a value is not.
            return second != nullptr ? SQLITE_DENY : SQLITE_OK;
        case SQLITE_READ:
        case SQLITE_UPDATE:
        case SQLITE_INSERT:
        case SQLITE_DELETE:
        case SQLITE_DROP_TABLE:
        case SQLITE_DROP_TEMP_TABLE:
        case SQLITE_CREATE_INDEX:
        case SQLITE_CREATE_TEMP_INDEX:
        case SQLITE_CREATE_TRIGGER:
        case SQLITE_CREATE_TEMP_TRIGGER:
        case SQLITE_DROP_INDEX:
        case SQLITE_DROP_TRIGGER:
            // first is the table name, or the index or trigger name with the
            // table in second.
            return is_account_table(first) || is_account_table(second) ? SQLITE_DENY : SQLITE_OK;
        case SQLITE_ALTER_TABLE:
            return is_account_table(second) ? SQLITE_DENY : SQLITE_OK;
        default:
            return SQLITE_OK;
    }
}

}  // namespace

void class_global_data::execute_script_sql(const std::string& statement) {
    sqlite3* db = settings_.handle();
    if (db == nullptr) return;
    sqlite3_set_authorizer(db, script_authorizer, nullptr);
    settings_.execute(statement);
    sqlite3_set_authorizer(db, nullptr, nullptr);
}
