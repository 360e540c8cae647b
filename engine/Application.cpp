/*
 * Tracks the current application object and works out the two-letter language code afresh on each
 * call, trying the override before the environment, with both pointer and override held in
 * unlocked process-wide variables.
 */
#include "engine/Application.h"

#include <cctype>
#include <cstdlib>

namespace eng {

namespace {
Application* g_current = nullptr;
std::string g_languageOverride;
} // namespace

Application::Application() {
    g_current = this;
}
Application::~Application() {
    // A newer instance may be current by now and must stay so.
    if (g_current == this) g_current = nullptr;
}

Application* Application::current() {
    return g_current;
}
void Application::setCurrent(Application* app) {
    g_current = app;
}

void Application::setLanguageOverride(const std::string& code) {
    g_languageOverride = code;
}

std::string Application::currentLanguage() {
    if (!g_languageOverride.empty()) return g_languageOverride;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // Testing the first letter first keeps an empty value from being read past its terminator;
        // "fr_CA" gives "fr".
        if (v && std::isalpha(static_cast<unsigned char>(v[0])) &&
            std::isalpha(static_cast<unsigned char>(v[1]))) {
            std::string code{char(std::tolower(static_cast<unsigned char>(v[0]))),
                             char(std::tolower(static_cast<unsigned char>(v[1])))};
            if (code != "c" && code != "po") return code; // "C" / "POSIX" locales carry no language
        }
    }
    return "en";
}

} // namespace eng
