#include "engine/PicturePreload.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include <SDL_thread.h>

#include "engine/FileUtils.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace eng {

size_t preloadPictures(const std::vector<std::string>& names, unsigned workers) {
    TextureCache& cache = TextureCache::instance();
    std::vector<std::string> todo;
    std::set<std::string> seen;
    for (const std::string& n : names) {
        if (n.empty()) continue;
        std::string full = FileUtils::instance().fullPath(n);
        if (!seen.insert(full).second || cache.textureForKey(full)) continue;
        todo.push_back(full);
    }
    if (todo.empty()) return 0;
    // The biggest files first, so that no large picture is left to start last on its own.
    std::vector<std::pair<long long, std::string>> bySize;
    for (std::string& f : todo) {
        struct stat st;
        bySize.emplace_back(::stat(f.c_str(), &st) == 0 ? (long long)st.st_size : 0, std::move(f));
    }
    std::stable_sort(bySize.begin(), bySize.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < todo.size(); ++i)
        todo[i] = std::move(bySize[i].second);
    Texture::prepareDecoding();
    if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
    workers = std::min<unsigned>(workers, unsigned(todo.size()));
    std::vector<SDL_Surface*> decoded(todo.size(), nullptr);
    struct Job {
        std::vector<std::string>* todo;
        std::vector<SDL_Surface*>* decoded;
        std::atomic<size_t> next{0};
    } job{&todo, &decoded};
    auto work = [](void* p) -> int {
        auto* j = static_cast<Job*>(p);
        for (size_t i; (i = j->next.fetch_add(1)) < j->todo->size();)
            (*j->decoded)[i] = Texture::decodeFile((*j->todo)[i]);
        return 0;
    };
    // SDL's own threads: SDL keeps an error message per thread (a broken picture sets one), and
    // frees it when one of its threads ends.
    std::vector<SDL_Thread*> threads;
    for (unsigned w = 1; w < workers; ++w)
        if (SDL_Thread* t = SDL_CreateThread(work, "picture decoding", &job)) threads.push_back(t);
    work(&job); // the main thread decodes too
    for (SDL_Thread* t : threads)
        SDL_WaitThread(t, nullptr);
    size_t added = 0;
    for (size_t i = 0; i < todo.size(); ++i)
        if (decoded[i] && cache.addDecoded(todo[i], decoded[i])) ++added;
    return added;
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

Scene* ScreenPictures::build(const std::string& key, const std::string& kind,
                             const std::vector<std::string>& expected, const std::function<Scene*()>& build) {
    FileUtils& fu = FileUtils::instance();
    std::vector<std::string> names = expected;
    for (const std::string* k : {&key, &kind}) {
        const std::vector<std::string>& last = lastLoaded(*k);
        names.insert(names.end(), last.begin(), last.end());
    }
    preloadPictures(names);
    TextureCache& cache = TextureCache::instance();
    cache.startRecording();
    Scene* scene = build ? build() : nullptr;
    std::vector<std::string> loaded = cache.stopRecording();
    // What the screen shows: the pictures its build decoded, and those found ready that a node
    // now holds (the cache's own reference aside).
    std::set<std::string> shown(loaded.begin(), loaded.end());
    for (const std::string& n : names) {
        Texture* t = cache.textureForKey(fu.fullPath(n));
        if (t && t->referenceCount() > 1) shown.insert(fu.fullPath(n));
    }
    std::set<std::string> own;
    for (const std::string& n : expected)
        own.insert(fu.fullPath(n));
    seen_[key].assign(shown.begin(), shown.end());
    if (kind != key) {
        std::vector<std::string>& common = seen_[kind];
        common.clear();
        for (const std::string& n : shown)
            if (!own.count(n)) common.push_back(n);
    }
    return scene;
}

} // namespace eng
