/*
 * Checks the process-wide sound engine slot and two engines that can stand in it. One makes no
 * sound but still keeps music state, volumes and effect ids; the other logs its calls. The slot is
 * shared by the whole process, so a test that fills it must empty it again.
 */
#include "engine/SoundEngine.h"

#include <gtest/gtest.h>

using eng::RecordingSoundEngine;
using eng::SoundEngine;

TEST(SoundEngine, SharedIsSilentUntilAnotherIsInstalled) {
    // Installing null selects the silent engine, so the test starts from a known state whatever
    // ran before.
    SoundEngine::install(nullptr);
    SoundEngine& s = SoundEngine::shared();
    EXPECT_NE(dynamic_cast<eng::SilentSoundEngine*>(&s), nullptr);
    EXPECT_EQ(dynamic_cast<RecordingSoundEngine*>(&s), nullptr);

    // The unique_ptr takes ownership; this raw pointer is kept just to compare addresses while the
    // recorder is installed.
    auto* rec = new RecordingSoundEngine();
    SoundEngine::install(std::unique_ptr<SoundEngine>(rec));
    EXPECT_EQ(&SoundEngine::shared(), rec);
    SoundEngine::install(nullptr);
}

TEST(SoundEngine, SilentEngineKeepsMusicStateVolumesAndIds) {
    eng::SilentSoundEngine s;
    EXPECT_FALSE(s.isBackgroundMusicPlaying());
    s.playBackgroundMusic("m.mp3", true);
    EXPECT_TRUE(s.isBackgroundMusicPlaying());
    s.pauseBackgroundMusic();
    EXPECT_FALSE(s.isBackgroundMusicPlaying());
    s.resumeBackgroundMusic();
    EXPECT_TRUE(s.isBackgroundMusicPlaying());
    s.stopBackgroundMusic();
    EXPECT_FALSE(s.isBackgroundMusicPlaying());

    s.setBackgroundMusicVolume(0.25f);
    s.setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(s.getBackgroundMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(s.getEffectsVolume(), 0.5f);

    // The declarators are evaluated left to right, so a is the earlier id and b must be larger,
    // even for the same file.
    unsigned a = s.playEffect("a.wav", false), b = s.playEffect("a.wav", false);
    EXPECT_NE(a, 0u);
    EXPECT_GT(b, a);
}

TEST(SoundEngine, RecordingEngineRecordsEveryCallInOrder) {
    RecordingSoundEngine r;
    r.preloadEffect("SFX/a.m4a");
    unsigned id = r.playEffect("SFX/a.m4a", false);
    r.stopEffect(id);
    r.playBackgroundMusic("SFX/music.m4a", true);
    r.pauseAllEffects();
    r.resumeAllEffects();
    r.stopAllEffects();
    r.unloadEffect("SFX/a.m4a");
    r.stopBackgroundMusic();

    std::vector<std::string> ops;
    for (const auto& c : r.calls)
        ops.push_back(c.op);
    EXPECT_EQ(ops, (std::vector<std::string>{"preloadEffect", "playEffect", "stopEffect",
                                             "playBackgroundMusic", "pauseAllEffects", "resumeAllEffects",
                                             "stopAllEffects", "unloadEffect", "stopBackgroundMusic"}));
    // Index 1 is the play and index 2 the stop, so both entries must carry the id that playEffect
    // returned.
    EXPECT_EQ(r.calls[1].id, id);
    EXPECT_EQ(r.calls[2].id, id);
    EXPECT_EQ(r.files("playEffect"), std::vector<std::string>{"SFX/a.m4a"});
    EXPECT_FALSE(r.isBackgroundMusicPlaying());
    r.clear();
    EXPECT_TRUE(r.calls.empty());
}
