// The five service interfaces: each call becomes one host method with its fixed signature.
#include "platform/AchievementInterface.h"
#include "platform/AnalyticsInterface.h"
#include "platform/ChartBoostInterface.h"
#include "platform/DeviceFunctionsInterface.h"
#include "platform/HostBridge.h"
#include "platform/ShareInterface.h"

#include "core/Singleton.h"

namespace noctelle {

namespace {
// The number of strings in a signature must match the arguments given to call(): DesktopHostBridge
// logs and skips a call where they differ.
const char* const kOneString = "(Ljava/lang/String;)V";
const char* const kTwoStrings = "(Ljava/lang/String;Ljava/lang/String;)V";
const char* const kThreeStrings = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
const char* const kNoArgs = "()V";

// Asks for the bridge at each call instead of keeping it, so a newly installed host receives the
// very next call.
void call(const char* method, const char* signature, std::vector<std::string> args = {}) {
    HostBridge::shared().callStaticVoid(method, signature, args);
}

// Kept outside SharedAnalytics() so that end() can delete it; the other services live in function
// statics and are not deleted.
AnalyticsInterface* g_analytics = nullptr;
} // namespace

// --- analytics --------------------------------------------------------------------------------

const char* const AnalyticsInterface::kMediaMeasurementURL = "https://www.brivane.fr/noctelle/launch";

AnalyticsInterface* AnalyticsInterface::SharedAnalytics() {
    if (!g_analytics) g_analytics = new AnalyticsInterface();
    return g_analytics;
}

void AnalyticsInterface::end() {
    // Deleting null does nothing, so end() may be called twice. Pointers obtained from
    // SharedAnalytics() before this are no longer valid.
    delete g_analytics;
    g_analytics = nullptr;
}

void AnalyticsInterface::logAnalyticEvent(const std::string& name) {
    call("flurryLogEvent", kOneString, {name});
}

void AnalyticsInterface::logAnalyticEventWithParam(const std::string& name, const std::string& params) {
    // The host gets all the pairs as one string; DesktopHostBridge writes it unsplit as "params"
    // in the event's JSON line.
    call("flurryLogEventWithParameters", kTwoStrings, {name, params});
}

void AnalyticsInterface::callMediaURL() {
    // DesktopHostBridge has no branch for this method, so on the desktop it is only logged.
    call("callMediaURL", kOneString, {kMediaMeasurementURL});
}

std::string AnalyticsInterface::firstParam(const std::string& key, const std::string& value) {
    return key + "=" + value;
}

std::string AnalyticsInterface::addParam(const std::string& params, const std::string& key,
                                         const std::string& value) {
    // Returns a new string and leaves `params` alone, so calls are chained through the result:
    // firstParam("level", "3") gives "level=3", and adding "stars" with 2 gives "level=3;stars=2".
    return params + ";" + key + "=" + value;
}

std::string AnalyticsInterface::addParam(const std::string& params, const std::string& key, int value) {
    return params + ";" + key + "=" + std::to_string(value);
}

// --- adverts ----------------------------------------------------------------------------------

ChartBoostInterface* ChartBoostInterface::sharedChartBoostInterface() {
    // Made at the first call and kept until the process exits, so callers may hold the pointer.
    // The share, achievement and device services do the same.
    static ChartBoostInterface* instance = new ChartBoostInterface();
    return instance;
}

void ChartBoostInterface::runAdvertisement(const std::string& location) {
    call("showInterstitial", kOneString, {location});
}
void ChartBoostInterface::cacheAdvertisement(const std::string& location) {
    call("cacheInterstitial", kOneString, {location});
}
void ChartBoostInterface::cacheMoreApps() {
    call("cacheMoreApps", kNoArgs);
}
void ChartBoostInterface::showMoreApps() {
    call("showMoreApps", kNoArgs);
}

// --- share ------------------------------------------------------------------------------------

ShareInterface* ShareInterface::sharedShare() {
    static ShareInterface* instance = new ShareInterface();
    return instance;
}

void ShareInterface::openURL(const std::string& url) {
    // The address is passed on as given; the bridge decides whether to open it, as
    // DesktopHostBridge does in browserAddress().
    call("openURL", kOneString, {url});
}

void ShareInterface::openEmail(const std::string& a, const std::string& b, const std::string& c) {
    call("openEmail", kThreeStrings, {a, b, c});
}

void ShareInterface::noEmailNSAlert() {
    // The three texts are looked up at each call, not cached, and go out in the order title, text,
    // button.
    Singleton* s = Singleton::getInstance();
    call("noEmailNSAlert", kThreeStrings,
         {s->gLocalizedString("ShareSceneNoMailTitle"), s->gLocalizedString("ShareSceneNoMailText"),
          s->gLocalizedString("ShareSceneNoMailOK")});
}

// --- achievements and device ------------------------------------------------------------------

AchievementInterface* AchievementInterface::sharedAchievements() {
    static AchievementInterface* instance = new AchievementInterface();
    return instance;
}

DeviceFunctionsInterface* DeviceFunctionsInterface::sharedDeviceFunctions() {
    static DeviceFunctionsInterface* instance = new DeviceFunctionsInterface();
    return instance;
}

void DeviceFunctionsInterface::showAlertMessage(const std::string& title, const std::string& text) {
    // Messages have their own bridge method, so no signature or argument count is involved.
    HostBridge::shared().showMessage(title, text);
}

void DeviceFunctionsInterface::showErrorAlert(const std::string& text) {
    // The empty title makes DesktopHostBridge log the text without a title part.
    HostBridge::shared().showMessage("", text);
}

void DeviceFunctionsInterface::end() {
    // On the desktop this comes back as Director::end(); ScriptDriver looks at isEnded() before
    // each frame and after each command to stop.
    call("end", kNoArgs);
}

} // namespace noctelle
