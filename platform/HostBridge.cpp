/*
 * Keeps the one bridge that all host calls go through, making the desktop one on first use, and
 * counts the arguments of string-only signatures.
 */
#include "platform/HostBridge.h"

#include "platform/DesktopHostBridge.h"

namespace noctelle {

namespace {
std::unique_ptr<HostBridge>& slot() {
    static std::unique_ptr<HostBridge> bridge;
    return bridge;
}
} // namespace

HostBridge& HostBridge::shared() {
    auto& s = slot();
    if (!s) s.reset(new DesktopHostBridge());
    return *s;
}

void HostBridge::install(std::unique_ptr<HostBridge> bridge) {
    // Destroys the previous bridge, so a reference taken earlier from shared() must not be kept
    // across this call.
    slot() = std::move(bridge);
}

int stringArgumentCount(const std::string& signature) {
    static const std::string kString = "Ljava/lang/String;";
    if (signature.size() < 3 || signature[0] != '(') return -1;
    size_t close = signature.find(')');
    if (close == std::string::npos || signature.compare(close, std::string::npos, ")V") != 0) return -1;
    int count = 0;
    // Each step skips one 18-character type: in "(Ljava/lang/String;)V" the ')' is at 19, so i
    // goes 1, 19 and the count is 1.
    for (size_t i = 1; i < close; i += kString.size()) {
        if (signature.compare(i, kString.size(), kString) != 0) return -1;
        ++count;
    }
    return count;
}

} // namespace noctelle
