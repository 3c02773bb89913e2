// The engine's picture nodes built from Lua: sizes, animations, armature
// events and pictures read back, driven by virtual time.
#include "engine/armature.h"
#include "engine/file_utils.h"
#include "engine/label.h"
#include "engine/particle_system.h"
#include "engine/progress_timer.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"
#include "lua_fixture.h"

namespace lua_engine_bindings {
namespace {

// Gives every test the search path, pictures and particle file they need, and empties the shared
// caches afterwards, so that a test never finds frames, textures or armature data of the one
// before it.
class LuaNodesTest : public LuaTest {
protected:
    // The base set-up comes first because the particle file below is written into its dir_.
    void SetUp() override {
        LuaTest::SetUp();
        // TearDown removes this path by its text, so both places must build exactly the same
        // string.
        engine::FileUtils::getInstance()->addSearchPath(std::string(HALL_SOURCE_DIR) + "/tests/fixtures/armature/");
        // The sample atlas's picture: "spin_0.png" (x 0..31) red, "spin_1.png" blue.
        writePng("ani_loading.png", 64, 32, 0.0, 0.0, 1.0);
        // The texture that textureFileName names in the particle file below.
        writePng("dot.png", 8, 8, 1.0, 1.0, 1.0);
        // At most ten particles, each living one second, with a duration of -1 for an emitter
        // without an end. That is why the particle test can still expect isActive() after more
        // than a second of virtual time.
        std::string sparks =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>maxParticles</key><integer>10</integer>"
            "<key>emitterType</key><integer>0</integer>"
            "<key>duration</key><real>-1</real>"
            "<key>particleLifespan</key><real>1</real>"
            "<key>angle</key><real>90</real><key>speed</key><real>60</real>"
            "<key>startParticleSize</key><real>8</real>"
            "<key>startColorAlpha</key><real>1</real><key>finishColorAlpha</key><real>1</real>"
            "<key>textureFileName</key><string>dot.png</string></dict></plist>";
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(sparks, (dir_ / "sparks.plist").string()));
    }
    // Undoes SetUp in reverse: the own additions and the singletons' caches first, the base class
    // last.
    void TearDown() override {
        engine::FileUtils::getInstance()->removeSearchPath(std::string(HALL_SOURCE_DIR) +
                                                           "/tests/fixtures/armature/");
        engine::ArmatureDataManager::getInstance()->removeAll();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        LuaTest::TearDown();
    }

