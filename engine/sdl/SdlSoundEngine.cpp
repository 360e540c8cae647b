/*
 * Plays effects and music through SDL_mixer, loading each sound on first use and keeping it under
 * the name that was asked for. Effects run on a fixed set of mixer channels, and channelIds_
 * records which play id last started on each, so a caller's id can be traced back to a channel.
 * Music has a single slot, with a pause flag kept beside the mixer's own state. Both volumes are
 * stored here as 0 to 1 and converted when handed to the mixer.
 */
#include "engine/sdl/SdlSoundEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>

#include "engine/FileUtils.h"

namespace eng {

namespace {
// Sets both the mixer's channel count and the length of channelIds_, which is indexed by channel
// number; the two must agree.
constexpr int kChannels = 32;

int mixVolume(float v) {
    // Adding 0.5 rounds to the nearest step. With a maximum of 128, 0.7 gives 89.6 + 0.5 = 90.1,
    // so 90 rather than 89.
    return int(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f);
}

// Each missing name is reported once, so a scene that plays it every frame does not flood stderr.
void reportMissing(const std::string& name) {
    static auto* seen = new std::vector<std::string>;
    if (std::find(seen->begin(), seen->end(), name) != seen->end()) return;
    seen->push_back(name);
    std::fprintf(stderr, "sound: no file for %s\n", name.c_str());
}
} // namespace

std::unique_ptr<SdlSoundEngine> SdlSoundEngine::open() {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::fprintf(stderr, "sound: no audio device (%s)\n", Mix_GetError());
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<SdlSoundEngine> e(new SdlSoundEngine);
    e->channelIds_.assign(kChannels, 0);
    return e;
}

SdlSoundEngine::~SdlSoundEngine() {
    // Playback stops before the chunks and music are freed, and they are freed while the mixer is
    // still open.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& c : chunks_)
        Mix_FreeChunk(c.second);
    for (auto& m : musics_)
        Mix_FreeMusic(m.second);
    Mix_CloseAudio();
    Mix_Quit();
}

Mix_Chunk* SdlSoundEngine::chunk(const std::string& file) {
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second;
    // The asked name may exist but be undecodable (an .m4a): try every candidate that exists.
    const FileUtils& fu = FileUtils::instance();
    for (const std::string& c : soundFileCandidates(file)) {
        if (!fu.exists(c)) continue;
        if (Mix_Chunk* ch = Mix_LoadWAV(fu.fullPath(c).c_str())) {
            // Stored under the asked name, not the candidate that loaded, so the next request
            // skips the search. Failures are not stored: each later call tries the files again.
            chunks_[file] = ch;
            return ch;
        }
    }
    reportMissing(file);
    return nullptr;
}

Mix_Music* SdlSoundEngine::music(const std::string& file) {
    auto it = musics_.find(file);
    if (it != musics_.end()) return it->second;
    const FileUtils& fu = FileUtils::instance();
    for (const std::string& c : soundFileCandidates(file)) {
        if (!fu.exists(c)) continue;
        if (Mix_Music* m = Mix_LoadMUS(fu.fullPath(c).c_str())) {
            musics_[file] = m;
            return m;
        }
    }
    reportMissing(file);
    return nullptr;
}

void SdlSoundEngine::preloadBackgroundMusic(const std::string& file) {
    music(file);
}

void SdlSoundEngine::playBackgroundMusic(const std::string& file, bool loop) {
    Mix_Music* m = music(file);
    if (!m) return;
    Mix_HaltMusic();
    Mix_VolumeMusic(mixVolume(musicVolume_));
    // Mix_PlayMusic counts plays, so 1 means once, while Mix_PlayChannel in playEffect() counts
    // repeats and uses 0 for the same. The pause flag is cleared only if the tune starts.
    if (Mix_PlayMusic(m, loop ? -1 : 1) == 0) musicPaused_ = false;
}

void SdlSoundEngine::stopBackgroundMusic() {
    Mix_HaltMusic();
    musicPaused_ = false;
}

void SdlSoundEngine::pauseBackgroundMusic() {
    // With no tune active the flag stays unset.
    if (!Mix_PlayingMusic()) return;
    Mix_PauseMusic();
    musicPaused_ = true;
}

void SdlSoundEngine::resumeBackgroundMusic() {
    Mix_ResumeMusic();
    musicPaused_ = false;
}

bool SdlSoundEngine::isBackgroundMusicPlaying() {
    // The mixer counts paused music as playing, hence the extra checks.
    return Mix_PlayingMusic() && !musicPaused_ && !Mix_PausedMusic();
}

void SdlSoundEngine::setBackgroundMusicVolume(float v) {
    // Clamped before it is stored, so the getter returns the value in use and the next tune starts
    // with it.
    musicVolume_ = std::clamp(v, 0.f, 1.f);
    Mix_VolumeMusic(mixVolume(musicVolume_));
}

void SdlSoundEngine::preloadEffect(const std::string& file) {
    chunk(file);
}

unsigned int SdlSoundEngine::playEffect(const std::string& file, bool loop) {
    Mix_Chunk* c = chunk(file);
    if (!c) return 0;
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 || ch >= int(channelIds_.size())) return 0;
    // Set on every play, because volume belongs to the channel and not to the sound.
    Mix_Volume(ch, mixVolume(effectsVolume_));
    // After the largest unsigned value the counter wraps to 0 and is moved on to 1.
    if (++lastId_ == 0) ++lastId_; // 0 means "nothing played"
    channelIds_[size_t(ch)] = lastId_;
    return lastId_;
}

bool SdlSoundEngine::isEffectPlaying(unsigned int id) const {
    if (id == 0) return false;
    // An id stays in its slot after the effect ends, until the channel is reused, so finding it is
    // not enough and the mixer is asked too.
    for (size_t ch = 0; ch < channelIds_.size(); ++ch)
        if (channelIds_[ch] == id) return Mix_Playing(int(ch)) != 0;
    return false;
}

void SdlSoundEngine::stopEffect(unsigned int id) {
    if (id == 0) return;
    for (size_t ch = 0; ch < channelIds_.size(); ++ch) {
        if (channelIds_[ch] != id) continue;
        // The channel may have been reused by a later effect: only the asked id is stopped.
        Mix_HaltChannel(int(ch));
        channelIds_[ch] = 0;
    }
}

void SdlSoundEngine::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), 0u);
}

void SdlSoundEngine::pauseAllEffects() {
    Mix_Pause(-1);
}
void SdlSoundEngine::resumeAllEffects() {
    Mix_Resume(-1);
}

void SdlSoundEngine::unloadEffect(const std::string& file) {
    auto it = chunks_.find(file);
    if (it == chunks_.end()) return;
    for (size_t ch = 0; ch < channelIds_.size(); ++ch) {
        // Mix_GetChunk can still return the last chunk of a channel that has finished, so
        // Mix_Playing is checked as well.
        if (Mix_GetChunk(int(ch)) == it->second && Mix_Playing(int(ch))) {
            Mix_HaltChannel(int(ch));
            channelIds_[ch] = 0;
        }
    }
    // Freed only once no channel is playing it; the map entry goes next, so a later play loads the
    // file again.
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

void SdlSoundEngine::setEffectsVolume(float v) {
    effectsVolume_ = std::clamp(v, 0.f, 1.f);
    // Channel -1 means all of them, so effects already sounding change too.
    Mix_Volume(-1, mixVolume(effectsVolume_));
}

} // namespace eng
