// The desktop sound engine on SDL2_mixer: effects decoded whole and played on mixer channels,
// each play with its own id; background music streamed and looped. The game names its sounds
// ".m4a"; the shipped files may be Ogg Vorbis, WAV or MP3 of the same base name (see
// SoundEngine::soundFileCandidates). Installed by the desktop host; headless runs keep the
// silent engine.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/SoundEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class SdlSoundEngine : public SoundEngine {
  public:
    // Opens the audio device (SDL audio + mixer); nullptr when there is none.
    static std::unique_ptr<SdlSoundEngine> open();
    ~SdlSoundEngine() override;

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    // False while paused or stopped, and once a non-looping tune has ended.
    bool isBackgroundMusicPlaying() override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() override { return musicVolume_; }

    void preloadEffect(const std::string& file) override;
    // 0 when the file cannot be found or decoded, or no channel is free.
    unsigned int playEffect(const std::string& file, bool loop = false) override;
    // Stops the effect only while its channel still plays that id.
    void stopEffect(unsigned int id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void unloadEffect(const std::string& file) override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() override { return effectsVolume_; }

    // Whether the effect with this id is still sounding (tests).
    bool isEffectPlaying(unsigned int id) const;

  private:
    SdlSoundEngine() = default;
    Mix_Chunk* chunk(const std::string& file);
    Mix_Music* music(const std::string& file);

    std::map<std::string, Mix_Chunk*> chunks_; // by the name the game asked for
    std::map<std::string, Mix_Music*> musics_;
    std::vector<unsigned int> channelIds_; // id last played on each channel
    unsigned int lastId_ = 0;
    float musicVolume_ = 1.f, effectsVolume_ = 1.f;
    bool musicPaused_ = false;
};

} // namespace eng
