// The web API's URL ids: the keys of the configuration's "http_address"
// table, one name each. The client, the bundled web server's route rows and
// the tests all use these names. The comment after each id says what the
// address serves and the placeholders its caller fills; make_url fills the
// common ones ("{USERID}", "{SESSION}", "{KINDID}", ...).
#pragma once

namespace web_api {

inline constexpr int kNotice = 4;                 // notices
inline constexpr int kTask = 20;                  // task list of a game: {GAMEID}
inline constexpr int kTaskAward = 21;             // claim of a task award: {TASKID}
inline constexpr int kMail = 97;                  // mail list
inline constexpr int kMailClaim = 98;             // claim of a mail's attachment: {MAILID}
inline constexpr int kMailDelete = 99;            // deletion of a mail: {MAILID}
inline constexpr int kExchange = 107;             // exchange centre list: {WITHOUTTICKET} {ONLYTICKET}
inline constexpr int kExchangePrize = 114;        // prize of an exchange item: {EXCHANGEID}
inline constexpr int kAddressQuery = 92;          // the player's delivery address
inline constexpr int kAddressChange = 91;         // change of the delivery address: {NICKNAME} {PHONE} {ADDRESS}
inline constexpr int kExchangeRedeem = 25;        // redemption of an exchange item: {EXCHANGEID} {SHOWTYPE}
inline constexpr int kMonthToken = 115;           // month token state
inline constexpr int kMonthTokenClaim = 116;      // claim of a month token track: {TYPEID}
inline constexpr int kFlopState = 138;            // card flop state
inline constexpr int kFlopSign = 139;             // card flop sign-in
inline constexpr int kFlopRefresh = 140;          // card flop refresh
inline constexpr int kFlopClaim = 141;            // card flop award
inline constexpr int kDiscount = 123;             // discount shop
inline constexpr int kRegression = 130;           // returning-player activity: {ACTIVITYID}
inline constexpr int kDailyMatch = 135;           // daily match: {GAMEID}
inline constexpr int kMatchRanking = 136;         // daily match ranking page: {MATCHID} {START} {SIZE}
inline constexpr int kContestList = 148;          // contest list: {GAMEIDS} {CONTESTID}
inline constexpr int kContestStatus = 149;        // contest status: {GAMEIDS} {CONTESTID}
inline constexpr int kContestApply = 150;         // contest sign-up: {ID} {STARTTIME}
inline constexpr int kRank = 117;                 // ranking page: {TYPE} {NODEID} {SIZE} {CURSOR}
inline constexpr int kRankPraise = 118;           // praise of a ranked player: {TYPE} {NODEID} {TOUSERID}
inline constexpr int kGameRecord = 119;           // game records: {NODEID} {SIZE}
inline constexpr int kRecordDetails = 120;        // details of a game record: {NODEID} {MSEC}
inline constexpr int kReportPlayer = 121;         // report of players of a game: {TYPE} {GAMEID} {MSEC} {USERIDS}
inline constexpr int kRedpoint = 137;             // red points
inline constexpr int kMoneyBox = 143;             // money box
inline constexpr int kOracleDraw = 142;           // oracle draw
inline constexpr int kRegressionSign = 131;       // returning-player sign-in: {ACTIVITYID}
inline constexpr int kRule = 147;                 // rule text: {PROPID} {TYPE} {PARAM3} {PARAM4} {TARGET}
inline constexpr int kDiscountInfo = 153;         // discount items by id: {IDS}
inline constexpr int kDiscountDraw = 154;         // discount draw: {ID}
inline constexpr int kLuckBag = 124;              // luck bag claim: {ID}
// pay order: {MONEY} {PAYTYPE} {FUNDTYPE} {LOCATION} {PRODUCT} {PAYCHANNEL}
inline constexpr int kPayOrder = 14;
inline constexpr int kPayQuery = 94;              // payment order query: {ORDERNO}
inline constexpr int kIngotBuy = 152;             // purchase with ingots: {ID} {NUM}
inline constexpr int kProductAlias = 93;          // product by alias: {ALIAS}
inline constexpr int kBankQuery = 12;             // bank balance
inline constexpr int kBankAccess = 47;            // bank deposit or withdrawal: {OPGOLD} {OPTYPE}
inline constexpr int kMonthCardAward = 126;       // month card award: {FOUNDID}
inline constexpr int kReliefBuy = 144;            // relief purchase after a lost game: {AWARDKEY}
inline constexpr int kChangePassword = 8;         // password change: {NEWPASSWORD}
inline constexpr int kRealName = 37;              // real-name verification: {NEWIDCARD} {REALNAME}
inline constexpr int kSmsCode = 52;               // SMS code: {PHONE} {PHONE_TYPE}
inline constexpr int kBindPhone = 55;             // phone binding: {PHONE} {CODE}
inline constexpr int kChangePhone = 95;           // phone change: {OLDPHONE} {PHONE} {CODE}
inline constexpr int kAccountDestroy = 110;       // account deletion
inline constexpr int kAccountRestore = 111;       // revocation of the account deletion
inline constexpr int kRealNameQuery = 122;        // real-name state
inline constexpr int kBindWechat = 56;            // WeChat binding: {WECHATID} {WECHATCODE}
inline constexpr int kChangeNickname = 57;        // nickname and sex change: {NEWNICKNAME} {NEWSEX}
inline constexpr int kUseProp = 31;               // use of a prop: {PROPID} {PARAM}
inline constexpr int kChangeFrame = 125;          // head frame change: {FRAMEID}
inline constexpr int kChangeFace = 6;             // head picture change: {FACEID}
inline constexpr int kPackageBase = 38;           // base of game package downloads
inline constexpr int kUpload = 40;                // upload (head picture, log)
inline constexpr int kPropShop = 46;              // prop purchase: {SHOPID}
inline constexpr int kHeadPicture = 54;           // a head picture: {STYLE} {PNGNAME}
inline constexpr int kOnlineLog = 96;             // online log line: {ID} {MSG}
inline constexpr int kUserProps = 146;            // the player's data and props: {MINID} {MAXID}
inline constexpr int kTreasurePeriods = 104;      // treasure hunt periods: {DUOBAOID} {TICKETID}
inline constexpr int kTreasureStake = 105;        // treasure hunt stake: {DUOBAOID} {COUNT}
inline constexpr int kTreasureOrder = 132;        // treasure hunt order: {DUOBAOID} {COUNT}
inline constexpr int kTreasureCancelOrder = 133;  // cancel of a treasure hunt order: {DUOBAOID}
inline constexpr int kExchangeRecord = 26;        // exchange records: {PAGENO} {PAGESIZE}
inline constexpr int kTreasureRecord = 106;       // draws of a treasure hunt: {EXCHANGEID} {CURSOR} {SIZE}
inline constexpr int kLootRecord = 134;           // the player's treasure hunt wins: {SIZE}
inline constexpr int kEvent = 199;                // event report

struct address_name {
    int id;
    const char* name;
};

// Every id above with its name, in the order above: read by the test that
// holds the names against the sample configuration.
inline constexpr address_name kAll[] = {
    {kNotice, "kNotice"},
    {kTask, "kTask"},
    {kTaskAward, "kTaskAward"},
    {kMail, "kMail"},
    {kMailClaim, "kMailClaim"},
    {kMailDelete, "kMailDelete"},
    {kExchange, "kExchange"},
    {kExchangePrize, "kExchangePrize"},
    {kAddressQuery, "kAddressQuery"},
    {kAddressChange, "kAddressChange"},
    {kExchangeRedeem, "kExchangeRedeem"},
    {kMonthToken, "kMonthToken"},
    {kMonthTokenClaim, "kMonthTokenClaim"},
    {kFlopState, "kFlopState"},
    {kFlopSign, "kFlopSign"},
    {kFlopRefresh, "kFlopRefresh"},
    {kFlopClaim, "kFlopClaim"},
    {kDiscount, "kDiscount"},
    {kRegression, "kRegression"},
    {kDailyMatch, "kDailyMatch"},
    {kMatchRanking, "kMatchRanking"},
    {kContestList, "kContestList"},
    {kContestStatus, "kContestStatus"},
    {kContestApply, "kContestApply"},
    {kRank, "kRank"},
    {kRankPraise, "kRankPraise"},
    {kGameRecord, "kGameRecord"},
    {kRecordDetails, "kRecordDetails"},
    {kReportPlayer, "kReportPlayer"},
    {kRedpoint, "kRedpoint"},
    {kMoneyBox, "kMoneyBox"},
    {kOracleDraw, "kOracleDraw"},
    {kRegressionSign, "kRegressionSign"},
    {kRule, "kRule"},
    {kDiscountInfo, "kDiscountInfo"},
    {kDiscountDraw, "kDiscountDraw"},
    {kLuckBag, "kLuckBag"},
    {kPayOrder, "kPayOrder"},
    {kPayQuery, "kPayQuery"},
    {kIngotBuy, "kIngotBuy"},
    {kProductAlias, "kProductAlias"},
    {kBankQuery, "kBankQuery"},
    {kBankAccess, "kBankAccess"},
    {kMonthCardAward, "kMonthCardAward"},
    {kReliefBuy, "kReliefBuy"},
    {kChangePassword, "kChangePassword"},
    {kRealName, "kRealName"},
    {kSmsCode, "kSmsCode"},
    {kBindPhone, "kBindPhone"},
    {kChangePhone, "kChangePhone"},
    {kAccountDestroy, "kAccountDestroy"},
    {kAccountRestore, "kAccountRestore"},
    {kRealNameQuery, "kRealNameQuery"},
    {kBindWechat, "kBindWechat"},
    {kChangeNickname, "kChangeNickname"},
    {kUseProp, "kUseProp"},
    {kChangeFrame, "kChangeFrame"},
    {kChangeFace, "kChangeFace"},
    {kPackageBase, "kPackageBase"},
    {kUpload, "kUpload"},
    {kPropShop, "kPropShop"},
    {kHeadPicture, "kHeadPicture"},
    {kOnlineLog, "kOnlineLog"},
    {kUserProps, "kUserProps"},
    {kTreasurePeriods, "kTreasurePeriods"},
    {kTreasureStake, "kTreasureStake"},
    {kTreasureOrder, "kTreasureOrder"},
    {kTreasureCancelOrder, "kTreasureCancelOrder"},
    {kExchangeRecord, "kExchangeRecord"},
    {kTreasureRecord, "kTreasureRecord"},
    {kLootRecord, "kLootRecord"},
    {kEvent, "kEvent"},
};

}  // namespace web_api
