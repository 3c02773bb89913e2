// The armature widget counts the uses of each armature file: loaded into the
// engine once, removed when the last widget lets go.
#include <gtest/gtest.h>

#include <filesystem>

#include "kit_fixture.h"
#include "ui/kit/UIArmature.h"

namespace kit_test {
namespace {

// Two counts are compared throughout: how many widgets use a file, kept by UIArmature, and how
// many times the engine has that file loaded. Giving a widget a file raises the first count, and
// only the first user causes an engine load; switching to another file or destroying the widget
// gives the use back. The last test leaves the counting aside and plays movements on a widget
// placed under the root.
class ArmatureTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        file_a_ = package_file("ani/ani_loading/ani_loading.json");
        // A second file next to the first (same atlas, another name).
        file_b_ = package_file("ani/ani_loading/ani_second.json");
        // copy_file throws when the target exists, so ani_second.json must not be left over from
        // an earlier test.
        std::filesystem::copy_file(file_a_, file_b_);
    }
    void TearDown() override {
        // The manager is a singleton, so loads left by a failed test would otherwise spoil the
        // engine counts of the next one.
        engine::ArmatureDataManager::getInstance()->removeAll();
        KitTest::TearDown();
    }
    // Returns a widget that is not autoreleased: the caller owns the single reference, and its
    // release() destroys the widget at once, without waiting for a frame. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value.
    static UIArmature* make() {
        auto* a = new UIArmature();
        EXPECT_TRUE(a->init());
        return a;
    }
    static int engine_uses(const std::string& file) {
        return engine::ArmatureDataManager::getInstance()->getFileUseCount(file);
    }
    std::string file_a_, file_b_;
};

TEST_F(ArmatureTest, TwoWidgetsShareOneLoadOfAFile) {
    UIArmature* first = make();
    UIArmature* second = make();
    EXPECT_TRUE(first->init(file_a_));
    EXPECT_TRUE(second->init(file_a_));
    EXPECT_EQ(UIArmature::get_use_count(file_a_), 2);
    EXPECT_EQ(engine_uses(file_a_), 1);
    first->release();
    EXPECT_EQ(UIArmature::get_use_count(file_a_), 1);
    EXPECT_EQ(engine_uses(file_a_), 1);
    second->release();
    EXPECT_EQ(UIArmature::get_use_count(file_a_), 0);
    // At zero the entry is erased from the map, not kept with a count of 0.
    EXPECT_EQ(UIArmature::use_counts().count(file_a_), 0u);
    EXPECT_EQ(engine_uses(file_a_), 0);
}

TEST_F(ArmatureTest, TheSameFileTwiceCountsOnce) {
    UIArmature* a = make();
    EXPECT_TRUE(a->init(file_a_));
    EXPECT_TRUE(a->init(file_a_));
    EXPECT_EQ(UIArmature::get_use_count(file_a_), 1);
    // One release has to be enough; had the second init counted again, the engine would still hold
    // the file here.
    a->release();
    EXPECT_EQ(engine_uses(file_a_), 0);
}

TEST_F(ArmatureTest, AThenBMovesTheUse) {
    UIArmature* a = make();
    UIArmature* keeper = make();
    EXPECT_TRUE(a->init(file_a_));
    EXPECT_TRUE(a->init(file_b_));
    EXPECT_EQ(UIArmature::get_use_count(file_a_), 0);
    EXPECT_EQ(engine_uses(file_a_), 0);
    EXPECT_EQ(UIArmature::get_use_count(file_b_), 1);
    EXPECT_EQ(engine_uses(file_b_), 1);
    // With another holder, A stays loaded when the widget moves on.
    EXPECT_TRUE(keeper->init(file_a_));
    // Back on A beside the keeper, A has two users; the move to B on the next line must take away
    // just one of them.
    EXPECT_TRUE(a->init(file_a_));
    EXPECT_TRUE(a->init(file_b_));
    EXPECT_EQ(UIArmature::get_use_count(file_a_), 1);
    EXPECT_EQ(engine_uses(file_a_), 1);
    a->release();
    keeper->release();
    EXPECT_TRUE(UIArmature::use_counts().empty());
}

TEST_F(ArmatureTest, AnEmptyNameIsRefusedAndChangesNothing) {
    UIArmature* a = make();
    EXPECT_TRUE(a->init(file_a_));
    // The explicit empty string selects the overload that takes a file; init() without arguments
    // is the plain set-up used by make().
    EXPECT_FALSE(a->init(std::string()));
    EXPECT_EQ(a->get_file(), file_a_);
    EXPECT_EQ(UIArmature::get_use_count(file_a_), 1);
    a->release();
}

TEST_F(ArmatureTest, PlaysAnArmatureOfTheLoadedFile) {
    UIArmature* a = UIArmature::create();
    root_->addWidget(a);
    ASSERT_TRUE(a->init(file_a_));
    // The number selects a movement by index, and index 0 is "spin" in this file; the overload
    // used further down selects by name.
    a->play("ani_loading", 0, true);
    ASSERT_NE(a->get_armature()->getAnimation(), nullptr);
    EXPECT_EQ(a->get_armature()->getArmatureName(), "ani_loading");
    EXPECT_TRUE(a->get_armature()->getAnimation()->isPlaying());
    EXPECT_EQ(a->get_armature()->getAnimation()->getCurrentMovementID(), "spin");
    advance(0.25);
    EXPECT_GT(a->get_armature()->getAnimation()->getCurrentFrameIndex(), 0);
    a->stop();
    EXPECT_FALSE(a->get_armature()->getAnimation()->isPlaying());
    a->play("ani_loading", std::string("pop"), false);
    EXPECT_EQ(a->get_armature()->getAnimation()->getCurrentMovementID(), "pop");
    // The earlier movement had already advanced, so frame 0 shows that a new play starts from the
    // beginning.
    EXPECT_EQ(a->get_armature()->getAnimation()->getCurrentFrameIndex(), 0);
    // An unknown armature plays nothing.
    a->play("no_such_armature", 0, true);
    EXPECT_FALSE(a->get_armature()->getAnimation() != nullptr &&
                 a->get_armature()->getAnimation()->isPlaying());
}

}  // namespace
}  // namespace kit_test
