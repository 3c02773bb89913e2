// Command numbers of the login protocol (main command 9000), shared by the
// hall's login client and the bundled login server. Each side builds and
// reads its records with its own code, so the loopback tests still check the
// two against each other; only the numbers live here once.
#pragma once

namespace login_commands {

inline constexpr int kMain = 9000;

// Requests of the client.
inline constexpr int kSubConfig = 9001;         // zip MD5s: start of the configuration fetch
inline constexpr int kSubAfterZips = 9002;      // all zips received
inline constexpr int kSubAfterVersions = 9003;  // versions checked
inline constexpr int kSubAfterRecord = 9004;    // login record stored (rights indicator)
inline constexpr int kSubAfterModule2 = 9005;   // module2 word stored (rights indicator)
inline constexpr int kSubDeviceName = 9009;
inline constexpr int kSubVisitor = 9010;
inline constexpr int kSubAccount = 9011;
inline constexpr int kSubPhone = 9012;
inline constexpr int kSubWechat = 9013;
inline constexpr int kSubChannel = 9014;
inline constexpr int kSubWechatApp = 9016;
inline constexpr int kSubPropAnswer = 9020;     // answer to the prop-list request

// Replies of the server.
inline constexpr int kSubZipData = 9101;
inline constexpr int kSubZipBegin = 9102;
inline constexpr int kSubZipEnd = 9103;
inline constexpr int kSubZipsDone = 9104;
inline constexpr int kSubVersions = 9201;
inline constexpr int kSubAuthWord = 9202;
inline constexpr int kSubModuleWord = 9203;
inline constexpr int kSubPaymentWord = 9204;
inline constexpr int kSubGameItems = 9205;
inline constexpr int kSubRouteList = 9206;
inline constexpr int kSubPropRequest = 9213;
inline constexpr int kSubPropBegin = 9214;
inline constexpr int kSubPropRows = 9215;
inline constexpr int kSubPropEnd = 9216;
inline constexpr int kSubLogonRecord = 9301;
inline constexpr int kSubLogonFailure = 9302;
inline constexpr int kSubModule2Word = 9319;

}  // namespace login_commands
