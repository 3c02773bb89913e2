/*
 * Checks armatures, pictures on bones moved by named movements, from loading their files to
 * drawing them. Tests load sample files through the shared data manager, create an armature on the
 * running scene, start a movement and advance the director by a set number of frames. The
 * armature's callback records movement events in the fixture, and tests compare these, the bone
 * rotations and the drawn pixels with values worked out from frame counts. A director frame is
 * 1/60 s, so a movement's length in director frames follows from its frame count, frame rate and
 * speed scale. The last test feeds broken files to the parser and looks for the reason in its
 * error text.
 */
#include "engine/armature.h"

#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "pictures_fixture.h"

namespace pictures_test {
namespace {

using engine::Armature;
using engine::ArmatureDataManager;
using engine::MovementEventType;

// One colour for each half of the sample picture, so a single pixel tells which display a bone
// shows.
const engine::Color4B kRed(255, 0, 0, 255);
const engine::Color4B kBlue(0, 0, 255, 255);

struct Event {
    MovementEventType type;
    std::string movement;
};

// Puts the sample files on the search path and an empty scene on the director for each test.
// TearDown takes the path off again before the base class cleans up.
class ArmatureTest : public PicturesTest {
protected:
    void SetUp() override {
        PicturesTest::SetUp();
        // Lets the tests name sample files without a folder, as in "ani_loading.json".
        engine::FileUtils::getInstance()->addSearchPath(fixturePath("armature/"));
        // The sample atlas's picture: "spin_0.png" red, "spin_1.png" blue.
        writePng(path("ani_loading.png"), 64, 32, [](int x, int) { return x < 32 ? kRed : kBlue; });
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        // Spent before any armature exists, so the frame counts in the tests start at their own
        // play calls.
        engine::testing::advanceFrames(1);
    }
    void TearDown() override {
        // Has to be the same string that SetUp added.
        engine::FileUtils::getInstance()->removeSearchPath(fixturePath("armature/"));
        PicturesTest::TearDown();
    }

    // An armature of the sample files, on the running scene, recording its
    // movement events.
    Armature* makeArmature(const std::string& name) {
        Armature* armature = Armature::create(name);
        if (armature == nullptr) return nullptr;
        // Set before the armature is handed out, so the START of the first play is recorded as
        // well. A test that sets its own callback replaces this one, and its events no longer
        // reach the fixture's list.
        armature->getAnimation()->setMovementEventCallFunc(
            [this](Armature*, MovementEventType type, const std::string& id) { events.push_back({type, id}); });
        scene->addChild(armature);
        return armature;
    }

    int count(MovementEventType type) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& e : events) n += e.type == type;
        return n;
    }

    engine::Scene* scene = nullptr;
    // Shared by the armatures from makeArmature, in order of arrival. Tests that play more than
    // once clear it in between.
    std::vector<Event> events;
};

TEST_F(ArmatureTest, FilesAreCountedAndSharedData) {
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    // Two adds of one file count as two uses, so it takes two removals to drop the data.
    ASSERT_TRUE(manager->addArmatureFileInfo("ani_loading.json"));
    ASSERT_TRUE(manager->addArmatureFileInfo("ani_loading.json"));
    EXPECT_EQ(manager->getFileUseCount("ani_loading.json"), 2);
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("spin_0.png"), nullptr);

    // Held by a RefPtr because this armature is never put on the scene, and it has to outlive the
    // file's data in the manager.
    engine::RefPtr<Armature> live(Armature::create("ani_loading"));
    ASSERT_TRUE(live);
    manager->removeArmatureFileInfo("ani_loading.json");
    // One use is left after the first removal, so the data must still be there.
    EXPECT_NE(manager->getArmatureData("ani_loading"), nullptr);
    manager->removeArmatureFileInfo("ani_loading.json");
    EXPECT_EQ(manager->getFileUseCount("ani_loading.json"), 0);
    // The last removal takes the armature data and the atlas frames together, and from then on no
    // new armature can be made by that name.
    EXPECT_EQ(manager->getArmatureData("ani_loading"), nullptr);
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("spin_0.png"), nullptr);
    EXPECT_EQ(Armature::create("ani_loading"), nullptr);
    // An extra removal is ignored; the armature made earlier keeps its data.
    manager->removeArmatureFileInfo("ani_loading.json");
    EXPECT_EQ(live->getBones().size(), 2u);
    // Playing must work too, although the manager has already dropped the file.
    live->getAnimation()->play("spin");
    EXPECT_TRUE(live->getAnimation()->isPlaying());

    EXPECT_FALSE(manager->addArmatureFileInfo("absent.json"));
    // A file that failed to load must not count as used, or the count would never match the
    // removals.
    EXPECT_EQ(manager->getFileUseCount("absent.json"), 0);
}

