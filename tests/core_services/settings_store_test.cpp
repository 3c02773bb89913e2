// The settings store on "database.db": cache rules, integer settings, the
// one-transaction replacement of a value, durability across a killed process,
// busy handling, the stored account with its sealed password, the account
// list, the login address, temporary values and the sound settings.
#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "core/class_global_data.h"
#include "core/class_key_store.h"
#include "engine/audio_engine.h"
#include "engine/log.h"
#include "kit/log_capture.h"
#include "kit/state_object.h"
#include "services_test_support.h"

using services_test::exec_sql;
using services_test::query_column;

namespace {

using testkit::state_object;

// Runs class_global_data on a real database file in a folder of its own and compares three views
// of a setting: what the running object answers, what a separate SQLite connection finds in the
// file, and what a newly made object reads. A second state_object on the same path plays the part
// of the next start, so many tests end the first one in an inner scope before they look. Failures
// are prepared from outside, with triggers, locks held by another connection or overwritten bytes.
// The account list tests add a helper that parses the stored JSON.
class SettingsStore : public services_test::fresh_folder_test {};

TEST_F(SettingsStore, FirstAnswerOfAKeyHoldsForTheProcessDefaultIncluded) {
    state_object s(db_path());
    EXPECT_EQ(s->get_config_value("absent", 1LL), 1);
    EXPECT_EQ(s->get_config_value("absent", 0LL), 1) << "the first default is cached";
    EXPECT_EQ(s->get_config_value("absent_text", std::string("a")), "a");
    EXPECT_EQ(s->get_config_value("absent_text", std::string("b")), "a");
    // The cached default was never written.
    EXPECT_TRUE(query_column(db_path(), "select value from config where key='absent'").empty());

    // A stored value is read once; a change behind the cache's back is not seen.
    s->set_config_value("stored", std::string("one"));
    ASSERT_TRUE(exec_sql(db_path(), "update config set value='two' where key='stored'"));
    EXPECT_EQ(s->get_config_value("stored", std::string("x")), "one");
    // A new process reads the database.
    state_object next(db_path());
    // The first object is still alive with "one" in its cache, so the two answers differ because
    // the cache belongs to the object, not to the file.
    EXPECT_EQ(next->get_config_value("stored", std::string("x")), "two");
}

TEST_F(SettingsStore, EmptyKeyChangesNothing) {
    {
        state_object s(db_path());
        s->set_config_value("", std::string("value"));
        EXPECT_EQ(s->get_config_value("", std::string("default")), "default");
    }
    // The count "0" shows that the table exists and is empty; with no table, query_column would
    // return an empty list instead.
    EXPECT_EQ(query_column(db_path(), "select count(*) from config"), std::vector<std::string>{"0"});
}

TEST_F(SettingsStore, IntegerSettingsReadTheirLeadingDigits) {
    struct row {
        const char* stored;
        long long expected;
    };
    // A sign and the digits after it are read up to the first other character, so "42abc" gives 42
    // and "abc" gives 0. The last row does not fit into 32 bits and checks that the value stays 64
    // bits wide on its way.
    const row rows[] = {
        {"5", 5}, {"-12", -12}, {"42abc", 42}, {"abc", 0}, {"", 0}, {"+7", 7}, {"9000000000", 9000000000LL},
    };
    {
        state_object s(db_path());
        for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
            s->set_config_value("int_" + std::to_string(i), std::string(rows[i].stored));
        }
        s->set_config_value("qnruncount", 5LL);
    }
    // Integers are stored as decimal text in the same value column as the text settings.
    EXPECT_EQ(query_column(db_path(), "select value from config where key='qnruncount'"),
              std::vector<std::string>{"5"});
    // A second object has an empty cache, so the answers below are parsed from the stored text.
    state_object s(db_path());
    EXPECT_EQ(s->get_config_value("qnruncount", 0LL), 5);
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
        // The default 99 stands for a missing key only. A row that holds no number, such as "abc"
        // or the empty text, gives 0 instead.
        EXPECT_EQ(s->get_config_value("int_" + std::to_string(i), 99LL), rows[i].expected) << rows[i].stored;
    }
}

TEST_F(SettingsStore, ReplacingAValueKeepsOneRow) {
    state_object s(db_path());
    s->set_config_value("k", std::string("1"));
    s->set_config_value("k", std::string("2"));
    s->set_config_value("k", std::string("3"));
    // query_column returns one string per row, so this one comparison checks the value and that
    // the two earlier rows are gone.
    EXPECT_EQ(query_column(db_path(), "select value from config where key='k'"), std::vector<std::string>{"3"});
}

