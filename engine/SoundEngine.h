// The sound engine seen by the game: background music and effects with ids. The desktop uses
// the SDL2_mixer backend; headless runs use the silent one; tests use the recording one.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace eng {

class SoundEngine {
  public:
    virtual ~SoundEngine() = default;

    // Background music.
    virtual void preloadBackgroundMusic(const std::string& file) = 0;
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() = 0;

    // Effects. play returns an id (0 when nothing could be played).
    virtual void preloadEffect(const std::string& file) = 0;
    virtual unsigned int playEffect(const std::string& file, bool loop = false) = 0;
    virtual void stopEffect(unsigned int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void unloadEffect(const std::string& file) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() = 0;

    // The engine in use (silent until a backend installs another). Never null.
    static SoundEngine& shared();
    static void install(std::unique_ptr<SoundEngine> engine);

    // Names to try for a sound, in order: the name itself, then the same base name with .ogg,
    // .wav and .mp3 (the extension is what follows the last dot of the file name).
    static std::vector<std::string> soundFileCandidates(const std::string& name);
    // Full path of the first candidate that exists (through FileUtils); "" when none does.
    static std::string resolveSoundFile(const std::string& name);
};

// Plays nothing, keeps volumes and the music-playing flag, hands out increasing ids.
class SilentSoundEngine : public SoundEngine {
  public:
    void preloadBackgroundMusic(const std::string&) override {}
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override { playing_ = false; }
    void pauseBackgroundMusic() override { paused_ = true; }
    void resumeBackgroundMusic() override { paused_ = false; }
    bool isBackgroundMusicPlaying() override { return playing_ && !paused_; }
    void setBackgroundMusicVolume(float v) override { musicVolume_ = v; }
    float getBackgroundMusicVolume() override { return musicVolume_; }
    void preloadEffect(const std::string&) override {}
    unsigned int playEffect(const std::string&, bool) override { return ++lastId_; }
    void stopEffect(unsigned int) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void unloadEffect(const std::string&) override {}
    void setEffectsVolume(float v) override { effectsVolume_ = v; }
    float getEffectsVolume() override { return effectsVolume_; }

  protected:
    bool playing_ = false;
    bool paused_ = false;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    unsigned int lastId_ = 0;
};

// Records every call as one text line ("playEffect SFX/x.m4a -> 3") for tests to inspect.
class RecordingSoundEngine : public SilentSoundEngine {
  public:
    struct Call {
        std::string op;   // the operation's name, e.g. "playEffect"
        std::string file; // the file, when the operation takes one
        unsigned int id = 0;
    };
    std::vector<Call> calls;
    // Files of the calls with this operation, in order.
    std::vector<std::string> files(const std::string& op) const;
    void clear() { calls.clear(); }

    void preloadBackgroundMusic(const std::string& f) override;
    void playBackgroundMusic(const std::string& f, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void preloadEffect(const std::string& f) override;
    unsigned int playEffect(const std::string& f, bool loop) override;
    void stopEffect(unsigned int id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void unloadEffect(const std::string& f) override;
};

} // namespace eng