TEST_F(ArmatureTest, NamesIndexesAndBones) {
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo("ani_loading.json"));
    Armature* armature = makeArmature("ani_loading");
    ASSERT_NE(armature, nullptr);
    // The order gives the indexes for playWithIndex: 0 is "spin", 1 is "pop".
    EXPECT_EQ(armature->getAnimation()->getAnimationNames(), (std::vector<std::string>{"spin", "pop"}));
    EXPECT_EQ(armature->getAnimation()->getMovementCount(), 2);
    ASSERT_NE(armature->getBone("glow"), nullptr);
    EXPECT_EQ(armature->getBone("glow")->getParentBone(), armature->getBone("root"));
    EXPECT_EQ(armature->getBone("nope"), nullptr);

    armature->getAnimation()->playWithIndex(1);
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "pop");
    // Only 0 and 1 exist. An index out of range does not leave "pop" running: the animation stops.
    armature->getAnimation()->playWithIndex(7);
    EXPECT_FALSE(armature->getAnimation()->isPlaying());
    armature->getAnimation()->play("unknown");
    EXPECT_FALSE(armature->getAnimation()->isPlaying());
}

// A movement played once completes after its frame count at its frame rate,
// divided by the speed scale.
TEST_F(ArmatureTest, CompleteFiresAfterFrameCountAtItsSpeed) {
    ArmatureDataManager::getInstance()->addArmatureFileInfo("ani_loading.json");
    ArmatureDataManager::getInstance()->addArmatureFileInfo("hall_get.ExportJson");
    // directorFrames is frames * 60 / (rate * speed), rounded up to a whole frame. "pop" at half
    // speed takes 12 / (60 * 0.5) = 0.4 s, which is 24 frames.
    struct Case {
        const char* armature;
        const char* movement;
        float speed;
        int directorFrames;  // at 60 frames per second
    } cases[] = {
        {"ani_loading", "pop", 1.0f, 12},    // 12 frames at 60
        {"ani_loading", "pop", 0.5f, 24},
        {"ani_loading", "pop", 2.0f, 6},
        {"hall_get", "hall_get", 1.0f, 30},  // 15 frames at 30
        {"hall_get", "hall_get", 0.7f, 43},  // 15 / (30 * 0.7) s = 42.9 frames
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.movement << " at " << c.speed);
        // The list belongs to the fixture and would still hold the events of the previous case.
        events.clear();
        Armature* armature = makeArmature(c.armature);
        ASSERT_NE(armature, nullptr);
        armature->getAnimation()->setSpeedScale(c.speed);
        armature->getAnimation()->play(c.movement);
        // Stops one frame short of the end. No COMPLETE may have come yet, and the single frame
        // below must bring it, so the length is checked to the frame.
        engine::testing::advanceFrames(c.directorFrames - 1);
        EXPECT_EQ(count(MovementEventType::START), 1);
        EXPECT_EQ(count(MovementEventType::COMPLETE), 0);
        EXPECT_TRUE(armature->getAnimation()->isPlaying());
        engine::testing::advanceFrames(1);
        ASSERT_EQ(count(MovementEventType::COMPLETE), 1);
        EXPECT_EQ(events.back().movement, c.movement);
        EXPECT_TRUE(armature->getAnimation()->isComplete());
        // Half a second more, to show that a finished movement does not report its end again.
        engine::testing::advanceFrames(30);
        EXPECT_EQ(count(MovementEventType::COMPLETE), 1);
        // Taken off the scene, so it is not still there when the next case runs.
        armature->removeFromParent();
    }
}

