/*
 * Holds the callbacks a game registers and asks the state providers for their JSON on demand.
 * Providers sit in a vector searched by name, so answers follow registration order. They run on
 * copies of the registered functions, which leaves them free to change the list.
 */
#include "engine/DriverHooks.h"

#include <algorithm>

namespace eng {

DriverHooks& DriverHooks::instance() {
    static DriverHooks* h = new DriverHooks;
    return *h;
}

void DriverHooks::registerStateProvider(const std::string& name, StateProvider provider) {
    for (auto& p : providers_) {
        if (p.first == name) {
            // Replaced in place, so the order of the answers does not change.
            p.second = std::move(provider);
            return;
        }
    }
    providers_.emplace_back(name, std::move(provider));
}

void DriverHooks::unregisterStateProvider(const std::string& name) {
    providers_.erase(
        std::remove_if(providers_.begin(), providers_.end(), [&](const auto& p) { return p.first == name; }),
        providers_.end());
}

bool DriverHooks::hasStateProvider(const std::string& name) const {
    return std::any_of(providers_.begin(), providers_.end(), [&](const auto& p) { return p.first == name; });
}

std::vector<std::pair<std::string, std::string>> DriverHooks::collectState() const {
    // A copy: a provider may register or drop providers while it answers.
    auto providers = providers_;
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& p : providers) {
        // Calling an empty std::function throws, so a provider registered without a target is
        // passed over.
        if (!p.second) continue;
        std::string json = p.second();
        if (!json.empty()) out.emplace_back(p.first, std::move(json));
    }
    return out;
}

void DriverHooks::clear() {
    providers_.clear();
    // Assigning null empties a hook, so testing it as a bool then gives false.
    text_ = nullptr;
    openLevel_ = nullptr;
    goto_ = nullptr;
}

} // namespace eng