// The delete and the insert of a replacement are one transaction: an insert
// that fails leaves the old row in place instead of losing the setting.
TEST_F(SettingsStore, FailedReplacementKeepsTheOldValue) {
    {
        // The first object creates the tables and the old rows. The tables must exist before the
        // triggers below, since SQLite refuses a trigger on a missing table.
        state_object s(db_path());
        s->set_config_value("k", std::string("old"));
        s->set_local_accout("alice", "pw");
        s->set_lobby_address("login.example", 9002);
    }
    // The triggers fire on insert, which comes after the delete of the old row. raise(abort)
    // undoes just the failing statement, so the old row comes back only if the whole replacement
    // is rolled back.
    ASSERT_TRUE(exec_sql(db_path(),
                         "create trigger no_config before insert on config begin select raise(abort, 'x'); end;"
                         "create trigger no_acc before insert on accouts begin select raise(abort, 'x'); end;"
                         "create trigger no_lobby before insert on lobby begin select raise(abort, 'x'); end;"));
    {
        state_object s(db_path());
        s->set_config_value("k", std::string("new"));
        s->set_local_accout("bob", "pw2");
        s->set_lobby_address("other.example", 1);
    }
    // The file is read directly, because an answer from the object's cache would not show which
    // row survived.
    EXPECT_EQ(query_column(db_path(), "select value from config where key='k'"), std::vector<std::string>{"old"});
    EXPECT_EQ(query_column(db_path(), "select username from accouts"), std::vector<std::string>{"alice"});
    EXPECT_EQ(query_column(db_path(), "select address from lobby"), std::vector<std::string>{"login.example"});
}

TEST_F(SettingsStore, WriteSurvivesAProcessKilledRightAfterIt) {
    const std::string db = db_path();
    int status = services_test::run_in_child([&] {
        // The object is deliberately not released. SIGKILL runs no destructors or exit handlers,
        // so the parent can find just what the two set calls had committed by the time they
        // returned.
        class_global_data* g = new class_global_data();
        g->open_database(db);
        g->set_config_value("survivor", std::string("kept"));
        g->set_local_accout("carol", "secret-pw");
        raise(SIGKILL);
    });
    // Had the child reached the end of its body, run_in_child would have ended it with _exit(0)
    // and this check would fail, so the kill did happen.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    status = services_test::run_in_child([&] {
        class_global_data* g = new class_global_data();
        g->open_database(db);
        g->set_config_value("exited", 7LL);
        // _exit skips destructors and exit handlers too, so the 7 read below was written by
        // set_config_value itself and not by some clean-up at the end.
        _exit(3);
    });
    ASSERT_TRUE(WIFEXITED(status));

    state_object s(db);
    EXPECT_EQ(s->get_config_value("survivor", std::string()), "kept");
    EXPECT_EQ(s->get_config_value("exited", 0LL), 7);
    std::string account, password;
    // The password was sealed in the killed child and is opened in this process, so the key must
    // have been stored durably as well, not just held in the child's memory.
    s->get_local_accout(account, password);
    EXPECT_EQ(account, "carol");
    EXPECT_EQ(password, "secret-pw");
}

// Another connection holds the write lock for a moment: the write waits for
// it (inside SQLite's busy time-out) and then lands.
TEST_F(SettingsStore, WriteWaitsForAnotherWriter) {
    state_object s(db_path());
    s->set_config_value("k", std::string("before"));

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db_path().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once; a plain BEGIN would take it at the first
    // write, and the setting could slip in before that.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    std::atomic<bool> released{false};
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // The flag is set before the commit. The other way round, the waiting write could land
        // between the two steps and the check below would read false although the order was right.
        released = true;
        sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    });
    s->set_config_value("k", std::string("after"));
    EXPECT_TRUE(released.load()) << "the write cannot have landed while the lock was held";
    // The thread uses the connection and the flag, so it has to end before the connection is
    // closed.
    holder.join();
    sqlite3_close(other);
    EXPECT_EQ(query_column(db_path(), "select value from config where key='k'"), std::vector<std::string>{"after"});
}

