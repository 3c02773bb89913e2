// The bits of the four feature words (core/feature_words.h): the login
// methods, the module word, the second module word and the payment word. A
// feature is on when both the build's word and the login server's word have
// its bit (class_global_data::have_module and its siblings); the build's
// words themselves are in class_global_data_masks.cpp.
//
// Where one bit gates several features, the name is its main one and the
// comment lists the others.
#pragma once

#include <cstdint>

namespace feature_bits {

// ---- login methods (have_module_auth) ---------------------------------------
constexpr uint32_t kAuthVisitor = 0x1;                  // register: the stored account, else a new visitor
constexpr uint32_t kAuthAccount = 0x2;                  // account and password (and the account history)
constexpr uint32_t kAuthPhone = 0x4;                    // phone number and code
constexpr uint32_t kAuthWechat = 0x8;                   // WeChat
constexpr uint32_t kAuthChannel = 0x10;                 // the channel SDK

// ---- module word (have_module) ----------------------------------------------
constexpr uint32_t kModuleWechatShare = 0x4;            // sharing through the WeChat SDK; the invite popup
constexpr uint32_t kModuleBugle = 0x10;                 // the lobby's bugle messages
constexpr uint32_t kModuleLobbyList = 0x20;             // the lobby's game list of every group; the own-data rule
constexpr uint32_t kModuleExchange = 0x100;             // exchange; lottery box, prop red dot, task guides
constexpr uint32_t kModuleShop = 0x400;                 // shop; gold button, month card, relief offer
constexpr uint32_t kModuleNotice = 0x800;               // system notices
constexpr uint32_t kModuleLuckWheel = 0x1000;           // the luck wheel
constexpr uint32_t kModuleActivity = 0x2000;            // activities
constexpr uint32_t kModuleCustomerService = 0x8000;     // customer service; the piggy-bank command
constexpr uint32_t kModuleTask = 0x10000;               // tasks
constexpr uint32_t kModuleBank = 0x20000;               // the bank
constexpr uint32_t kModuleUpdateHint = 0x40000;         // the update hint after login
constexpr uint32_t kModuleRealName = 0x100000;          // real-name check
constexpr uint32_t kModuleMessage = 0x200000;           // lobby messages and the broadcast
constexpr uint32_t kModuleFirstShop = 0x800000;         // the first-purchase shop
constexpr uint32_t kModuleActivityPopup = 0x10000000;   // the activity popup after login and its red dot
constexpr uint32_t kModuleActionPush = 0x8000000;       // pushed actions
constexpr uint32_t kModuleLuckWheelPopup = 0x20000000;  // the luck wheel after login

// ---- second module word (have_module2) --------------------------------------
constexpr uint32_t kModule2RealNameCheck = 0x1;         // the real-name popup checks the entry
constexpr uint32_t kModule2RealName = 0x2;              // real-name request after login
constexpr uint32_t kModule2DirectGame = 0x4;            // the direct-game mode
constexpr uint32_t kModule2Agreement = 0x8;             // the agreement box at login
constexpr uint32_t kModule2ExchangeProps = 0x10;        // the exchange's prop page
constexpr uint32_t kModule2Newbie = 0x20;               // newbie tasks
constexpr uint32_t kModule2Noble = 0x40;                // the noble popup and its pushes
constexpr uint32_t kModule2MonthToken = 0x100;          // the month token and month tasks
constexpr uint32_t kModule2AllGroups = 0x200;           // more games; the game list of every group
constexpr uint32_t kModule2CustomHead = 0x400;          // the dress page's upload of one's own head
constexpr uint32_t kModule2FriendSite = 0x800;          // friend rooms
constexpr uint32_t kModule2Oracle = 0x2000;             // the fortune draw
constexpr uint32_t kModule2MoneyBox = 0x8000;           // the piggy bank
constexpr uint32_t kModule2ExchangeActive = 0x10000;    // the exchange's active page
constexpr uint32_t kModule2Contest = 0x20000;           // the contest button (with game 124 offered)
constexpr uint32_t kModule2PhoneCredit = 0x40000;       // pushed texts about phone credit
constexpr uint32_t kModule2Official = 0x80000;          // the official account
constexpr uint32_t kModule2Cornucopia = 0x100000;       // the cornucopia
constexpr uint32_t kModule2NewShop = 0x200000;          // group-prop forms: new shop, ingot box, new fortune draw
constexpr uint32_t kModule2SilentUpdate = 0x400000;     // silent package updates in the lobby
constexpr uint32_t kModule2GrowthFund = 0x800000;       // the growth fund

// ---- payment word (have_module_payment) -------------------------------------
constexpr uint32_t kPaymentAlipay = 0x2;
constexpr uint32_t kPaymentWechat = 0x200;
constexpr uint32_t kPaymentChannel = 0x10000000;

}  // namespace feature_bits
