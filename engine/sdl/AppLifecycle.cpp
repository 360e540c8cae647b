/*
 * Holds one process-wide background flag and passes on only its changes, to whatever Application
 * is current.
 */
#include "engine/sdl/AppLifecycle.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/TouchDispatcher.h"

namespace eng {

AppLifecycle& AppLifecycle::instance() {
    static AppLifecycle l;
    return l;
}

void AppLifecycle::enterBackground() {
    if (background_) return;
    // Set before the calls below, so an enterBackground() made from inside them returns at once.
    background_ = true;
    Director::instance().touchDispatcher().cancelAll();
    if (Application* app = Application::current()) app->applicationDidEnterBackground();
}

void AppLifecycle::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (Application* app = Application::current()) app->applicationWillEnterForeground();
}

} // namespace eng
