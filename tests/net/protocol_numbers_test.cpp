// The command numbers that the clients, the bundled servers and the game
// packages share, against the numbers on the wire: an edit of one header
// that would part a client from its peer fails here. The web API's URL ids
// are held against the sample configuration's address table the same way.
#include <gtest/gtest.h>
#include <json/json.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/web_api.h"
#include "kit/files.h"
#include "net/class_game_auxi_commands.h"
#include "net/class_game_push_commands.h"
#include "net/class_game_queue_commands.h"
#include "net/class_game_room_commands.h"

namespace {

// Compares constants compiled into the test with a second source gathered separately: numbers
// written out in a table, ids parsed from a JSON file, or declarations scanned from header text.
// The web checks form a chain. One proves that the array web_api::kAll matches the declarations in
// its header, and the other matches that array with the configured addresses in both directions.
// Without the first, a constant left out of the array could escape the second.
struct number_case {
    const char* name;
    int value;
    int wire;
};

// Builds one row from a single spelling of the constant, so the label in a failure message can't
// drift from the value compared. For room_commands and kMainLogon the adjacent literals join to
// "room_commands::kMainLogon". A constant renamed or removed in its header stops the build here.
#define HALL_NUMBER(ns, name, wire) {#ns "::" #name, ns::name, wire}

// The last column is typed by hand and must not be derived from the headers, or the comparison
// would prove nothing. Equal numbers in different rows are expected: kSubLogonAccepted and
// kSubUserCome are both 100. A new constant is covered only once it has a row here.
const number_case kNumbers[] = {
    HALL_NUMBER(room_commands, kMainLogon, 1),
    HALL_NUMBER(room_commands, kMainUsers, 2),
    HALL_NUMBER(room_commands, kMainTable, 4),
    HALL_NUMBER(room_commands, kMainSystem, 10),
    HALL_NUMBER(room_commands, kMainGame, 100),
    HALL_NUMBER(room_commands, kMainFrame, 101),
    HALL_NUMBER(room_commands, kSubLogonRequest, 4),
    HALL_NUMBER(room_commands, kSubLogonAccepted, 100),
    HALL_NUMBER(room_commands, kSubLogonRefused, 101),
    HALL_NUMBER(room_commands, kSubLogonFinished, 102),
    HALL_NUMBER(room_commands, kSubAutoSeat, 1),
    HALL_NUMBER(room_commands, kSubStandUp, 3),
    HALL_NUMBER(room_commands, kSubSit, 5),
    HALL_NUMBER(room_commands, kSubUserCome, 100),
    HALL_NUMBER(room_commands, kSubUserStatus, 101),
    HALL_NUMBER(room_commands, kSubUserScore, 102),
    HALL_NUMBER(room_commands, kSubSitRefused, 103),
    HALL_NUMBER(room_commands, kSubPropsBegin, 106),
    HALL_NUMBER(room_commands, kSubPropRows, 107),
    HALL_NUMBER(room_commands, kSubPropsEnd, 108),
    HALL_NUMBER(room_commands, kSubMemberChange, 203),
    HALL_NUMBER(room_commands, kSubNobleEntry, 204),
    HALL_NUMBER(room_commands, kSubSeatGranted, 211),
    HALL_NUMBER(room_commands, kSubTableState, 101),
    HALL_NUMBER(room_commands, kSubSystemMessage, 100),
    HALL_NUMBER(game_queue_commands, kGameMainFrame, 1),
    HALL_NUMBER(game_queue_commands, kGameSubWrapped, 1),
    HALL_NUMBER(game_queue_commands, kGameMainUsers, 3),
    HALL_NUMBER(game_queue_commands, kGameSubUser, 1),
    HALL_NUMBER(game_queue_commands, kGameSubStatus, 2),
    HALL_NUMBER(game_queue_commands, kGameSubScore, 3),
    HALL_NUMBER(game_queue_commands, kGameSubStart, 4),
    HALL_NUMBER(game_queue_commands, kGameSubEnd, 5),
    HALL_NUMBER(game_queue_commands, kGameSubMember, 7),
    HALL_NUMBER(game_queue_commands, kGameSubNoble, 8),
    HALL_NUMBER(game_queue_commands, kGameMainTable, 4),
    HALL_NUMBER(game_queue_commands, kGameSubTableRecord, 1),
    HALL_NUMBER(game_queue_commands, kGameSubStartMessage, 2),
    HALL_NUMBER(game_queue_commands, kGameSubSystemUrgent, 3),
    HALL_NUMBER(game_queue_commands, kGameSubSystem, 4),
    HALL_NUMBER(game_queue_commands, kPackageGame, 100),
    HALL_NUMBER(game_queue_commands, kPackageFrame, 101),
    HALL_NUMBER(game_queue_commands, kFrameSubOption, 1),
    HALL_NUMBER(game_queue_commands, kFrameSubReady, 2),
    HALL_NUMBER(game_queue_commands, kFrameSubChat, 200),
    HALL_NUMBER(game_queue_commands, kFrameSubReport, 600),
    HALL_NUMBER(game_queue_commands, kFrameSubKick, 602),
    HALL_NUMBER(game_queue_commands, kFrameSubPraise, 605),
    HALL_NUMBER(game_queue_commands, kFrameSubLeave, 620),
    HALL_NUMBER(game_queue_commands, kFrameSubStatus, 100),
    HALL_NUMBER(game_queue_commands, kFrameSubScene, 101),
    HALL_NUMBER(game_queue_commands, kFrameSubSystemText, 300),
    HALL_NUMBER(game_queue_commands, kFrameSubKickResult, 603),
    HALL_NUMBER(game_queue_commands, kFrameSubKickNotice, 604),
    HALL_NUMBER(game_queue_commands, kFrameSubPraiseResult, 606),
    HALL_NUMBER(game_queue_commands, kFrameSubPraiseNotice, 607),
    HALL_NUMBER(auxi_commands, kMain, 10000),
    HALL_NUMBER(auxi_commands, kSubCreate, 10001),
    HALL_NUMBER(auxi_commands, kSubDismiss, 10002),
    HALL_NUMBER(auxi_commands, kSubLookup, 10003),
    HALL_NUMBER(auxi_commands, kSubList, 10004),
    HALL_NUMBER(auxi_commands, kSubCreated, 10011),
    HALL_NUMBER(auxi_commands, kSubCreateRefused, 10012),
    HALL_NUMBER(auxi_commands, kSubDismissed, 10013),
    HALL_NUMBER(auxi_commands, kSubDismissRefused, 10014),
    HALL_NUMBER(auxi_commands, kSubFound, 10015),
    HALL_NUMBER(auxi_commands, kSubLookupRefused, 10016),
    HALL_NUMBER(auxi_commands, kSubListed, 10017),
    HALL_NUMBER(auxi_commands, kSubListRefused, 10018),
    HALL_NUMBER(push_commands, kMain, 8000),
    HALL_NUMBER(push_commands, kSubRegister, 1),
    HALL_NUMBER(push_commands, kSubLocation, 3),
    HALL_NUMBER(push_commands, kSubActionReport, 2001),
    HALL_NUMBER(push_commands, kSubRedpacket, 3001),
    HALL_NUMBER(push_commands, kSubBroadcast, 102),
    HALL_NUMBER(push_commands, kSubBugle, 104),
    HALL_NUMBER(push_commands, kSubRegistered, 1001),
    HALL_NUMBER(push_commands, kSubAction, 1002),
    HALL_NUMBER(push_commands, kSubMail, 1003),
    HALL_NUMBER(push_commands, kSubTask, 1004),
    HALL_NUMBER(push_commands, kSubNobleEnter, 1005),
    HALL_NUMBER(push_commands, kSubNobleLevel, 1006),
    HALL_NUMBER(push_commands, kSubRefreshUserData, 1007),
    HALL_NUMBER(push_commands, kSubRedpacketStatus, 1008),
    HALL_NUMBER(push_commands, kSubRedpacketResult, 1009),
    HALL_NUMBER(push_commands, kSubContest, 1010),
};

#undef HALL_NUMBER

// EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run names every row that
// differs.
TEST(ProtocolNumbers, EveryHeaderNumberIsTheWireNumber) {
    for (const number_case& c : kNumbers) EXPECT_EQ(c.value, c.wire) << c.name;
}

// Returns the ids that have a non-empty address. Being a set, it folds an id that appears in
// several entries into one.
std::set<int> sample_address_ids() {
    const std::string text = testkit::read_file(std::string(HALL_SOURCE_DIR) + "/devserver/data/config/0/1.json");
    Json::CharReaderBuilder reader;
    reader["allowComments"] = true;
    Json::Value config;
    std::string error;
    std::istringstream in(text);
    // The function returns a value, so gtest's ASSERT macros, which need a void function, can't be
    // used. A parse error is recorded as a failure and execution continues.
    EXPECT_TRUE(Json::parseFromStream(reader, in, &config, &error)) << error;
    std::set<int> ids;
    // A missing "http_address" key yields a null value, which iterates as empty; the caller then
    // receives an empty set.
    for (const Json::Value& entry : config["http_address"]) {
        // An entry with no "address" key reads as an empty string and is skipped like a blank one.
        if (!entry["address"].asString().empty()) ids.insert(entry["id"].asInt());
    }
    return ids;
}

// Every id of the sample configuration's address table has exactly one name
// in web_api, and every name has an address there.
TEST(ProtocolNumbers, EveryWebAddressIdHasOneName) {
    const std::set<int> addressed = sample_address_ids();
    // Stops here on an empty set, which would let the first loop below pass without checking
    // anything and make the second report every name.
    ASSERT_FALSE(addressed.empty());
    // Keeps a list for each id instead of one name, so that two names sharing an id stay visible
    // as a list of size 2.
    std::map<int, std::vector<std::string>> names;
    std::set<std::string> spelled;
    for (const web_api::address_name& entry : web_api::kAll) {
        names[entry.id].push_back(entry.name);
        // The insert reports false when the spelling is already in the set, so a repeated name
        // fails even if both entries carry the same id.
        EXPECT_TRUE(spelled.insert(entry.name).second) << entry.name << " names two ids";
    }
    for (int id : addressed) {
        const auto it = names.find(id);
        // The end check must come first, since an id without a name has no list to read. The
        // message repeats the check for the same reason and prints 0 in that case.
        EXPECT_TRUE(it != names.end() && it->second.size() == 1)
            << "URL id " << id << " has " << (it == names.end() ? 0 : it->second.size()) << " names";
    }
    // The opposite direction: a name whose id has no filled-in address. Every list has at least
    // one element, because lists are created only by the push_back above, so front() is valid.
    for (const auto& [id, list] : names) {
        EXPECT_EQ(addressed.count(id), 1u) << list.front() << " (" << id << ") has no address";
    }
}

// The table the test above reads lists exactly the names the header declares.
TEST(ProtocolNumbers, TheWebApiTableListsEveryDeclaredName) {
    const std::string header = testkit::read_file(std::string(HALL_SOURCE_DIR) + "/src/core/web_api.h");
    // Matches one exact spelling: single spaces, type int, a name starting with k and a plain
    // decimal number. A line such as "inline constexpr int kFoo = 12;" gives the pair kFoo and 12.
    // A constant declared in another form isn't collected, and if the array lists it the final
    // comparison fails.
    const std::regex declaration(R"(inline constexpr int (k\w+) = (\d+);)");
    std::map<std::string, int> declared;
    // The iterator refers to both the text and the regex without copying them, so both must be
    // named objects that outlive the loop.
    for (auto it = std::sregex_iterator(header.begin(), header.end(), declaration); it != std::sregex_iterator();
         ++it) {
        declared[(*it)[1]] = std::stoi((*it)[2]);
    }
    std::map<std::string, int> listed;
    for (const web_api::address_name& entry : web_api::kAll) listed[entry.name] = entry.id;
    // If the pattern matched nothing, an empty map could equal an empty array; this keeps that
    // from counting as a pass.
    ASSERT_FALSE(declared.empty());
    // Map equality compares names and ids together, so it catches a declared name absent from the
    // array, an extra name in it, and a right name paired with a wrong id. Order in the header or
    // the array doesn't matter, as both maps sort by name.
    EXPECT_EQ(declared, listed);
}

}  // namespace