TEST_F(SettingsStore, WithoutADatabaseSettingsLiveInMemory) {
    // The folder does not exist, so the database cannot be opened and the object goes on without
    // one.
    state_object s(folder() + "missing/folder/database.db");
    EXPECT_FALSE(s->has_database());
    EXPECT_EQ(s->get_config_value("k", 3LL), 3);
    s->set_config_value("j", std::string("v"));
    EXPECT_EQ(s->get_config_value("j", std::string()), "v");
    // The marker texts show whether the getters write to their out parameters. Unlike a config
    // value, an account or login address set without a database is not remembered, so the markers
    // stay.
    std::string account = "given", password = "given";
    s->set_local_accout("a", "b");
    s->get_local_accout(account, password);
    EXPECT_EQ(account, "given");
    EXPECT_EQ(password, "given");
    std::string host = "h";
    int port = 1;
    s->get_lobby_address(host, port);
    EXPECT_EQ(host, "h");
    EXPECT_EQ(port, 1);
    s->execute_sql("create table x(a);");  // nothing to run it on; no crash
}

TEST_F(SettingsStore, StoredAccountIsSealedAtRestAndOpensToLogIn) {
    state_object s(db_path());
    std::string account = "unchanged", password = "unchanged";
    s->get_local_accout(account, password);
    EXPECT_EQ(account, "unchanged") << "nothing stored leaves both as given";
    EXPECT_EQ(password, "unchanged");

    s->set_local_accout("alice", "p@ss word");
    s->set_local_accout("alice2", "second");
    auto rows = query_column(db_path(), "select password from accouts");
    ASSERT_EQ(rows.size(), 1u);
    // rfind with position 0 looks at the start of the text only, so the result 0 means "begins
    // with this prefix".
    EXPECT_EQ(rows[0].rfind("gcm1:", 0), 0u);
    EXPECT_EQ(rows[0].find("second"), std::string::npos);
    // SQLite gives the first row of an empty table the rowid 1. The second account has it again,
    // so the first row was deleted before the insert.
    EXPECT_EQ(query_column(db_path(), "select rowid from accouts"), std::vector<std::string>{"1"});

    s->get_local_accout(account, password);
    EXPECT_EQ(account, "alice2");
    EXPECT_EQ(password, "second");

    // The tester overrides win, each on its own.
    s->beta_account = "tester";
    s->get_local_accout(account, password);
    EXPECT_EQ(account, "tester");
    EXPECT_EQ(password, "second");
    s->beta_password = "tpw";
    s->get_local_accout(account, password);
    EXPECT_EQ(password, "tpw");
}

TEST_F(SettingsStore, SealedPasswordsResistTamperingAndOtherKeys) {
    // The lambda's object is gone before the next one opens the file. The sealed text is kept for
    // the comparison, the tampering and the checks with another key.
    const std::string sealed_a = [&] {
        state_object s(db_path());
        s->set_local_accout("alice", "pw-1");
        return query_column(db_path(), "select password from accouts")[0];
    }();
    // Each sealing draws its own nonce.
    {
        state_object s(db_path());
        s->set_local_accout("alice", "pw-1");
    }
    EXPECT_NE(query_column(db_path(), "select password from accouts")[0], sealed_a);

    // A changed character: the password does not open and reads as empty.
    std::string tampered = sealed_a;
    // "A" becomes "B" and any other character becomes "A", so the text is sure to change while its
    // length stays the same.
    tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';
    ASSERT_TRUE(exec_sql(db_path(), "update accouts set password='" + tampered + "'"));
    {
        state_object s(db_path());
        // The password starts as "x" to show that a failed opening overwrites it with an empty
        // text. With no stored row, by contrast, both parameters keep what the caller gave.
        std::string account, password = "x";
        s->get_local_accout(account, password);
        EXPECT_EQ(account, "alice");
        EXPECT_EQ(password, "");
    }
    // Two ways to fail before any key matters: a text without the prefix, and one with the prefix
    // but an unreadable rest. Both give an empty password rather than an error.
    EXPECT_EQ(class_global_data::open_password("not sealed"), "");
    EXPECT_EQ(class_global_data::open_password("gcm1:!!!!"), "");

    // The key file is owner-only; a different installation key opens nothing.
    struct stat st {};
    ASSERT_EQ(stat((folder() + class_file_key_store::kFileName).c_str(), &st), 0);
    // The mask drops the file type bits from the mode, leaving the permissions: read and write for
    // the owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    services_test::temp_folder elsewhere;
    class_file_key_store other(elsewhere.path());
    // The current key store is process-wide, and this one lives in another folder and so has a key
    // of its own.
    class_key_store::set_current(&other);
    EXPECT_EQ(class_global_data::open_password(sealed_a), "");
    // The store is a local object, so the global pointer must be reset before the test ends. Null
    // brings back the default store, whose key opens the same text again below.
    class_key_store::set_current(nullptr);
    EXPECT_EQ(class_global_data::open_password(sealed_a), "pw-1");
}