TEST_F(ArmatureTest, LoopingMovementReportsEachPassAndTweensBones) {
    ArmatureDataManager::getInstance()->addArmatureFileInfo("ani_loading.json");
    Armature* armature = makeArmature("ani_loading");
    armature->getAnimation()->play("spin");  // 30 frames, loops by itself
    engine::testing::advanceFrames(15);
    // The root bone turns 360 degrees in 30 frames, 12 for each frame, so after 15 it is half way
    // round.
    EXPECT_NEAR(armature->getBone("root")->getRotation(), 180.0f, 0.01f);
    // 15 + 75 = 90 frames make three passes of 30. A looping movement reports LOOP_COMPLETE for
    // each and never COMPLETE.
    engine::testing::advanceFrames(75);
    EXPECT_EQ(count(MovementEventType::LOOP_COMPLETE), 3);
    EXPECT_EQ(count(MovementEventType::COMPLETE), 0);
    // Played with loop 0 the same movement completes once.
    events.clear();
    // The last argument overrides the loop setting from the file. 40 frames are more than one pass
    // of 30, so a movement that still looped would have reported it.
    armature->getAnimation()->play("spin", -1, -1, 0);
    engine::testing::advanceFrames(40);
    EXPECT_EQ(count(MovementEventType::COMPLETE), 1);
    EXPECT_EQ(count(MovementEventType::LOOP_COMPLETE), 0);
}

