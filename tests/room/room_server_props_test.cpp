// The bundled room server's own-prop list at logon: rows of 32 bytes in
// 2/107 packets of whole rows, so that a long list reaches the client whole.
#include "room_test_support.h"

using namespace roomtest;

TEST_F(RoomTest, ServerSendsALongPropListInPacketsOfWholeRows) {
    // 63 rows fill one packet body (2016 of 2040 bytes); 70 need two.
    for (size_t count : {size_t{1}, size_t{63}, size_t{64}, size_t{70}}) {
        SCOPED_TRACE(count);
        devserver::LoginAccount account;
        account.account = "props";
        account.user_id = kSelf;
        // Ids from 101 on: no gold (prop 1), which a round would change.
        for (uint32_t i = 1; i <= count; ++i) account.props.push_back({100 + i, 1000 + static_cast<int64_t>(i), 0, 0});
        devserver::RoomServerOptions options;
        options.keepalive_interval_ms = 0;
        options.listeners.push_back({0, kGame, 3, 10});
        options.accounts.push_back(account);
        devserver::RoomServer server(options);
        ASSERT_TRUE(server.start()) << server.error();
        set_records(server.port());
        notices_.notices.clear();
        g()->prop_map.clear();
        room()->start_server(kGame, kRoom, "");
        ASSERT_TRUE(wait_notice());
        EXPECT_EQ(notices_.notices[0].code, 0);
        EXPECT_EQ(g()->prop_map.size(), count);
        EXPECT_EQ(g()->prop_map[100 + static_cast<uint32_t>(count)].value, 1000 + static_cast<int64_t>(count));
        room()->stop_server();
        server.stop();
    }
}
