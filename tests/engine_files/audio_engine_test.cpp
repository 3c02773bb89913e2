#include "engine/audio_engine.h"

#include <set>

#include "files_test_support.h"

namespace {

using engine::AudioEngine;
using files_test::TempDir;
using files_test::writeFile;

class Audio : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs against a
    // half-built folder. The files hold one byte because the tests need them to exist, not to be
    // real audio.
    void SetUp() override {
        ASSERT_FALSE(tmp.path().empty());
        ASSERT_TRUE(engine::FileUtils::getInstance()->createDirectory(tmp / "sound"));
        writeFile(tmp / "sound/click.mp3", "x");
        writeFile(tmp / "sound/close.mp3", "x");
        writeFile(tmp / "sound/bg.mp3", "x");
        writeFile(tmp / "sound/bg2.mp3", "x");
        engine::FileUtils::getInstance()->setSearchPaths({tmp.path()});
        audio->reset();
    }
    void TearDown() override { audio->reset(); }

    // Members are destroyed in reverse order, so guard goes before the folder object that the
    // search path points into.
    TempDir tmp;
    files_test::FileUtilsStateGuard guard;
    AudioEngine* audio = AudioEngine::getInstance();
};

TEST_F(Audio, MissingFilesPlayNothing) {
    EXPECT_EQ(audio->playEffect("sound/none.mp3"), AudioEngine::kInvalidEffectId);
    EXPECT_EQ(audio->playEffect(""), 0xFFFFFFFFu);
    EXPECT_EQ(audio->effectCount(), 0u);
    audio->stopEffect(AudioEngine::kInvalidEffectId);  // harmless

    ASSERT_TRUE(audio->playBackgroundMusic("sound/bg.mp3", true));
    // A failed request must leave the current music alone: bg.mp3 keeps playing and stays the
    // current path.
    EXPECT_FALSE(audio->playBackgroundMusic("sound/none.mp3", true));
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->currentMusicPath(), tmp / "sound/bg.mp3");

    std::vector<AudioEngine::Call> calls = audio->calls();
    // Guards the access to the first and last entries below.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, "playEffect");
    // Failed calls are recorded too, with the name as it was passed in, since there is no full
    // path to report. A successful call records the resolved path instead.
    EXPECT_EQ(calls[0].path, "sound/none.mp3");
    EXPECT_EQ(calls[0].id, AudioEngine::kInvalidEffectId);
    EXPECT_EQ(calls.back().op, "playBackgroundMusic");
    EXPECT_EQ(calls.back().path, "sound/none.mp3");
}

TEST_F(Audio, EffectsGetFreshIdsAndFollowPauseResumeStop) {
    unsigned click = audio->playEffect("sound/click.mp3");
    unsigned loop = audio->playEffect("sound/close.mp3", true);
    EXPECT_NE(click, AudioEngine::kInvalidEffectId);
    EXPECT_NE(click, loop);
    EXPECT_TRUE(audio->isEffectPlaying(click));
    EXPECT_TRUE(audio->isEffectLoaded("sound/click.mp3"));

    audio->pauseAllEffects();
    EXPECT_TRUE(audio->isEffectPaused(click));
    EXPECT_TRUE(audio->isEffectPaused(loop));
    audio->resumeAllEffects();
    EXPECT_TRUE(audio->isEffectPlaying(loop));
    // Stops one effect by its id; the looping one has to be left running.
    audio->stopEffect(click);
    EXPECT_FALSE(audio->isEffectPlaying(click));
    EXPECT_TRUE(audio->isEffectPlaying(loop));

    // Unloading a sound stops what plays it; ids are never reused.
    audio->unloadEffect("sound/close.mp3");
    EXPECT_FALSE(audio->isEffectPlaying(loop));
    EXPECT_FALSE(audio->isEffectLoaded("sound/close.mp3"));
    unsigned again = audio->playEffect("sound/click.mp3");
    // Neither earlier effect is playing any more, yet the new id is still higher than both would
    // allow if ids were recycled.
    EXPECT_GT(again, loop);
    audio->stopAllEffects();
    EXPECT_EQ(audio->effectCount(), 0u);

    std::vector<AudioEngine::Call> calls = audio->calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].op, "playEffect");
    EXPECT_EQ(calls[0].path, tmp / "sound/click.mp3");
    // The two plays at the top of the test are the first two entries, in that order: click without
    // looping, then close with it.
    EXPECT_FALSE(calls[0].loop);
    EXPECT_EQ(calls[0].id, click);
    EXPECT_TRUE(calls[1].loop);
    audio->clearCalls();
    EXPECT_TRUE(audio->calls().empty());
}

TEST_F(Audio, MixerKeepsLoopingEffectsWhenFull) {
    // Started first, so it is the oldest effect of all. Dropping purely by age would remove it
    // before any click.
    unsigned loop = audio->playEffect("sound/close.mp3", true);
    std::set<unsigned> ids{loop};
    unsigned first = audio->playEffect("sound/click.mp3");
    for (size_t i = 0; i < AudioEngine::kMaxEffects + 5; ++i) ids.insert(audio->playEffect("sound/click.mp3"));
    // The loop plus kMaxEffects + 5 clicks, each with its own id; first is left out of the set.
    // With first, kMaxEffects + 7 effects were started, so 7 had to make room, beginning with the
    // oldest click.
    EXPECT_EQ(ids.size(), AudioEngine::kMaxEffects + 6);
    EXPECT_EQ(audio->effectCount(), AudioEngine::kMaxEffects);
    EXPECT_TRUE(audio->isEffectPlaying(loop));
    EXPECT_FALSE(audio->isEffectPlaying(first));
}

TEST_F(Audio, MusicPauseResumeAndStopKeepingData) {
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    ASSERT_TRUE(audio->playBackgroundMusic("sound/bg.mp3", true));
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->isBackgroundMusicPaused());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    // Without an argument, stopping ends playback but keeps the music loaded. Passing true, as
    // further down, also unloads it and clears the current path.
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->isMusicLoaded("sound/bg.mp3"));
    audio->resumeBackgroundMusic();  // nothing to resume once stopped
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    ASSERT_TRUE(audio->playBackgroundMusic("sound/bg2.mp3"));
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isMusicLoaded("sound/bg2.mp3"));
    EXPECT_EQ(audio->currentMusicPath(), "");
}

TEST_F(Audio, VolumesAreClampedToZeroToOne) {
    struct Case {
        float set;
        float expected;
    };
    // The last two cases lie outside the range on either side: 1.7 becomes 1 and -0.2 becomes 0.
    const Case cases[] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {1.7f, 1.0f}, {-0.2f, 0.0f}};
    for (const Case& c : cases) {
        audio->setBackgroundMusicVolume(c.set);
        audio->setEffectsVolume(c.set);
        EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), c.expected) << c.set;
        EXPECT_FLOAT_EQ(audio->getEffectsVolume(), c.expected) << c.set;
    }
    std::vector<AudioEngine::Call> calls = audio->calls();
    // Five cases with two setters each; the getters leave no record. Index 2 is therefore the
    // music setter of the second case, with 0.5.
    ASSERT_EQ(calls.size(), 10u);
    EXPECT_EQ(calls[2].op, "setBackgroundMusicVolume");
    EXPECT_FLOAT_EQ(calls[2].value, 0.5f);
}

}  // namespace
