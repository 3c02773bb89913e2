#include "engine/animate.h"

#include "engine/scene.h"
#include "engine/sprite.h"
#include "pictures_fixture.h"

namespace pictures_test {
namespace {

using engine::Animate;
using engine::Animation;
using engine::Rect;
using engine::Sprite;
using engine::SpriteFrame;

// Frames of 0.1 s each (6 director frames), as the coin's spin plays them.
TEST_F(PicturesTest, AnimateShowsEachFrameForItsDelayAndRestoresTheOriginal) {
    writeSolidPng(path("frames.png"), 40, 10, engine::Color4B(200, 150, 0, 255));
    writeSolidPng(path("own.png"), 5, 5, engine::Color4B(1, 1, 1, 255));
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage("frames.png");
    ASSERT_NE(texture, nullptr);
    std::vector<SpriteFrame*> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(SpriteFrame::createWithTexture(texture, Rect(i * 10.0f, 0, 10, 10)));
    // Held: the frame below drains the autorelease pool.
    engine::RefPtr<Animation> animation(Animation::createWithSpriteFrames(frames, 0.1f));
    animation->setRestoreOriginalFrame(true);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.4f);

    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    engine::testing::advanceFrames(1);
    Sprite* coin = Sprite::create("own.png");
    scene->addChild(coin);
    engine::RefPtr<SpriteFrame> own(coin->getSpriteFrame());
    coin->runAction(engine::RepeatForever::create(Animate::create(animation.get())));

    auto shownIndex = [&] { return int(coin->getTextureRect().origin.x / 10); };
    engine::testing::advanceFrames(1);
    EXPECT_EQ(coin->getTexture(), texture);
    EXPECT_EQ(shownIndex(), 0);
    engine::testing::advanceFrames(6);  // 7/60 s: second frame
    EXPECT_EQ(shownIndex(), 1);
    engine::testing::advanceFrames(12);  // 19/60 s: fourth frame
    EXPECT_EQ(shownIndex(), 3);
    engine::testing::advanceFrames(6);  // 25/60 s: the loop starts again
    EXPECT_EQ(shownIndex(), 0);

    coin->stopAllActions();

    // Played once to its end, the animation gives back the sprite's frame.
    coin->setSpriteFrame(own.get());
    coin->runAction(Animate::create(animation.get()));
    engine::testing::advanceFrames(20);
    EXPECT_EQ(shownIndex(), 3);
    engine::testing::advanceFrames(6);
    EXPECT_TRUE(coin->isFrameDisplayed(own.get()));
    EXPECT_EQ(coin->getContentSize(), engine::Size(5, 5));
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

}  // namespace
}  // namespace pictures_test
