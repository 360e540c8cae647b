#include "platform/DesktopHostBridge.h"

#include "core/JsonText.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"

#include <SDL.h>
#include <cctype>
#include <cstdio>
#include <iostream>

namespace noctelle {

namespace {

void logLine(const std::string& what) { std::cerr << "[host] " << what << std::endl; }

std::string joined(const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) out += (i ? " | " : "") + args[i];
    return out;
}

} // namespace

std::string DesktopHostBridge::analyticsLogPath() {
    return eng::FileUtils::instance().writablePath() + "analytics.log";
}

bool DesktopHostBridge::isWebAddress(const std::string& url) {
    auto starts = [&url](const char* prefix) {
        std::string p(prefix);
        if (url.size() <= p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    if (!starts("http://") && !starts("https://")) return false;
    // Control characters have no place in an address (and could confuse the opener).
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

void DesktopHostBridge::appendAnalytics(const std::string& event, const std::string* params) {
    std::string line = "{\"event\":" + jsonQuote(event);
    if (params) line += ",\"params\":" + jsonQuote(*params);
    line += "}\n";
    // Opened per event, in append mode: each line is whole even if the game is killed.
    const std::string path = analyticsLogPath();
    FILE* f = std::fopen(path.c_str(), "ab");
    // Said once for a folder that keeps nothing, not at every event of a long session.
    static std::string unwritable;
    if (!f) {
        if (path != unwritable) logLine("cannot write " + path);
        unwritable = path;
        return;
    }
    unwritable.clear();
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
}

void DesktopHostBridge::callStaticVoid(const std::string& method, const std::string& signature,
                                       const std::vector<std::string>& args) {
    int expected = stringArgumentCount(signature);
    if (expected < 0 || static_cast<size_t>(expected) != args.size()) {
        logLine("skipped " + method + signature);
        return;
    }
    if (method == "flurryLogEvent") {
        appendAnalytics(args[0], nullptr);
    } else if (method == "flurryLogEventWithParameters") {
        appendAnalytics(args[0], &args[1]);
    } else if (method == "openURL") {
        if (!isWebAddress(args[0])) {
            logLine("refused to open " + args[0]);
        } else if (!openBrowser_) {
            logLine("openURL " + args[0]);
        } else if (SDL_OpenURL(args[0].c_str()) != 0) {
            logLine("could not open " + args[0] + ": " + SDL_GetError());
        }
    } else if (method == "end") {
        eng::Director::instance().end();
    } else {
        // Adverts, more apps, e-mail, media measurement: nothing to show on the desktop.
        logLine(method + (args.empty() ? "" : " " + joined(args)));
    }
}

void DesktopHostBridge::showMessage(const std::string& title, const std::string& text) {
    logLine(title.empty() ? "message: " + text : "message: " + title + ": " + text);
}

} // namespace noctelle