TEST_F(SettingsStore, PasswordsNeverReachTheLog) {
    std::vector<std::string> lines;
    // The sink writes into a local vector and has to be removed before that vector goes out of
    // scope.
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    {
        state_object s(db_path());
        s->set_local_accout("alice", "hunter2-secret");
        s->set_account_to_list("alice", "hunter2-secret", "A");
        // This text has the right prefix but cannot be opened, so the read below also takes the
        // failure path while the log is being recorded.
        ASSERT_TRUE(exec_sql(db_path(), "update accouts set password='gcm1:AAAA'"));
        std::string a, p;
        s->get_local_accout(a, p);
    }
    engine::setLogSink(nullptr);
    for (const std::string& line : lines) {
        // Searching for a part of the password also catches a line that prints it cut short; the
        // next check covers the sealed form.
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
        EXPECT_EQ(line.find("gcm1:"), std::string::npos) << line;
    }
}

class AccountList : public services_test::fresh_folder_test {
protected:
    // Reads the list from the file, past the object's cache. If there is no row, or more than one,
    // the result is a null value, whose size is 0, and the callers' size checks fail.
    Json::Value stored() {
        auto rows = query_column(db_path(), "select value from config where key='qn_accountlist'");
        Json::Value v;
        if (rows.size() == 1) {
            Json::CharReaderBuilder b;
            std::unique_ptr<Json::CharReader> r(b.newCharReader());
            r->parse(rows[0].data(), rows[0].data() + rows[0].size(), &v, nullptr);
        }
        return v;
    }
};

TEST_F(AccountList, SameAccountRefreshesInPlaceNewOneIsAppended) {
    state_object s(db_path());
    const int64_t t0 = engine::Clock::instance().epochSeconds();
    s->set_account_to_list("alice", "pw-a", "Alice");
    s->set_account_to_list("bob", "pw-b", "Bob");
    // The virtual clock allows exact times: alice is refreshed at t0 + 60, while bob's entry keeps
    // t0.
    engine::Clock::instance().advance(60);
    s->set_account_to_list("alice", "pw-a2", "Alice2");

    Json::Value list = stored();
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.size(), 2u);
    // The refreshed account keeps its place at index 0; being the latest to log in does not move
    // it behind bob.
    EXPECT_EQ(list[0]["account"].asString(), "alice");
    EXPECT_EQ(list[0]["nickname"].asString(), "Alice2");
    EXPECT_EQ(list[0]["last_time"].asInt64(), t0 + 60);
    EXPECT_EQ(list[1]["account"].asString(), "bob");
    EXPECT_EQ(list[1]["last_time"].asInt64(), t0);
    // Passwords are sealed in the list and open only on request.
    EXPECT_EQ(list[0]["password"].asString().rfind("gcm1:", 0), 0u);
    std::vector<struct_account_history> records;
    ASSERT_TRUE(s->get_account_list(records));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(class_global_data::open_password(records[0].password), "pw-a2");
    EXPECT_EQ(class_global_data::open_password(records[1].password), "pw-b");
}

TEST_F(AccountList, DeletingRemovesEveryEntryOfTheAccount) {
    state_object s(db_path());
    // The list is an ordinary text setting, so the test can store one directly, here with a
    // duplicate account that set_account_to_list would have refreshed in place.
    s->set_config_value("qn_accountlist",
                        std::string(R"([{"account":"a","nickname":"1"},{"account":"b"},{"account":"a","x":1}])"));
    // The result is not the number of removed entries: two entries of "a" go, at index 0 and 2,
    // and the call still returns 1.
    EXPECT_EQ(s->delete_account_list("a"), 1);
    Json::Value list = stored();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["account"].asString(), "b");
    EXPECT_EQ(s->delete_account_list("b"), 1);
    // Removing the last entry stores an empty array; the row itself stays.
    EXPECT_EQ(query_column(db_path(), "select value from config where key='qn_accountlist'"),
              std::vector<std::string>{"[]"});
}