    // Finds a node of the host by name. A missing child and a child of another class both give
    // nullptr and a failure with the name. ASSERT works only in functions returning void, so this
    // merely records the failure, and the caller has to stop itself with ASSERT_NE before it uses
    // the pointer.
    template <typename T>
    T* child(const char* name) {
        // The host is a widget, whose getChildByName finds widgets only.
        auto* found = dynamic_cast<T*>(host_->engine::Node::getChildByName(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

// Looks at the same nodes from both sides: C++ finds what the script added to the host, and Lua
// expressions read back what the engine holds.
TEST_F(LuaNodesTest, ScriptBuildsPictureNodesThatCppSees) {
    startScript("nodes_demo.lua");

    auto* title = child<engine::Label>("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "hello");
    // Measured before the text changes, so that the wider size below shows that setString called
    // from Lua lays the label out anew.
    float shortWidth = title->getContentSize().width;
    EXPECT_GT(shortWidth, 10);
    run("title:setString('hello, a longer title')");
    EXPECT_GT(title->getContentSize().width, shortWidth + 20);
    // Lua knows the class by its binding's name, which differs from the C++ name Label.
    EXPECT_EQ(evalString("tolua.type(title)"), "LabelTTF");

    EXPECT_EQ(eval("loaded"), 1);
    EXPECT_EQ(evalString("tolua.type(SpriteFrameCache:getInstance():getSpriteFrameByName('spin_0.png'))"),
              "SpriteFrame");
    auto* progress = child<engine::ProgressTimer>("progress");
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->getPercentage(), 50);
    EXPECT_EQ(progress->getType(), engine::ProgressTimerType::BAR);

    // The canvas read back in Lua: the solid rectangle red, the polygon blue.
    EXPECT_EQ(evalString("table.concat(canvas_red, ',')"), "255,0,0,255");
    EXPECT_EQ(evalString("table.concat(canvas_blue, ',')"), "0,0,255,255");
    EXPECT_EQ(eval("shapes:getShapeCount()"), 3);

    EXPECT_EQ(eval("TextureCache:getInstance():addImage('box.png'):getPixelsWide()"), 40);
    // A picture that cannot be loaded comes back as nil and raises no error; tostring makes that
    // nil comparable as text.
    EXPECT_EQ(evalString("tostring(TextureCache:getInstance():addImage('absent.png'))"), "nil");
}

// Nothing here waits in real time: each advance moves the engine's clock by a fixed amount, so the
// frame shown and the events heard are exact.
TEST_F(LuaNodesTest, AnimationsArmatureEventsAndParticlesRunInVirtualTime) {
    startScript("nodes_demo.lua");
    auto* sprite = child<engine::Sprite>("sprite");
    ASSERT_NE(sprite, nullptr);
    EXPECT_NEAR(eval("animation_duration"), 0.2, 1e-6);
    EXPECT_EQ(sprite->getTextureRect().origin.x, 0);
    // Two frames in 0.2 seconds last 0.1 each, so 0.15 falls in the middle of the second, well
    // away from both changes.
    engine::testing::advance(0.15);
    EXPECT_EQ(sprite->getTextureRect().origin.x, 32);  // the second frame

    // "pop" lasts 12 frames with the event "hit" on the root bone at 6.
    engine::testing::advanceFrames(20);
    // Twenty frames run past the movement's end at 12, so the list must hold all three events, in
    // this order and once each.
    EXPECT_EQ(evalString("table.concat(heard, ',')"), "start pop,frame hit on root,complete pop");
    // eval returns a number, so a Lua boolean arrives as 1 or 0.
    EXPECT_EQ(eval("armature:getAnimation():isComplete()"), 1);
    // Only the frame handler is taken away. The list is not emptied, so the second run must add
    // its start and complete but no second "frame hit".
    run("armature:getAnimation():setFrameEventCallFunc(nil) "
        "armature:getAnimation():play('pop')");
    engine::testing::advanceFrames(20);
    EXPECT_EQ(evalString("table.concat(heard, ',')"),
              "start pop,frame hit on root,complete pop,start pop,complete pop");

    auto* sparks = child<engine::ParticleSystem>("sparks");
    ASSERT_NE(sparks, nullptr);
    engine::testing::advance(1.0);
    EXPECT_GT(eval("sparks:getParticleCount()"), 0);
    EXPECT_EQ(eval("sparks:isActive()"), 1);
}

// In tolua, new() leaves the object to the script, which has to delete() it, while new_local() and
// a call of the class give it to the garbage collector.
TEST_F(LuaNodesTest, BoxedByteIsOwnedAsItsCreatorSays) {
    EXPECT_EQ(eval("GLubyte(200):getValue()"), 200);
    EXPECT_EQ(eval("GLubyte:new_local(300):getValue()"), 300 - 256);  // a C cast's low 8 bits
    // The value is copied out before delete(), because the box cannot be read afterwards.
    run("kept = GLubyte:new(7) kept:setValue(9) value = kept:getValue() kept:delete()");
    EXPECT_EQ(eval("value"), 9);
    // The variable outlives its object: after delete() a method call raises an error instead of
    // reaching freed memory.
    EXPECT_NE(runFailing("kept:getValue()").find("invalid 'self' in function 'getValue'"), std::string::npos);
    EXPECT_NE(runFailing("GLubyte('x')").find("must be a number"), std::string::npos);
    // Collected boxes go without a trace (a double free would crash here).
    run("for i = 1, 1000 do local g = GLubyte(i) end collectgarbage() collectgarbage()");
    EXPECT_EQ(evalString("tolua.type(GLubyte(1))"), "GLubyte");
}

TEST_F(LuaNodesTest, NodesAndTheirHandlersGoWithTheScreen) {
    // Both counts are taken before the script runs, so they are what the clean-up must return to.
    int refs = functionRefCount();
    int64_t objects = engine::Ref::liveObjectCount();
    startScript("nodes_demo.lua");
    EXPECT_EQ(functionRefCount(), refs + 2);
    // Lets animation and armature events run first, so the screen is cleared in the middle of its
    // work and not fresh from creation.
    engine::testing::advanceFrames(20);
    clearHost();
    // What the caches kept (frames, pictures) goes with them.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::ArmatureDataManager::getInstance()->removeAll();
    EXPECT_EQ(functionRefCount(), refs);
    // Equality catches both directions: a leak would leave more objects, one release too many
    // would leave fewer.
    EXPECT_EQ(engine::Ref::liveObjectCount(), objects);

    // Wrong arguments raise the generator's texts.
    EXPECT_NE(runFailing("DrawNode:create():drawPolygon({1, 2}, Color4F(1, 1, 1, 1), 0, Color4F(0, 0, 0, 0))")
                  .find("item #1 of the list of 'drawPolygon' is not a live Vec2"),
              std::string::npos);
    // A live object of the wrong class is refused as well, not just a wrong Lua type.
    EXPECT_NE(runFailing("ProgressTimer:create(Node:create())").find("error in function 'create'"),
              std::string::npos);
    EXPECT_NE(runFailing("Animation:createWithSpriteFrames(5, 1)").find("must be a list of SpriteFrame"),
              std::string::npos);
}

// The first round checks the engine of the set-up, the second one made by freshLuaEngine(), so a
// binding that registers itself only once per process would fail there.
TEST_F(LuaNodesTest, AFreshEngineHasEveryNodeBindingAgain) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (const char* name : {"LabelTTF", "Texture2D", "TextureCache", "SpriteFrame", "SpriteFrameCache",
                                 "Animation", "AnimationCache", "Animate", "ClippingNode", "ProgressTimer",
                                 "DrawNode", "ParticleSystem", "RenderTexture", "ArmatureDataManager", "Bone",
                                 "ArmatureAnimation", "Armature", "GLubyte", "Color4B", "Color4F",
                                 "MovementEventType"}) {
            // type() of an undefined global gives "nil" without an error, so a missing binding
            // fails here under its own name.
            EXPECT_EQ(evalString(std::string("type(") + name + ")"), "table") << name;
        }
        freshLuaEngine();
    }
}

}  // namespace
}  // namespace lua_engine_bindings
