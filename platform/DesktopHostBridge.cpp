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

void logLine(const std::string& what) {
    std::cerr << "[host] " << what << std::endl;
}

std::string joined(const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i)
        out += (i ? " | " : "") + args[i];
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

std::string DesktopHostBridge::browserAddress(const std::string& url) {
    // A scheme is letters, digits, "+", "-" or "." after a first letter, then ":"; a colon
    // followed by a digit is a port ("example.org:8080"), which belongs to a bare address.
    size_t i = 0;
    if (!url.empty() && std::isalpha(static_cast<unsigned char>(url[0]))) {
        while (i < url.size() && (std::isalnum(static_cast<unsigned char>(url[i])) || url[i] == '+' ||
                                  url[i] == '-' || url[i] == '.'))
            ++i;
    }
    bool hasScheme = i > 0 && i < url.size() && url[i] == ':' &&
                     !(i + 1 < url.size() && std::isdigit(static_cast<unsigned char>(url[i + 1])));
    if (hasScheme) return isWebAddress(url) ? url : std::string();
    // "www.example.org/page" is what people write for a web page: it is read as https. An
    // address must start with its host, not with a path or a blank.
    if (url.empty() || !std::isalnum(static_cast<unsigned char>(url[0]))) return std::string();
    std::string web = "https://" + url;
    return isWebAddress(web) ? web : std::string();
}

void DesktopHostBridge::appendAnalytics(const std::string& event, const std::string* params) {
    JsonObject o;
    o.str("event", event);
    if (params) o.str("params", *params);
    const std::string line = o.done() + "\n";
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
        const std::string web = browserAddress(args[0]);
        if (web.empty()) {
            logLine("refused to open " + args[0]);
        } else if (!openBrowser_) {
            logLine("openURL " + web);
        } else if (SDL_OpenURL(web.c_str()) != 0) {
            logLine("could not open " + web + ": " + SDL_GetError());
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
