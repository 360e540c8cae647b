/*
 * Splits picture loading into decoding, which several threads share, and storing in the texture
 * cache, which finishIntoCache does once the workers have ended. A picture goes from Waiting
 * through Decoding to Taken, resting at Done when decodeNext decoded it. toDecode filters the
 * wanted names, then the job's threads, and the caller when it helps, claim pictures one at a
 * time. Living jobs are listed in liveJobs, where the lookups for pictures decoded ahead find
 * them. Around a screen change, start comes first and build follows with the same key; what build
 * remembers feeds the next start.
 */
#include "engine/PicturePreload.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <thread>

#include <SDL_thread.h>

#include "engine/FileUtils.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace eng {

namespace {

// Every job alive, for the texture cache's first uses (made and ended on the main thread). Never
// freed: jobs held by other statics end after it at exit.
std::vector<DecodeJob*>& liveJobs() {
    static auto* jobs = new std::vector<DecodeJob*>;
    return *jobs;
}

std::vector<std::unique_ptr<DecodeJob>>& prefetchJobs() {
    static std::vector<std::unique_ptr<DecodeJob>> jobs;
    return jobs;
}

unsigned cores() {
    return std::max(1u, std::thread::hardware_concurrency());
}

// Full paths of `names`, each once, leaving out what the texture cache or a live job has; the
// biggest files first, so that no large picture is left to start last on its own.
std::vector<std::string> toDecode(const std::vector<std::string>& names) {
    TextureCache& cache = TextureCache::instance();
    std::vector<std::pair<long long, std::string>> bySize;
    std::set<std::string> seen;
    for (const std::string& n : names) {
        if (n.empty()) continue;
        std::string full = FileUtils::instance().fullPath(n);
        if (!seen.insert(full).second || cache.textureForKey(full)) continue;
        bool pending = false;
        for (DecodeJob* j : liveJobs())
            pending = pending || j->has(full);
        if (pending) continue;
        struct stat st;
        // A file that stat cannot examine counts as size 0 and sorts towards the end. std::move is
        // only a cast here: the string is moved inside emplace_back, after stat has read it.
        bySize.emplace_back(::stat(full.c_str(), &st) == 0 ? (long long)st.st_size : 0, std::move(full));
    }
    std::stable_sort(bySize.begin(), bySize.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> out;
    for (auto& p : bySize)
        out.push_back(std::move(p.second));
    return out;
}

} // namespace

DecodeJob::DecodeJob(const std::vector<std::string>& fullPaths, unsigned workers) {
    // The list is complete before any worker starts, so index_ and the paths can be read without
    // the lock, and pointers to items stay valid.
    for (const std::string& p : fullPaths) {
        if (index_.count(p)) continue;
        index_[p] = items_.size();
        items_.push_back(Item{p});
    }
    liveJobs().push_back(this);
    if (items_.empty()) return;
    Texture::prepareDecoding();
    workers = std::min<unsigned>(workers, unsigned(items_.size()));
    // SDL's own threads: SDL keeps an error message per thread (a broken picture sets one), and
    // frees it when one of its threads ends.
    for (unsigned w = 0; w < workers; ++w)
        if (SDL_Thread* t = SDL_CreateThread(work, "picture decoding", this)) threads_.push_back(t);
}

DecodeJob::~DecodeJob() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    // Workers still write into items_, so they must end before the surfaces are freed; stopping_
    // lets each finish only the picture it has in hand.
    waitForWorkers();
    for (Item& i : items_)
        if (i.pixels) SDL_FreeSurface(i.pixels);
    auto& live = liveJobs();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

int DecodeJob::work(void* job) {
    auto* j = static_cast<DecodeJob*>(job);
    while (j->decodeNext()) {
    }
    return 0;
}

// Claiming happens under the lock and decoding outside it, so several threads decode at once while
// the Decoding state keeps them off each other's pictures.
bool DecodeJob::decodeNext() {
    Item* item = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return false;
        for (Item& i : items_)
            if (i.state == Waiting) {
                item = &i;
                break;
            }
        if (!item) return false;
        item->state = Decoding;
    }
    SDL_Surface* pixels = Texture::decodeFile(item->path);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        item->pixels = pixels;
        // Set even when decoding gave nullptr; otherwise a take waiting for a broken picture would
        // never wake.
        item->state = Done;
    }
    done_.notify_all();
    return true;
}

void DecodeJob::waitForWorkers() {
    for (SDL_Thread* t : threads_)
        SDL_WaitThread(t, nullptr);
    threads_.clear();
}

bool DecodeJob::has(const std::string& fullPath) const {
    auto it = index_.find(fullPath);
    if (it == index_.end()) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return items_[it->second].state != Taken;
}

bool DecodeJob::decoded(const std::string& fullPath) const {
    auto it = index_.find(fullPath);
    if (it == index_.end()) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    return items_[it->second].state == Done;
}

SDL_Surface* DecodeJob::take(const std::string& fullPath) {
    auto it = index_.find(fullPath);
    if (it == index_.end()) return nullptr;
    Item& item = items_[it->second];
    std::unique_lock<std::mutex> lock(mutex_);
    if (item.state == Taken) return nullptr;
    if (item.state == Waiting) {
        // No worker has come to it yet: decoded here, at once.
        item.state = Decoding;
        // Unlocked while decoding, so the workers can go on claiming and finishing other pictures.
        lock.unlock();
        SDL_Surface* pixels = Texture::decodeFile(item.path);
        lock.lock();
        item.state = Taken;
        return pixels;
    }
    done_.wait(lock, [&] { return item.state == Done; });
    item.state = Taken;
    SDL_Surface* pixels = item.pixels;
    item.pixels = nullptr;
    return pixels;
}

