/*
 * Holds the one sound engine the program uses, finds the file a sound name stands for, and logs
 * calls in the recording engine. shared() hands out what slot() holds, making a silent engine when
 * it is empty, and install() swaps it. The recording methods for background music playback, and
 * playEffect(), also run the silent version, so its music flags and ids stay right while the log
 * grows.
 */
#include "engine/SoundEngine.h"

#include "engine/FileUtils.h"

namespace eng {

namespace {
std::unique_ptr<SoundEngine>& slot() {
    static std::unique_ptr<SoundEngine> engine;
    return engine;
}
} // namespace

SoundEngine& SoundEngine::shared() {
    auto& s = slot();
    if (!s) s.reset(new SilentSoundEngine());
    return *s;
}

// The engine installed before is destroyed here, so a reference kept from shared() must not be
// used afterwards. Installing null empties the slot, and the next shared() makes a silent engine.
void SoundEngine::install(std::unique_ptr<SoundEngine> engine) {
    slot() = std::move(engine);
}

std::vector<std::string> SoundEngine::soundFileCandidates(const std::string& name) {
    std::vector<std::string> out{name};
    if (name.empty()) return out;
    size_t slash = name.find_last_of('/');
    size_t dot = name.find_last_of('.');
    // A dot counts only after the last slash: "SFX/x.m4a" gives the base "SFX/x", while
    // "v1.2/theme" stays whole.
    std::string base = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                           ? name.substr(0, dot)
                           : name;
    for (const char* ext : {".ogg", ".wav", ".mp3"}) {
        std::string c = base + ext;
        // Keeps the name from being tried twice: "a.ogg" yields a.ogg, a.wav, a.mp3.
        if (c != name) out.push_back(c);
    }
    return out;
}

std::string SoundEngine::resolveSoundFile(const std::string& name) {
    if (name.empty()) return "";
    const FileUtils& fu = FileUtils::instance();
    for (const std::string& c : soundFileCandidates(name))
        if (fu.exists(c)) return fu.fullPath(c);
    return "";
}

void SilentSoundEngine::playBackgroundMusic(const std::string&, bool) {
    playing_ = true;
    // A new track clears an earlier pause, or isBackgroundMusicPlaying() would still answer false.
    paused_ = false;
}

std::vector<std::string> RecordingSoundEngine::files(const std::string& op) const {
    std::vector<std::string> out;
    for (const Call& c : calls)
        if (c.op == op) out.push_back(c.file);
    return out;
}

void RecordingSoundEngine::preloadBackgroundMusic(const std::string& f) {
    calls.push_back({"preloadBackgroundMusic", f, 0});
}
void RecordingSoundEngine::playBackgroundMusic(const std::string& f, bool loop) {
    SilentSoundEngine::playBackgroundMusic(f, loop);
    calls.push_back({"playBackgroundMusic", f, 0});
}
void RecordingSoundEngine::stopBackgroundMusic() {
    SilentSoundEngine::stopBackgroundMusic();
    calls.push_back({"stopBackgroundMusic", "", 0});
}
void RecordingSoundEngine::pauseBackgroundMusic() {
    SilentSoundEngine::pauseBackgroundMusic();
    calls.push_back({"pauseBackgroundMusic", "", 0});
}
void RecordingSoundEngine::resumeBackgroundMusic() {
    SilentSoundEngine::resumeBackgroundMusic();
    calls.push_back({"resumeBackgroundMusic", "", 0});
}
void RecordingSoundEngine::preloadEffect(const std::string& f) {
    calls.push_back({"preloadEffect", f, 0});
}
unsigned int RecordingSoundEngine::playEffect(const std::string& f, bool loop) {
    // The id is drawn first so that the record holds the number the caller gets.
    unsigned int id = SilentSoundEngine::playEffect(f, loop);
    calls.push_back({"playEffect", f, id});
    return id;
}
void RecordingSoundEngine::stopEffect(unsigned int id) {
    calls.push_back({"stopEffect", "", id});
}
void RecordingSoundEngine::stopAllEffects() {
    calls.push_back({"stopAllEffects", "", 0});
}
void RecordingSoundEngine::pauseAllEffects() {
    calls.push_back({"pauseAllEffects", "", 0});
}
void RecordingSoundEngine::resumeAllEffects() {
    calls.push_back({"resumeAllEffects", "", 0});
}
void RecordingSoundEngine::unloadEffect(const std::string& f) {
    calls.push_back({"unloadEffect", f, 0});
}

} // namespace eng
