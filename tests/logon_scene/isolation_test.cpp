// A login on the test's own server reaches the lobby with no address of the
// sample configuration's fixed servers: the web addresses lead to the port
// the fixture holds closed and there is no push server to connect to.
#include "logon_fixture.h"

namespace logon_test {
namespace {

TEST_F(LogonTest, TheLobbyAfterALoginHoldsOnlyTheTestsOwnAddresses) {
    layer_logon* layer = start_to_buttons();
    ASSERT_NO_FATAL_FAILURE(log_in_through_the_popup(layer, "demo1", "hall-demo-1"));
    ASSERT_TRUE(pump([] { return running() == "scene_room"; }));

    const std::string own = "http://127.0.0.1:" + std::to_string(closed_.port());
    ASSERT_FALSE(g()->url_map.empty());
    for (const auto& entry : g()->url_map) {
        SCOPED_TRACE(entry.first);
        if (entry.second.rfind("http://", 0) != 0) continue;
        EXPECT_EQ(entry.second.compare(0, own.size(), own), 0) << entry.second;
        const char after = entry.second.size() > own.size() ? entry.second[own.size()] : '/';
        EXPECT_TRUE(after == '/' || after == '?') << entry.second;
    }
    EXPECT_TRUE(g()->push_services.empty());
}

}  // namespace
}  // namespace logon_test