TEST_F(AccountList, EdgeCasesOfTheStoredText) {
    struct row {
        const char* name;
        const char* stored;  // null: nothing stored
        bool add_writes;     // set_account_to_list writes
        size_t entries_after_add;
    };
    // The third row has blanks and another member order, so it passes only if the text is really
    // parsed. An entry without members still counts: [{}] plus the new account makes two.
    const row rows[] = {
        {"nothing stored", nullptr, true, 1},
        {"empty array", "[]", true, 1},
        {"members in another order with blanks", " [ { \"last_time\" : 5 , \"account\" : \"x\" } ] ", true, 2},
        {"missing members", R"([{}])", true, 2},
        {"corrupt text", "[{\"account\":", false, 0},
        {"not an array", R"({"account":"x"})", false, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // In the first round there is no config table yet and this statement fails, which is why
        // its result is not checked. Later rounds need it to drop the row of the case before.
        exec_sql(db_path(), "delete from config");
        if (r.stored != nullptr) {
            // The list is stored by an object of its own, so the one under test has to read it
            // from the file instead of finding it in its cache.
            state_object w(db_path());
            w->set_config_value("qn_accountlist", std::string(r.stored));
        }
        state_object s(db_path());
        s->set_account_to_list("new", "pw", "N");
        auto text = query_column(db_path(), "select value from config where key='qn_accountlist'");
        if (!r.add_writes) {
            ASSERT_EQ(text.size(), 1u);
            EXPECT_EQ(text[0], r.stored) << "a corrupt list is neither repaired nor extended";
            // Deleting from a list that cannot be parsed also returns 1 and leaves the text
            // exactly as it was.
            EXPECT_EQ(s->delete_account_list("x"), 1);
            EXPECT_EQ(query_column(db_path(), "select value from config where key='qn_accountlist'")[0], r.stored);
            continue;
        }
        Json::Value list = stored();
        ASSERT_EQ(list.size(), r.entries_after_add);
        EXPECT_EQ(list[list.size() - 1]["account"].asString(), "new");
    }
}

TEST_F(SettingsStore, LoginAddressWithTesterOverrides) {
    state_object s(db_path());
    std::string host = "keep";
    int port = 11;
    s->get_lobby_address(host, port);
    EXPECT_EQ(host, "keep");
    EXPECT_EQ(port, 11);

    s->set_lobby_address("10.0.0.1", 9002);
    s->set_lobby_address("10.0.0.2", 9003);
    // query_column reads column 0 only, so address and port are joined into one text. The single
    // result also shows that the second address replaced the first.
    EXPECT_EQ(query_column(db_path(), "select address || ':' || port from lobby"),
              std::vector<std::string>{"10.0.0.2:9003"});
    // With just the port overridden, the host still comes from the stored row; the host override
    // below then joins it.
    s->beta_port = 9100;
    s->get_lobby_address(host, port);
    EXPECT_EQ(host, "10.0.0.2");
    EXPECT_EQ(port, 9100);
    s->beta_address = "tester.host";
    s->get_lobby_address(host, port);
    EXPECT_EQ(host, "tester.host");
}

TEST_F(SettingsStore, TemporaryValuesAreKeptApartByType) {
    state_object s(db_path());
    EXPECT_EQ(s->get_temp_value("auth_auto", 0), 0);
    s->set_temp_value("auth_auto", 1);
    EXPECT_EQ(s->get_temp_value("auth_auto", 0), 1);
    // A number stored under a key is invisible to a text read, which returns its own default.
    // Setting a text later does not disturb the number either.
    EXPECT_EQ(s->get_temp_value("auth_auto", std::string("none")), "none");
    s->set_temp_value("auth_auto", std::string("text"));
    EXPECT_EQ(s->get_temp_value("auth_auto", 0), 1);
    EXPECT_EQ(s->get_temp_value("auth_auto", std::string()), "text");
    // Memory only.
    EXPECT_TRUE(query_column(db_path(), "select * from config where key='auth_auto'").empty());
}

TEST_F(SettingsStore, VolumesAreStoredByTheirIntegerPart) {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    {
        state_object s(db_path());
        struct_setting_data d;
        d.music_volume = 0.5f;
        d.effects_volume = 1.0f;
        d.personality = 1;
        s->set_setting_data(d);
        // The running object and the audio engine keep the full 0.5. The file gets the integer
        // part, "0" for 0.5 and "1" for 1.0, so a fraction does not outlive the process.
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.5f);
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
        EXPECT_FLOAT_EQ(s->get_setting_data().music_volume, 0.5f);
    }
    EXPECT_EQ(query_column(db_path(), "select value from config where key='float_music_volume'"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(query_column(db_path(), "select value from config where key='float_effects_volume'"),
              std::vector<std::string>{"1"});
    EXPECT_EQ(query_column(db_path(), "select value from config where key='int_personality'"),
              std::vector<std::string>{"1"});
    // Unchanged fields are not written again.
    ASSERT_TRUE(exec_sql(db_path(), "delete from config where key='int_personality'"));
    {
        state_object s(db_path());
        struct_setting_data d;
        d.personality = 0;
        s->set_setting_data(d);  // from the constructor's 0: nothing differs
    }
    // The row was deleted from outside beforehand, so its absence now proves that the unchanged
    // field was not written.
    EXPECT_TRUE(query_column(db_path(), "select value from config where key='int_personality'").empty());
}

TEST_F(SettingsStore, ScriptStatementsRunOnce) {
    state_object s(db_path());
    s->execute_sql("");
    s->execute_sql("create table game_data(a text);");
    // One call runs the first statement of its text and ignores what follows, so the table ends up
    // with 'x' and without 'y'.
    s->execute_sql("insert into game_data values('x'); insert into game_data values('y');");
    // A text that does not parse leaves the table and its row as they were, and the call returns
    // normally.
    s->execute_sql("not sql at all");
    EXPECT_EQ(query_column(db_path(), "select a from game_data"), std::vector<std::string>{"x"});
}

}  // namespace

namespace {

// The volumes that start-up reads back: the stored text, the default "1"
// when nothing is stored, given to the audio engine music first.
TEST_F(SettingsStore, StartUpReadsTheStoredVolumesBack) {
    struct volume_case {
        const char* name;
        const char* music_text;    // null: nothing stored
        const char* effects_text;  // null: nothing stored
        const char* personality_text;
        float music_read;
        float effects_read;
        int personality_read;
    };
    // With nothing stored, both volumes read 1 and personality 0. The other two cases use opposite
    // values for music and effects, so that swapping the two keys would be noticed.
    const volume_case cases[] = {
        {"nothing stored", nullptr, nullptr, nullptr, 1.0f, 1.0f, 0},
        {"the settings page's 0 and 1", "1", "0", "1", 1.0f, 0.0f, 1},
        {"music off, effects on", "0", "1", "0", 0.0f, 1.0f, 0},
    };
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    for (const volume_case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows must be in place before init runs, so the table is made by hand here; the
        // delete clears what the previous case left.
        ASSERT_TRUE(exec_sql(db_path(), "create table if not exists config(key text, value text);"
                                        "delete from config;"));
        const std::pair<const char*, const char*> stored[] = {{"float_music_volume", c.music_text},
                                                              {"float_effects_volume", c.effects_text},
                                                              {"int_personality", c.personality_text}};
        for (const auto& kv : stored) {
            // A null text writes no row at all, which is different from storing an empty one: the
            // default applies to a missing row.
            if (kv.second != nullptr) {
                ASSERT_TRUE(exec_sql(db_path(), std::string("insert into config values('") + kv.first + "', '" +
                                                    kv.second + "');"));
            }
        }
        // The audio engine is shared by the process, so volumes and recorded calls of the previous
        // case are cleared before init adds its own.
        audio->reset();
        class_global_data* g = new class_global_data();
        // init is given no path. It finds the prepared rows because the fixture made this folder
        // the engine's writable path.
        g->init();
        EXPECT_FLOAT_EQ(g->get_setting_data().music_volume, c.music_read);
        EXPECT_FLOAT_EQ(g->get_setting_data().effects_volume, c.effects_read);
        EXPECT_EQ(g->get_setting_data().personality, c.personality_read);
        std::vector<std::string> volume_calls;
        for (const engine::AudioEngine::Call& call : audio->calls()) {
            if (call.op == "setBackgroundMusicVolume" || call.op == "setEffectsVolume") {
                volume_calls.push_back(call.op);
            }
        }
        // Comparing the whole filtered list checks the order and also that each volume is set
        // exactly once; other audio calls are ignored.
        EXPECT_EQ(volume_calls, (std::vector<std::string>{"setBackgroundMusicVolume", "setEffectsVolume"}));
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), c.music_read);
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.effects_read);

        // The settings page's change gives the effects volume first.
        audio->clearCalls();
        // The members are music, effects and personality. In the second case the effects volume is
        // already 0 and in the third the music is, yet both calls are still expected: the engine
        // is told even when a volume does not change.
        g->set_setting_data(struct_setting_data{0.0f, 0.0f, 0});
        volume_calls.clear();
        for (const engine::AudioEngine::Call& call : audio->calls()) {
            if (call.op == "setBackgroundMusicVolume" || call.op == "setEffectsVolume") {
                volume_calls.push_back(call.op);
            }
        }
        EXPECT_EQ(volume_calls, (std::vector<std::string>{"setEffectsVolume", "setBackgroundMusicVolume"}));
        g->release();
    }
}

}  // namespace