TEST_F(ArmatureTest, FrameEventsAndCallbacksThatPlayAgain) {
    ArmatureDataManager::getInstance()->addArmatureFileInfo("hall_get.ExportJson");
    ArmatureDataManager::getInstance()->addArmatureFileInfo("ani_loading.json");
    Armature* armature = makeArmature("ani_loading");
    std::vector<std::string> frameEvents;
    armature->getAnimation()->setFrameEventCallFunc(
        [&](engine::Bone* bone, const std::string& name, int origin, int current) {
            // Builds texts such as "hit@6/7:root": the event's name, the frame it belongs to, the
            // frame the animation has reached and the bone, if one is given.
            frameEvents.push_back(name + "@" + std::to_string(origin) + "/" + std::to_string(current) +
                                  (bone ? ":" + bone->getName() : ""));
        });
    armature->getAnimation()->play("pop");
    engine::testing::advanceFrames(6);
    // The event sits on frame 6 and is reported once the animation has moved past it. Nothing has
    // come after six frames; the seventh brings it, with 6 as origin and 7 as current frame.
    EXPECT_TRUE(frameEvents.empty());
    engine::testing::advanceFrames(1);
    EXPECT_EQ(frameEvents, (std::vector<std::string>{"hit@6/7:root"}));

    // The reward title's pattern: on completion, speed 1 and the loop movement.
    Armature* title = makeArmature("hall_get");
    std::vector<Event> titleEvents;
    // Replaces the recorder from makeArmature, so the title's events stay apart from those of the
    // first armature.
    title->getAnimation()->setMovementEventCallFunc(
        [&](Armature* a, MovementEventType type, const std::string& id) {
            // Recorded before play is called below, because that call reports START through this
            // same callback. The other way round, the new START would stand before the COMPLETE
            // that caused it.
            titleEvents.push_back({type, id});
            if (type == MovementEventType::COMPLETE) {
                a->getAnimation()->setSpeedScale(1.0f);
                // Starts a movement from inside the callback of the one that has just ended. The
                // animation must keep the new movement and not finish it along with the old one.
                a->getAnimation()->play("hall_get_loop");
            }
        });
    title->getAnimation()->setSpeedScale(0.7f);
    title->getAnimation()->playWithIndex(0);
    // At speed 0.7 the first movement ends with frame 43, so 44 frames include its end and the
    // start of the loop movement.
    engine::testing::advanceFrames(44);
    ASSERT_EQ(titleEvents.size(), 3u);
    EXPECT_EQ(titleEvents[0].type, MovementEventType::START);
    EXPECT_EQ(titleEvents[1].type, MovementEventType::COMPLETE);
    EXPECT_EQ(titleEvents[1].movement, "hall_get");
    EXPECT_EQ(titleEvents[2].type, MovementEventType::START);
    EXPECT_EQ(titleEvents[2].movement, "hall_get_loop");
    EXPECT_EQ(title->getAnimation()->getSpeedScale(), 1.0f);
    EXPECT_TRUE(title->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, StopThenPlayRestartsFromTheFirstFrame) {
    ArmatureDataManager::getInstance()->addArmatureFileInfo("ani_loading.json");
    Armature* armature = makeArmature("ani_loading");
    armature->getAnimation()->play("spin");
    engine::testing::advanceFrames(10);
    armature->getAnimation()->stop();
    engine::testing::advanceFrames(5);
    // stop keeps the frame it was on: ten frames were played, and the five after it change
    // nothing.
    EXPECT_EQ(armature->getAnimation()->getCurrentFrameIndex(), 10);
    armature->getAnimation()->play("spin");
    // The index is back at 0 right after play, before a frame has passed.
    EXPECT_EQ(armature->getAnimation()->getCurrentFrameIndex(), 0);
    engine::testing::advanceFrames(3);
    EXPECT_EQ(armature->getAnimation()->getCurrentFrameIndex(), 3);
    // Three frames at 12 degrees each. Going on from frame 10 would have given 156.
    EXPECT_NEAR(armature->getBone("root")->getRotation(), 36.0f, 0.01f);
}

TEST_F(ArmatureTest, ListOfMovementsPlaysInOrder) {
    ArmatureDataManager::getInstance()->addArmatureFileInfo("ani_loading.json");
    Armature* armature = makeArmature("ani_loading");
    // With false for looping the list ends after its last movement, although "spin" loops when
    // played alone.
    armature->getAnimation()->playWithNames({"pop", "spin"}, -1, false);
    // The lengths of "pop" and "spin", and 5 frames more so that a further pass would show.
    engine::testing::advanceFrames(12 + 30 + 5);
    std::vector<std::string> order;
    for (const auto& e : events) {
        // What remains is START and COMPLETE, so a movement that ran once appears twice in a row.
        if (e.type != MovementEventType::LOOP_COMPLETE) order.push_back(e.movement);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"pop", "pop", "spin", "spin"}));
    EXPECT_FALSE(armature->getAnimation()->isPlaying());
}

TEST_F(ArmatureTest, DrawsTheCurrentDisplaysAndReplacedOnes) {
    ArmatureDataManager::getInstance()->addArmatureFileInfo("ani_loading.json");
    ArmatureDataManager::getInstance()->addArmatureFileInfo("hall_get.ExportJson");
    Armature* armature = makeArmature("ani_loading");
    armature->setPosition(50, 50);
    engine::Renderer before(100, 100);
    // Drawn before any play call, so this shows the rest pose from the file.
    armature->visit(before, engine::AffineTransform::IDENTITY, 1.0f);
    EXPECT_TRUE(near(before.getPixel(50, 50), kRed));  // rest display 0
    // The glow bone (blue, z -1, anchored at its corner) covers x 60..92,
    // y 50..82, below the root's red 34..66.
    EXPECT_TRUE(near(before.getPixel(62, 60), kRed));
    // x 70 lies outside the root's square, so the glow is visible here. At x 62 both overlap and
    // the root, with the higher z, hides it.
    EXPECT_TRUE(near(before.getPixel(70, 60), kBlue));
    // Below the glow and right of the root: nothing is drawn, so the pixel stays transparent.
    EXPECT_TRUE(near(before.getPixel(70, 45), engine::Color4B(0, 0, 0, 0)));

    armature->getAnimation()->play("pop");
    engine::testing::advanceFrames(7);  // past frame 6: display 1, glow shown
    // A new canvas, so that nothing from the first drawing remains in the pixels checked.
    engine::Renderer after(100, 100);
    armature->visit(after, engine::AffineTransform::IDENTITY, 1.0f);
    // The same point was red before: the root bone now shows its blue display 1.
    EXPECT_TRUE(near(after.getPixel(50, 50), kBlue));

    // A node of the owner's becomes a bone's display.
    writeSolidPng(path("title.png"), 10, 10, engine::Color4B(0, 255, 0, 255));
    Armature* title = makeArmature("hall_get");
    // Index 0 is the display the bone got from its file. The sprite takes that place, and the next
    // call makes the bone show it.
    title->getBone("layer_title")->addDisplay(engine::Sprite::create("title.png"), 0);
    title->getBone("layer_title")->changeDisplayWithIndex(0, true);
    title->setPosition(20, 0);
    engine::Renderer canvas(100, 100);
    title->visit(canvas, engine::AffineTransform::IDENTITY, 1.0f);
    EXPECT_TRUE(near(canvas.getPixel(20, 40), engine::Color4B(0, 255, 0, 255)));
    // The picture is 10 pixels high and covers y 40, so y 50 must be clear; a larger picture left
    // from the file would reach it.
    EXPECT_EQ(canvas.getPixel(20, 50).a, 0);
}

