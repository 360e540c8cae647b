// Decoding pictures on other threads: a screen's pictures during the loading scene's tick, on
// every core, and pictures a screen shows only later (first use) in the background. The loading
// scene names the pictures the next screen will show (what the same screen loaded the last time
// it was built, and what its files say) as soon as it is on stage; worker threads decode them
// while its tick runs, and when the tick ends the main thread puts them in the texture cache and
// builds the screen, which finds them there.
// The workers only read files and decode them into pixels of their own, kept in their job; every
// texture, cache and reference count is made and changed on the main thread, which takes the
// pixels out of the job (the texture cache asks the jobs before it decodes a picture itself).
#pragma once
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Thread;

namespace eng {

class Scene;

// Pictures (full paths) decoded on up to `workers` threads (0: one per core) from the moment the
// job is made; the main thread takes them one by one or all into the texture cache.
class DecodeJob {
  public:
    DecodeJob(const std::vector<std::string>& fullPaths, unsigned workers);
    // Waits for the pictures under way and frees every one nobody took.
    ~DecodeJob();
    DecodeJob(const DecodeJob&) = delete;
    DecodeJob& operator=(const DecodeJob&) = delete;

    // Whether `fullPath` is one of the job's pictures and not taken yet; and whether it is
    // decoded, waiting to be taken.
    bool has(const std::string& fullPath) const;
    bool decoded(const std::string& fullPath) const;
    // Its pixels, owned by the caller from now on: waits while a worker decodes it, decodes it
    // here when no worker has started it. nullptr when it is not the job's, or is broken.
    SDL_Surface* take(const std::string& fullPath);
    // Decodes here what no worker has started, waits for the rest, and adds every picture not
    // taken to the texture cache (main thread); returns how many were added.
    size_t finishIntoCache();
    // Decodes here what no worker has started and waits for the rest; the pixels stay in the job.
    void completeDecoding();
    size_t size() const { return items_.size(); }

  private:
    enum State { Waiting, Decoding, Done, Taken };
    struct Item {
        std::string path;
        SDL_Surface* pixels = nullptr;
        State state = Waiting;
    };
    static int work(void* job);
    // Claims one waiting picture and decodes it; false when none is left or the job stops.
    bool decodeNext();
    void waitForWorkers();

    mutable std::mutex mutex_;
    std::condition_variable done_;
    std::vector<Item> items_; // fixed once made: only the states and pixels change
    std::map<std::string, size_t> index_;
    bool stopping_ = false;
    std::vector<SDL_Thread*> threads_;
};

// Decodes the pictures (names below the resource root or full paths) that are not in the
// texture cache yet, on up to `workers` threads (0: one per core, the calling thread one of
// them), and adds them to the cache. Returns how many were added; a missing or broken picture is
// left out, as addImage does.
size_t preloadPictures(const std::vector<std::string>& names, unsigned workers = 0);

// Pictures a screen shows only after its first frames (a burst at the end of a level): decoded
// on one thread in the background; their first use takes the pixels instead of decoding them.
// What was not used by the next screen change is dropped with dropPrefetched.
void prefetchPictures(const std::vector<std::string>& names);
// Ends every background job: what they decoded and nobody used is freed (main thread).
void dropPrefetched();
// The pixels of `fullPath` if a live job (a screen's or a prefetch) has it, waiting for its
// decode; nullptr when no job has it. Used by the texture cache before it decodes a picture.
SDL_Surface* takeDecodedAhead(const std::string& fullPath);
// Whether a live job has `fullPath` (a name below the resource root or a full path) not taken
// yet, and whether it has decoded it already.
bool decodingAhead(const std::string& name);
bool decodedAhead(const std::string& name);
// Lets every live job finish its decoding now, the calling thread helping: what the time between
// two frames does on a device, for a benchmark that steps its frames back to back.
void completeDecodingAhead();

class ScreenPictures {
  public:
    static ScreenPictures& instance();
    // Starts decoding, in the background, `expected`, what the screen of `key` showed at its
    // last build and what screens of the same kind (`kind`: every level shares its buttons and
    // panels) showed beyond what they expected. A job started for another key is dropped.
    void start(const std::string& key, const std::string& kind, const std::vector<std::string>& expected);
    // Finishes the job started for `key` (or makes one now), puts its pictures in the texture
    // cache, then builds the screen with `build` and remembers what it showed.
    Scene* build(const std::string& key, const std::string& kind, const std::vector<std::string>& expected,
                 const std::function<Scene*()>& build);
    // What the last build of `key` loaded (full paths), empty for a screen not built yet.
    const std::vector<std::string>& lastLoaded(const std::string& key) const;
    // Forgets every screen and drops a job under way.
    void forgetAll();

  private:
    ScreenPictures() = default;
    std::vector<std::string> namesFor(const std::string& key, const std::string& kind,
                                      const std::vector<std::string>& expected) const;
    std::map<std::string, std::vector<std::string>> seen_;
    std::unique_ptr<DecodeJob> job_;
    std::string jobKey_;
    std::vector<std::string> jobNames_;
};

} // namespace eng