namespace {

// A game script leaves a transaction open: every kind of replacing write
// joins it (a savepoint) and commits with it; a rolled-back script
// transaction takes them along, and the cache still answers for this run.
TEST_F(SettingsStore, WritesInsideAScriptTransactionCommitWithIt) {
    for (const char* end : {"COMMIT;", "ROLLBACK;"}) {
        SCOPED_TRACE(end);
        // Each round needs a new file, or the rows committed in the first would be counted in the
        // rollback round.
        std::remove(db_path().c_str());
        testkit::log_capture log;
        {
            state_object s(db_path());
            // The script statement runs on the object's own connection, so the writes that follow
            // fall inside this transaction. SQLite rejects a second BEGIN there, which is why they
            // need savepoints.
            s->execute_sql("BEGIN;");
            s->set_config_value("k", std::string("v"));
            s->set_local_accout("alice", "pw");
            s->set_lobby_address("login.example", 9002);
            s->set_account_to_list("alice", "pw", "A");
            // Asked while the transaction is still open, so the answer holds for both endings;
            // after the rollback the file no longer has this value.
            EXPECT_EQ(s->get_config_value("k", std::string()), "v");
            s->execute_sql(end);
        }
        // Writes that joined the transaction succeeded from their own point of view, so even the
        // rollback round must not log them as failed.
        EXPECT_FALSE(log.contains("not stored")) << log.joined();
        EXPECT_FALSE(log.contains("not written")) << log.joined();
        const bool kept = std::string(end) == "COMMIT;";
        EXPECT_EQ(query_column(db_path(), "select value from config where key='k'").size(), kept ? 1u : 0u);
        EXPECT_EQ(query_column(db_path(), "select username from accouts").size(), kept ? 1u : 0u);
        EXPECT_EQ(query_column(db_path(), "select address from lobby").size(), kept ? 1u : 0u);
        // The count comes back as "0" after the rollback, not as an empty list, so the config
        // table itself was created before the script's BEGIN and survives it.
        EXPECT_EQ(query_column(db_path(), "select count(*) from config where key='qn_accountlist'"),
                  std::vector<std::string>{kept ? "1" : "0"});
    }
    // Without a script transaction the same write stands alone.
    state_object s(db_path());
    s->set_config_value("alone", std::string("yes"));
    // The file is read while the object is still open, so the write was committed by the time the
    // call returned.
    EXPECT_EQ(query_column(db_path(), "select value from config where key='alone'"),
              std::vector<std::string>{"yes"});
}

// A failed write logs SQLite's own reason (read before the rollback, which
// would replace it with "not an error").
TEST_F(SettingsStore, FailedWriteLogsItsReason) {
    {
        // An object that is made and dropped at once leaves the tables behind, and the trigger
        // below needs the config table.
        state_object s(db_path());
    }
    ASSERT_TRUE(exec_sql(db_path(),
                         "create trigger no_config before insert on config begin select raise(abort, 'disk says no'); "
                         "end;"));
    testkit::log_capture log;
    state_object s(db_path());
    s->set_config_value("k", std::string("v"));
    // "disk says no" is the trigger's own message, so finding it shows that SQLite's text was
    // passed on together with the key.
    EXPECT_TRUE(log.contains("setting k not stored: disk says no")) << log.joined();
    EXPECT_FALSE(log.contains("not an error")) << log.joined();
}

// Another connection takes the lock and never lets go: the write and the
// next start give up within the bound instead of hanging, and say why.
TEST_F(SettingsStore, ALockNeverReleasedEndsInAFailureNotAHang) {
    {
        state_object s(db_path());
        s->set_config_value("k", std::string("before"));
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db_path().c_str(), &other), SQLITE_OK);
    // In rollback-journal mode an exclusive transaction shuts out readers as well as writers, so
    // opening the database is held up too, not just the write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    testkit::log_capture log;
    // The waiting happens in real time, which the engine's virtual clock would not show, so the
    // steady clock is used.
    const auto started = std::chrono::steady_clock::now();
    {
        state_object s(db_path());  // the start-up check waits for the lock too
        s->set_config_value("k", std::string("after"));
        EXPECT_EQ(s->get_config_value("k", std::string()), "after") << "the cache keeps this run's value";
    }
    const auto waited = std::chrono::steady_clock::now() - started;
    // A loose limit that has to cover both waits, the one at start-up and the one of the write.
    EXPECT_LT(waited, std::chrono::seconds(20));
    EXPECT_TRUE(log.contains("database is locked")) << log.joined();
    // The lock must be gone before the file is read: query_column sets no busy time-out and would
    // return an empty list.
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(query_column(db_path(), "select value from config where key='k'"), std::vector<std::string>{"before"});
}

