/*
 * Joins the popup rows of all areas into one table and answers lookups by name over it. The kit,
 * account and settings rows are kept here; the others come from one function per area. The first
 * call of popup_table() builds the table, and find_popup_row() and popup_names() only read it.
 */
#include "popup_table.h"

#include "kit_screen.h"
#include "popup_rows.h"

#include "scenes/logon/UIAccountDestroy.h"
#include "scenes/logon/UIAccountList.h"
#include "scenes/logon/UIAgreement.h"
#include "scenes/logon/UIChangePassword.h"
#include "scenes/logon/UILogon.h"
#include "ui/kit/UIPermissions.h"
#include "scenes/logon/UIPhoneBind.h"
#include "scenes/logon/UIPhoneLogon.h"
#include "scenes/logon/UIPrivacyPages.h"
#include "scenes/logon/UIRealName.h"
#include "scenes/logon/UISetting.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIMessageBox.h"
#include "web/UIUpdateHint.h"

namespace {

void open_message_box() {
    UIMessageBox::ShowMessageBox("网络连接失败，请检查网络后重试", "", 4, "立即重试", "咨询客服", nullptr, nullptr,
                                 nullptr, nullptr, 0, nullptr);
}

void open_award() {
    struct_award_data record;
    record.props[1] = 5000;
    record.props[2] = 20;
    record.button = "立即前往";
    record.hint = "奖励已放入背包";
    UIAward::ShowAward(record);
}

// The rows open the popups without a listener: the tour only looks at them
// and closes them again, it answers nothing.
const std::vector<popup_row> kOwnRows = {
    // The widget kit's popups.
    {"UIMessageBox", open_message_box},
    {"UIAward", open_award},
    {"UIControl", [] { create_sample_control(); }},
    // The account popups.
    {"UIAgreement", [] { UIAgreement::ShowAgreement(nullptr, 0); }},
    {"UILogon", [] { UILogon::ShowLogon(nullptr); }},
    {"UIAccountList", [] { UIAccountList::ShowAccountList(nullptr); }},
    {"UIPhoneLogon", [] { UIPhoneLogon::ShowPhoneLogon(nullptr); }},
    {"UIPhoneBind", UIPhoneBind::ShowPhoneBind},
    {"UIPhoneChange", UIPhoneChange::ShowPhoneChange},
    {"UIChangePassword", UIChangePassword::ShowChangePassword},
    {"UIRealName", [] { UIRealName::ShowRealName(false); }},
    {"UIRealNameHint", [] { UIRealNameHint::ShowRealNameHint(false); }},
    {"UIShowRealName", [] { UIShowRealName::ShowRealName(); }},
    {"UIAccountDestroy", UIAccountDestroy::ShowAccountDestroy},
    {"UIAccountRestart", UIAccountRestart::ShowAccountRestart},
    {"UIPermissions", [] { UIPermissions::ShowPermissions(nullptr, UIPermissions::kKindPhone); }},
    {"UIThirdPart", UIThirdPart::ShowThirdPart},
    {"UIPersonalInfo", UIPersonalInfo::ShowPersonalInfo},
    {"UISetPrivacyPower", UISetPrivacyPower::ShowPrivacyPower},
    // The settings popups.
    {"UISetting", UISetting::ShowSetting},
    {"UILogonSetting", UILogonSetting::ShowLogonSetting},
    // The application's update hint.
    {"UIUpdateHint", UIUpdateHint::ShowUpdateHint},
};

}  // namespace

// The static vector is built on the first call and not changed afterwards, so pointers to its rows
// stay valid. It copies kOwnRows, which must already be constructed: do not call this from another
// file's static initialiser.
const std::vector<popup_row>& popup_table() {
    static const std::vector<popup_row> rows = [] {
        std::vector<popup_row> out = kOwnRows;
        // An area's rows reach the table only if its function is in this list, and they follow
        // kOwnRows in the order given here.
        for (std::vector<popup_row> (*area)() : {shop_popup_rows, welfare_popup_rows, activity_popup_rows,
                                                 contest_popup_rows, exchange_popup_rows, user_popup_rows,
                                                 social_popup_rows, tester_popup_rows}) {
            // Held in a variable because insert() needs both iterators from the same vector;
            // calling area() twice would give two separate ones.
            const std::vector<popup_row> more = area();
            out.insert(out.end(), more.begin(), more.end());
        }
        return out;
    }();
    return rows;
}

// Compares the text exactly, case included, in table order, so the first of two rows with the same
// name wins. The result points into the static table and is not the caller's to delete.
const popup_row* find_popup_row(const std::string& name) {
    for (const popup_row& row : popup_table()) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

std::string popup_names() {
    std::string names;
    for (const popup_row& row : popup_table()) {
        // The blank goes before every name but the first, so the text starts "UIMessageBox
        // UIAward" and has none at its end.
        names += names.empty() ? "" : " ";
        names += row.name;
    }
    return names;
}