TEST_F(ArmatureTest, BadFilesAreRefusedWithAReason) {
    // A bone with one display, so 0 is its only valid display index. It is pasted into the cases
    // that need a valid bone before the part that is wrong.
    const std::string bone = R"({"name":"b","displays":["x.png"]})";
    // name also becomes the file name, and reason is a piece of the expected error text. The cases
    // reach different checks: "parent_later" names a parent that is listed after its child,
    // "frame_past_end" puts a key at frame 9 of a movement with 4 frames.
    struct Case {
        const char* name;
        std::string json;
        const char* reason;
    } cases[] = {
        {"not_json", "{ armatures: ", "bad JSON"},
        {"top_array", "[]", "top level"},
        {"no_armatures", R"({"frameRate":60})", "armatures"},
        {"bad_rate", R"({"frameRate":0,"armatures":[]})", "frameRate"},
        {"no_name", R"({"armatures":[{"bones":[]}]})", "name"},
        {"parent_later", R"({"armatures":[{"name":"a","bones":[{"name":"c","parent":"p"},{"name":"p"}]}]})", "parent"},
        {"twice", R"({"armatures":[{"name":"a","bones":[{"name":"b"},{"name":"b"}]}]})", "twice"},
        {"number_text", R"({"armatures":[{"name":"a","bones":[{"name":"b","x":"ten"}]}]})", "x is not"},
        {"display_range", R"({"armatures":[{"name":"a","bones":[)" + bone + R"(],"animations":[{"name":"m","frames":4,"bones":{"b":[{"frame":0,"display":3}]}}]}]})", "display"},
        {"unknown_bone", R"({"armatures":[{"name":"a","animations":[{"name":"m","frames":4,"bones":{"zz":[{"frame":0}]}}]}]})", "unknown bone"},
        {"frame_past_end", R"({"armatures":[{"name":"a","bones":[)" + bone + R"(],"animations":[{"name":"m","frames":4,"bones":{"b":[{"frame":9}]}}]}]})", "frame out of range"},
        {"no_frames", R"({"armatures":[{"name":"a","animations":[{"name":"m"}]}]})", "no frames"},
        {"event_name", R"({"armatures":[{"name":"a","animations":[{"name":"m","frames":2,"events":[{"frame":1}]}]}]})", "name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so neither data nor an error text carries over from the one before.
        engine::ArmatureFileData data;
        std::string error;
        EXPECT_FALSE(ArmatureDataManager::parse(c.json, "", data, error));
        // Only a part of the text is compared, so the wording around it may change. The full error
        // is printed when the reason is not found.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        writeFile(std::string(c.name) + ".json", c.json);
        // The same text again, now through a file: the manager has to pass on the parser's
        // refusal.
        EXPECT_FALSE(ArmatureDataManager::getInstance()->addArmatureFileInfo(std::string(c.name) + ".json"));
    }
}

}  // namespace
}  // namespace pictures_test