// A file that is not a database, or a damaged one, is moved aside with its
// bytes and a new database takes its place, so this run's settings are
// stored again; an empty file simply becomes the database.
TEST_F(SettingsStore, DamagedDatabaseIsKeptAsideAndANewOneIsMade) {
    auto read_bytes = [](const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    };
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before anything opens it.
    auto write_bytes = [](const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    };
    // A sound database with enough rows to span several pages, then its
    // middle overwritten.
    auto damaged_database = [&]() {
        std::remove(db_path().c_str());
        std::string sql = "create table config(key text, value text);";
        for (int i = 0; i < 400; ++i) {
            // 400 rows with 200 characters each make at least 80,000 bytes, far more than the
            // range overwritten below.
            sql += "insert into config values('key" + std::to_string(i) + "', '" + std::string(200, 'v') + "');";
        }
        EXPECT_TRUE(exec_sql(db_path(), sql));
        std::string bytes = read_bytes(db_path());
        EXPECT_GT(bytes.size(), 16384u);
        // Overwrites bytes 4096 to 12287. At SQLite's default page size of 4096 these are pages 2
        // and 3; the header on page 1 stays intact, so the damage shows when the content is read,
        // not from the first bytes.
        for (size_t i = 4096; i < 12288; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i & 0xFF));
        return bytes;
    };
    struct damage_case {
        const char* name;
        // A function instead of finished bytes, because damaged_database builds its file in the
        // test folder and must run after the loop has cleared it.
        std::function<std::string()> bytes;
        bool set_aside;
    };
    const damage_case cases[] = {
        {"not a database", [] { return std::string(3000, 'x'); }, true},
        {"damaged pages", damaged_database, true},
        {"empty file", [] { return std::string(); }, false},
    };
    for (const damage_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files set aside in an earlier case would otherwise be counted again below.
        for (const auto& entry : std::filesystem::directory_iterator(folder())) {
            std::filesystem::remove(entry.path());
        }
        const std::string original = c.bytes();
        // For the damaged case this replaces the sound file that damaged_database left at the same
        // path.
        write_bytes(db_path(), original);
        testkit::log_capture log;
        {
            state_object s(db_path());
            ASSERT_TRUE(s->has_database());
            s->set_config_value("after", std::string("stored"));
        }
        EXPECT_EQ(query_column(db_path(), "select value from config where key='after'"),
                  std::vector<std::string>{"stored"});
        std::vector<std::string> aside;
        // The end of the new name is not known to the test, so the folder is searched for its
        // fixed beginning.
        for (const auto& entry : std::filesystem::directory_iterator(folder())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("database.db.damaged-", 0) == 0) aside.push_back(entry.path().string());
        }
        // SQLite accepts a file of length zero as a new database, so in that case nothing is
        // moved.
        if (!c.set_aside) {
            EXPECT_TRUE(aside.empty());
            continue;
        }
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(read_bytes(aside[0]), original) << "the damaged bytes are kept as they were";
        // The log has to give the name of the kept file, so that it can be found again.
        EXPECT_TRUE(log.contains(std::filesystem::path(aside[0]).filename().string())) << log.joined();
    }
}

}  // namespace