// Having nothing left to claim is not enough: a worker may still be busy with a picture, so this
// also waits until none is Decoding.
void DecodeJob::completeDecoding() {
    while (decodeNext()) {
    }
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] {
        for (const Item& i : items_)
            if (i.state == Decoding) return false;
        return true;
    });
}

size_t DecodeJob::finishIntoCache() {
    while (decodeNext()) {
    }
    waitForWorkers();
    TextureCache& cache = TextureCache::instance();
    size_t added = 0;
    for (Item& i : items_) {
        if (i.state != Done) continue;
        // Marked first, so has() no longer offers the picture while the cache takes it in.
        i.state = Taken;
        if (i.pixels && cache.addDecoded(i.path, i.pixels)) ++added;
        i.pixels = nullptr;
    }
    return added;
}

size_t preloadPictures(const std::vector<std::string>& names, unsigned workers) {
    if (workers == 0) workers = cores();
    // The calling thread decodes too.
    DecodeJob job(toDecode(names), workers - 1);
    return job.finishIntoCache();
}

void prefetchPictures(const std::vector<std::string>& names) {
    std::vector<std::string> todo = toDecode(names);
    if (!todo.empty()) prefetchJobs().push_back(std::make_unique<DecodeJob>(todo, 1u));
}

void dropPrefetched() {
    prefetchJobs().clear();
}

SDL_Surface* takeDecodedAhead(const std::string& fullPath) {
    for (DecodeJob* j : liveJobs())
        if (j->has(fullPath)) return j->take(fullPath);
    return nullptr;
}

void completeDecodingAhead() {
    for (DecodeJob* j : liveJobs())
        j->completeDecoding();
}

bool decodingAhead(const std::string& name) {
    const std::string full = FileUtils::instance().fullPath(name);
    for (DecodeJob* j : liveJobs())
        if (j->has(full)) return true;
    return false;
}

bool decodedAhead(const std::string& name) {
    const std::string full = FileUtils::instance().fullPath(name);
    for (DecodeJob* j : liveJobs())
        if (j->decoded(full)) return true;
    return false;
}

ScreenPictures& ScreenPictures::instance() {
    static ScreenPictures s;
    return s;
}

const std::vector<std::string>& ScreenPictures::lastLoaded(const std::string& key) const {
    static const std::vector<std::string> none;
    auto it = seen_.find(key);
    return it == seen_.end() ? none : it->second;
}

void ScreenPictures::forgetAll() {
    job_.reset();
    jobKey_.clear();
    jobNames_.clear();
    seen_.clear();
}

std::vector<std::string> ScreenPictures::namesFor(const std::string& key, const std::string& kind,
                                                  const std::vector<std::string>& expected) const {
    // Names may repeat, as they do when key equals kind; toDecode keeps each once.
    std::vector<std::string> names = expected;
    for (const std::string* k : {&key, &kind}) {
        const std::vector<std::string>& last = lastLoaded(*k);
        names.insert(names.end(), last.begin(), last.end());
    }
    return names;
}

void ScreenPictures::start(const std::string& key, const std::string& kind,
                           const std::vector<std::string>& expected) {
    // The old job must go before toDecode runs: while alive, it would have its untaken pictures
    // left out of the new job, and they would then be lost with it.
    job_.reset();
    jobNames_ = namesFor(key, kind, expected);
    jobKey_ = key;
    // Every core: the main thread only runs the loading scene's frames meanwhile.
    job_ = std::make_unique<DecodeJob>(toDecode(jobNames_), cores());
}

Scene* ScreenPictures::build(const std::string& key, const std::string& kind,
                             const std::vector<std::string>& expected, const std::function<Scene*()>& build) {
    FileUtils& fu = FileUtils::instance();
    // Without a matching start the pictures are decoded now. This thread helps in finishIntoCache,
    // so one worker fewer than the number of cores is asked for.
    if (!job_ || jobKey_ != key) {
        job_.reset();
        jobNames_ = namesFor(key, kind, expected);
        jobKey_ = key;
        job_ = std::make_unique<DecodeJob>(toDecode(jobNames_), cores() - 1);
    }
    job_->finishIntoCache();
    job_.reset();
    jobKey_.clear();
    // Moved to a local, so a start called from within build() cannot change the list checked
    // afterwards.
    const std::vector<std::string> names = std::move(jobNames_);
    jobNames_.clear();
    TextureCache& cache = TextureCache::instance();
    // Started after finishIntoCache, so the recording covers the build alone; preloaded pictures
    // are found by their reference count below.
    cache.startRecording();
    Scene* scene = build ? build() : nullptr;
    std::vector<std::string> loaded = cache.stopRecording();
    // What the screen shows: the pictures its build decoded, and those found ready that a node
    // now holds (the cache's own reference aside).
    std::set<std::string> shown(loaded.begin(), loaded.end());
    for (const std::string& n : names) {
        Texture* t = cache.textureForKey(fu.fullPath(n));
        // A preloaded picture that nothing but the cache holds is left out, so the remembered
        // lists shrink when a screen stops using it.
        if (t && t->referenceCount() > 1) shown.insert(fu.fullPath(n));
    }
    std::set<std::string> own;
    for (const std::string& n : expected)
        own.insert(fu.fullPath(n));
    seen_[key].assign(shown.begin(), shown.end());
    // With bg expected and bg, button and panel shown, the key remembers all three and the kind
    // only button and panel. Each build replaces the kind's list; when kind equals key, the full
    // list stays.
    if (kind != key) {
        std::vector<std::string>& common = seen_[kind];
        common.clear();
        for (const std::string& n : shown)
            if (!own.count(n)) common.push_back(n);
    }
    return scene;
}

} // namespace eng
