/*
 * Checks how the sound engine finds files, hands out ids for effects and tracks the state of the
 * music. Each test gets a scratch folder as the resource root and fills it with a generated tone
 * or with files that merely exist. The lookup test uses static functions and needs no audio
 * device; the other two open an engine and are skipped when there is none. State is read straight
 * after each call, so looped sounds are used where one must still be playing.
 */
#include "engine/sdl/SdlSoundEngine.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/FileUtils.h"

using eng::SdlSoundEngine;

namespace {

// A one-second mono 16-bit WAV of a quiet tone.
void writeWav(const std::string& path) {
    // As many samples as the rate has in a second.
    const uint32_t rate = 22050, n = rate;
    std::vector<int16_t> samples(n);
    // A square wave: the sign changes after 25 samples, so a period is 50 samples and the tone is
    // 22050 / 50 = 441 Hz.
    for (uint32_t i = 0; i < n; ++i)
        samples[i] = int16_t((i / 25) % 2 ? 2000 : -2000);
    // Writes the bytes as they lie in memory. WAV numbers are little-endian, so the header is
    // right on a little-endian machine.
    auto u32 = [](std::ofstream& f, uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& f, uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream f(path, std::ios::binary);
    f.write("RIFF", 4);
    // The size of what follows this field: 36 bytes of header and two per sample, 44136 here.
    u32(f, 36 + n * 2);
    f.write("WAVEfmt ", 8);
    // Length of the format block, whose fields follow in fixed order: PCM, one channel, samples
    // per second, bytes per second, bytes per sample frame, bits per sample.
    u32(f, 16);
    u16(f, 1);
    u16(f, 1);
    u32(f, rate);
    u32(f, rate * 2);
    u16(f, 2);
    u16(f, 16);
    f.write("data", 4);
    u32(f, n * 2);
    f.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(n * 2));
}

// Points the shared FileUtils at a fresh folder for one test and puts the old root back
// afterwards.
class SdlSoundEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/noctelle-sound-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "";
        ASSERT_FALSE(dir.empty());
        // Read before the root is changed, or TearDown would restore the scratch folder.
        savedRoot = eng::FileUtils::instance().resourceRoot();
        eng::FileUtils::instance().setResourceRoot(dir);
        ASSERT_EQ(std::system(("mkdir -p '" + dir + "/SFX'").c_str()), 0);
    }
    void TearDown() override {
        eng::FileUtils::instance().setResourceRoot(savedRoot);
        // A folder that cannot be removed does not fail the test.
        if (std::system(("rm -rf '" + dir + "'").c_str()) != 0) {
        }
    }
    // Creates a file that can be found but holds no sound that could be decoded.
    void touch(const std::string& name) { std::ofstream(dir + "/" + name) << "x"; }
    std::string dir, savedRoot;
};

TEST_F(SdlSoundEngineTest, LooksForTheSameBaseNameInOggThenWavThenMp3) {
    EXPECT_EQ(SdlSoundEngine::soundFileCandidates("SFX/a.m4a"),
              (std::vector<std::string>{"SFX/a.m4a", "SFX/a.ogg", "SFX/a.wav", "SFX/a.mp3"}));
    // The asked extension is not listed a second time.
    EXPECT_EQ(SdlSoundEngine::soundFileCandidates("SFX/a.ogg"),
              (std::vector<std::string>{"SFX/a.ogg", "SFX/a.wav", "SFX/a.mp3"}));
    // A dot in a folder name is not an extension.
    EXPECT_EQ(SdlSoundEngine::soundFileCandidates("v1.2/beep")[1], "v1.2/beep.ogg");

    EXPECT_EQ(SdlSoundEngine::resolveSoundFile("SFX/a.m4a"), "");
    // Files appear from the last choice to the first, so the answer has to change at every step; a
    // remembered earlier result would fail.
    touch("SFX/a.mp3");
    EXPECT_EQ(SdlSoundEngine::resolveSoundFile("SFX/a.m4a"), dir + "/SFX/a.mp3");
    touch("SFX/a.wav");
    EXPECT_EQ(SdlSoundEngine::resolveSoundFile("SFX/a.m4a"), dir + "/SFX/a.wav");
    touch("SFX/a.ogg");
    EXPECT_EQ(SdlSoundEngine::resolveSoundFile("SFX/a.m4a"), dir + "/SFX/a.ogg");
    touch("SFX/a.m4a");
    EXPECT_EQ(SdlSoundEngine::resolveSoundFile("SFX/a.m4a"), dir + "/SFX/a.m4a") << "the asked name first";
}

TEST_F(SdlSoundEngineTest, EffectsGetTheirOwnIdsAndStopOneByOne) {
    writeWav(dir + "/SFX/tone.wav");
    touch("SFX/tone.m4a"); // present but undecodable, as the game's names may be here
    auto engine = SdlSoundEngine::open();
    if (!engine) GTEST_SKIP() << "no audio device, not even SDL's dummy one";

    // Id 0 means that nothing was started.
    EXPECT_EQ(engine->playEffect("SFX/missing.m4a", false), 0u);
    // The m4a exists but cannot be decoded, so the engine has to go on to tone.wav. Looping keeps
    // the one-second tone from ending before the checks.
    unsigned a = engine->playEffect("SFX/tone.m4a", true);
    unsigned b = engine->playEffect("SFX/tone.m4a", true);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(engine->isEffectPlaying(a));
    engine->stopEffect(a);
    EXPECT_FALSE(engine->isEffectPlaying(a));
    EXPECT_TRUE(engine->isEffectPlaying(b)) << "stopping one id leaves the others";
    engine->stopEffect(a); // twice: nothing else stops
    EXPECT_TRUE(engine->isEffectPlaying(b));

    engine->unloadEffect("SFX/tone.m4a");
    EXPECT_FALSE(engine->isEffectPlaying(b)) << "unloading stops what still plays it";
    unsigned c = engine->playEffect("SFX/tone.m4a", true);
    // A new sound must not get an old id, or a caller still holding b would stop the wrong one.
    EXPECT_GT(c, b) << "ids keep growing after an unload";
    engine->stopAllEffects();
    EXPECT_FALSE(engine->isEffectPlaying(c));

    // Values above 1 are cut to 1.
    engine->setEffectsVolume(2.f);
    EXPECT_FLOAT_EQ(engine->getEffectsVolume(), 1.f);
}

TEST_F(SdlSoundEngineTest, MusicPlaysLoopedPausesAndStops) {
    writeWav(dir + "/SFX/music.wav");
    auto engine = SdlSoundEngine::open();
    if (!engine) GTEST_SKIP() << "no audio device, not even SDL's dummy one";
    // A missing file leaves the music silent.
    engine->playBackgroundMusic("SFX/nothing.m4a", true);
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    engine->playBackgroundMusic("SFX/music.m4a", true);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    engine->pauseBackgroundMusic();
    // Paused music counts as not playing, although resume can still bring it back.
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    engine->resumeBackgroundMusic();
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    engine->stopBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    engine->resumeBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying()) << "resume does not restart stopped music";
}

} // namespace
