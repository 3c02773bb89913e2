// Local feature words by channel and app, the combined tests with the login
// server's words, versions and rights.
#include <gtest/gtest.h>

#include <string>

#include "core/class_global_data.h"
#include "core/feature_words.h"

namespace {

// Owns one reference to a new object and releases it at the end of the scope. Helpers such as
// build() take it by reference, because a copy would release the same object a second time.
struct state_object {
    class_global_data* g = new class_global_data();
    ~state_object() { g->release(); }
    class_global_data* operator->() const { return g; }
};

// Loads the ids first and derives the local words afterwards, since those depend on the app and
// the channel. The function must return void for ASSERT_TRUE to compile, and a failure there
// leaves only this helper, not the calling test.
void build(state_object& s, int app, int channel) {
    ASSERT_TRUE(s->load_build_parameters("<c><config name=\"gameid\" value=\"" + std::to_string(app) +
                                         "\"/><config name=\"channelid\" value=\"" + std::to_string(channel) +
                                         "\"/></c>"));
    s->set_local_module();
}

TEST(FeatureMasks, LocalWordsByChannelAndApp) {
    // The channels that log in through their channel SDK.
    const int sdk_channels[] = {3, 4, 7, 8, 9, 10, 13, 15, 16, 17, 18, 19, 22, 23, 24, 25, 27};
    // Runs from -1 to 40 to take in ids below, between and above the listed ones, each with an
    // object of its own.
    for (int channel = -1; channel <= 40; ++channel) {
        SCOPED_TRACE("channel " + std::to_string(channel));
        state_object s;
        build(s, 107, channel);
        const bool sdk = std::find(std::begin(sdk_channels), std::end(sdk_channels), channel) != std::end(sdk_channels);
        // 0x1F is 0x0F with bit 0x10 added, the bit that tells the SDK channels apart here.
        EXPECT_EQ(s->get_local_module_auth_word(), sdk ? 0x1Fu : 0x0Fu);
        // The SDK word keeps the bits of the other one and adds 0x10440000: 0x0033020A +
        // 0x10440000 = 0x1077020A.
        EXPECT_EQ(s->get_local_module_payment_word(), sdk ? 0x1077020Au : 0x0033020Au);
        EXPECT_EQ(s->get_local_module_word(), 0x38F7BD27u);
        EXPECT_EQ(s->get_local_module2_word(), 0x00FFFFFFu);
    }
}

TEST(FeatureMasks, App998HasNoCustomerServiceBit) {
    state_object s;
    build(s, 998, 5);
    // The usual word 0x38F7BD27 with bit 0x8000 cleared, which turns BD into 3D.
    EXPECT_EQ(s->get_local_module_word(), 0x38F73D27u);
    EXPECT_FALSE(s->have_local_module(0x8000));
    // With every server bit set, the combined word equals the local one, so whatever is missing
    // from it was taken out by the build.
    s->set_server_words(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
    EXPECT_FALSE(s->have_module(0x8000)) << "whatever the server sends";
    EXPECT_EQ(s->get_module(), 0x38F73D27u);
}

TEST(FeatureMasks, CombinedTestsNeedABitOnBothSides) {
    state_object s;
    build(s, 107, 3);
    // Before a login every combined test is false.
    EXPECT_FALSE(s->have_module(0xFFFFFFFF));
    EXPECT_FALSE(s->have_module2(0xFFFFFFFF));
    EXPECT_FALSE(s->have_module_auth(0xFFFFFFFF));
    EXPECT_FALSE(s->have_module_payment(0xFFFFFFFF));
    EXPECT_TRUE(s->have_local_module_auth(16));

    // The local module word 0x38F7BD27 has bits 0x1 and 0x2 and 0x4.
    s->set_server_words(0x10, 0x1, 0x2, 0x8);
    EXPECT_TRUE(s->have_module(0x1));
    EXPECT_TRUE(s->have_module(0x3)) << "the server has bit 0x1 and the local word bit 0x2 of the mask";
    EXPECT_FALSE(s->have_module(0x2));
    EXPECT_TRUE(s->have_module2(0x2));
    EXPECT_TRUE(s->have_module_auth(16));
    EXPECT_TRUE(s->have_module_payment(0x8));
    EXPECT_FALSE(s->have_module_payment(0x1));
    // The combined word is the bitwise AND of both sides: 0x38F7BD27 & 0x1 = 0x1, and for auth
    // 0x1F & 0x10 = 0x10.
    EXPECT_EQ(s->get_module(), 0x1u);
    EXPECT_EQ(s->get_module_auth(), 0x10u);
}

TEST(Versions, OldNewestAndReview) {
    struct row {
        int version;
        uint32_t minimum, newest;
        int32_t review;
        bool old_v, newest_v, checking;
    };
    // The limits count as reached when equal: 120 with minimum 120 is not old, 119 is, and 121
    // with newest 121 is the newest. Version 121 is being checked against review number 120,
    // whereas a review number of 0 gives no check even for version 999.
    const row rows[] = {
        {120, 120, 121, 200, false, false, false},
        {119, 120, 121, 200, true, false, false},
        {121, 120, 121, 120, false, true, true},
        {999, 0, 0, 0, false, true, false},
        {0, 0, 0, 0, false, true, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.version);
        state_object s;
        // The tester version stands in for the build's. In the row with 0 the override is off, and
        // the build version, never loaded here, is 0 as well.
        s->beta_version = r.version;
        s->set_versions(r.minimum, r.newest, r.review);
        EXPECT_EQ(s->is_old_version(), r.old_v);
        EXPECT_EQ(s->is_newest_version(), r.newest_v);
        EXPECT_EQ(s->is_checking_version(), r.checking);
    }
}

TEST(Rights, RemovingClearsOnlyHeldBits) {
    state_object s;
    s->add_user_right(0x100000 | 0x1);
    EXPECT_TRUE(s->select_user_right(0x100000));
    s->remove_user_right(0x100000);
    EXPECT_FALSE(s->select_user_right(0x100000));
    // The second removal finds the bit already clear. Toggling the bit would pass the first
    // removal and switch the right on again here.
    s->remove_user_right(0x100000);
    EXPECT_FALSE(s->select_user_right(0x100000)) << "removing a clear bit must not grant it";
    EXPECT_TRUE(s->select_user_right(0x1));

    s->add_master_right(0x6);
    // Removing 0x3 from 0x6 clears 0x2, ignores 0x1, which was not held, and leaves 0x4. One
    // shared bit is enough for a select: 0x5 meets 0x4, while 0x3 does not.
    s->remove_master_right(0x3);
    EXPECT_EQ(s->self_user_data.master_right, 0x4u);
    EXPECT_TRUE(s->select_master_right(0x5));
    EXPECT_FALSE(s->select_master_right(0x3));
}

}  // namespace

namespace {

// The words component on its own: a feature needs a bit in both words of
// its family, the families are apart, and the build's words follow the area
// and the channel.
TEST(FeatureWordsComponent, BothWordsOfTheFamilyDecide) {
    feature_words words;
    // 0x0F and 0x3C overlap in 0x0C. Of the tested bits 0x04 lies in both words, 0x01 only in the
    // local one and 0x20 only in the server's.
    words.local[feature_words::module] = 0x0F;
    words.server[feature_words::module] = 0x3C;
    EXPECT_TRUE(words.have(feature_words::module, 0x04));
    EXPECT_FALSE(words.have(feature_words::module, 0x01)) << "only the build has it";
    EXPECT_FALSE(words.have(feature_words::module, 0x20)) << "only the server has it";
    EXPECT_EQ(words.effective(feature_words::module), 0x0Cu);
    EXPECT_FALSE(words.have(feature_words::payment, 0x04)) << "another family";
    EXPECT_TRUE(words.have_local(feature_words::module, 0x01));

    feature_words area2;
    // The arguments are area, channel and app. Channel 5 gets the payment word 0x0033020A in area
    // 1, so the different word expected here comes from the area, while the auth word is still
    // 0x0F.
    area2.set_local_from_build(2, 5, 107);
    EXPECT_EQ(area2.local[feature_words::payment], 0x10440008u);
    EXPECT_EQ(area2.local[feature_words::auth], 0x0Fu);
    feature_words app998;
    // Area 1 with a channel that is not in the table: the payment word falls back to the one for
    // channels without an SDK, and app 998 loses bit 0x8000 here too.
    app998.set_local_from_build(1, 30, 998);
    EXPECT_EQ(app998.local[feature_words::module], 0x38F73D27u);
    EXPECT_EQ(app998.local[feature_words::payment], 0x0033020Au) << "a channel outside the table";
}

}  // namespace
