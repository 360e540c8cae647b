#include "core/CurlLibrary.h"

#include <dlfcn.h>

namespace noctelle {

namespace {

template <class F> bool find(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    return fn != nullptr;
}

const CurlLibrary* openCurl() {
    static CurlLibrary api;
    // The versioned name is what the runtime package installs; the plain one is a device's.
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!lib) lib = dlopen("libcurl.so", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    CURLcode (*globalInit)(long) = nullptr;
    if (!find(lib, "curl_global_init", globalInit) || !find(lib, "curl_easy_init", api.easy_init) ||
        !find(lib, "curl_easy_setopt", api.easy_setopt) ||
        !find(lib, "curl_easy_perform", api.easy_perform) ||
        !find(lib, "curl_easy_getinfo", api.easy_getinfo) ||
        !find(lib, "curl_easy_cleanup", api.easy_cleanup) || globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        dlclose(lib);
        return nullptr;
    }
    // Never closed: its global state lives until the process ends.
    return &api;
}

} // namespace

const CurlLibrary* curlLibrary() {
    static const CurlLibrary* api = openCurl();
    return api;
}

} // namespace noctelle
