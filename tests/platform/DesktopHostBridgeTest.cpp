/*
 * Runs the desktop host bridge behind the game's analytics, share and device interfaces and checks
 * what comes out: lines in a log file, addresses fit for a browser, and an ended Director. The
 * fixture installs the bridge with its browser switched off, so calls made through the interfaces
 * reach it without opening anything. The address rules are tested directly on static functions,
 * then applied to the friends page address read from the shipped English and French string tables.
 */
#include "../core/CoreTestEnv.h"

#include "core/LocalizedStrings.h"
#include "engine/Director.h"
#include "platform/AnalyticsInterface.h"
#include "platform/DesktopHostBridge.h"
#include "platform/DeviceFunctionsInterface.h"
#include "platform/ShareInterface.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

using namespace noctelle;

namespace {

class DesktopHostBridgeTest : public CoreTest {
  protected:
    void SetUp() override {
        // The base set-up comes first so that the bridge installed below is the one in place when
        // the test body starts.
        CoreTest::SetUp();
        // Never a real browser from a test.
        HostBridge::install(std::unique_ptr<HostBridge>(new DesktopHostBridge(false)));
    }
    // Gives the whole log as one string. A log that was never created also reads as empty, so
    // comparing with "" means no event was written, whether or not the file exists.
    std::string analyticsLog() {
        std::ifstream in(DesktopHostBridge::analyticsLogPath());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

} // namespace

TEST_F(DesktopHostBridgeTest, AnalyticsEventsAreJsonLinesInTheWritableFolder) {
    EXPECT_EQ(DesktopHostBridge::analyticsLogPath(), dir + "/analytics.log");
    AnalyticsInterface* a = AnalyticsInterface::SharedAnalytics();
    a->logAnalyticEvent("LAUNCH_LaunchSESSION");
    a->logAnalyticEventWithParam("END_LEVEL_\"odd\"\n.xml", "LEVEL=World_1_Level_1;STATUS=\xe9");
    EXPECT_EQ(
        analyticsLog(),
        "{\"event\":\"LAUNCH_LaunchSESSION\"}\n"
        "{\"event\":\"END_LEVEL_\\\"odd\\\"\\n.xml\",\"params\":\"LEVEL=World_1_Level_1;STATUS=\\u00e9\"}\n");
}

TEST_F(DesktopHostBridgeTest, OnlyWebAddressesMayReachTheBrowser) {
    struct Case {
        const char* url;
        bool web;
    } cases[] = {{"https://example.org/amis", true},
                 {"HTTP://example.org", true},
                 {"http://", false},
                 {"file:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"example.org", false},
                 {"https://a\n--b", false},
                 {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(DesktopHostBridge::isWebAddress(c.url), c.web) << c.url;
    // What reaches the browser: a bare address is read as https, any other scheme is refused.
    struct Opened {
        const char* url;
        // An empty string means the address is refused.
        const char* browser;
    } opened[] = {{"https://example.org/amis", "https://example.org/amis"},
                  {"HTTP://example.org", "HTTP://example.org"},
                  {"www.example.org/amis", "https://www.example.org/amis"},
                  {"example.org:8080/x", "https://example.org:8080/x"},
                  {"localhost:3000", "https://localhost:3000"},
                  {"file:///etc/passwd", ""},
                  {"javascript:alert(1)", ""},
                  {"mailto:a@example.org", ""},
                  {"/etc/passwd", ""},
                  {"//example.org", ""},
                  {" example.org", ""},
                  {"example.org/a\nb", ""},
                  {"http://", ""},
                  {"", ""}};
    for (const Opened& c : opened)
        EXPECT_EQ(DesktopHostBridge::browserAddress(c.url), c.browser) << c.url;
    // Logged, not opened (the bridge was made without a browser); nothing goes to analytics.
    ShareInterface::sharedShare()->openURL("https://example.org/amis");
    ShareInterface::sharedShare()->openURL("file:///etc/passwd");
    EXPECT_EQ(analyticsLog(), "");
}

TEST_F(DesktopHostBridgeTest, TheShippedFriendsPageOpensAsAnHttpsAddress) {
    for (const char* lang : {"en", "fr"}) {
        std::ifstream in(std::string(NOCTELLE_SOURCE_ASSETS "/locale/") + lang + "/localizable.strings",
                         std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::map<std::string, std::string> table;
        readLocalizableStrings(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), table);
        // A missing key gives an empty string, which browserAddress turns into "", so the https
        // check below fails for that language.
        const std::string url = table["friendsWebURL"];
        SCOPED_TRACE(std::string(lang) + ": " + url);
        const std::string web = DesktopHostBridge::browserAddress(url);
        EXPECT_EQ(web.rfind("https://", 0), 0u);
        // No placeholder host: the page must be one a player can reach.
        EXPECT_EQ(web.find("example."), std::string::npos);
        EXPECT_EQ(web.find("localhost"), std::string::npos);
    }
}

TEST_F(DesktopHostBridgeTest, HostEndQuitsTheGame) {
    // The Director is shared by the whole process, so it is reset before the test to start from a
    // known state, and again at the end so that the ended state does not carry over into later
    // tests.
    eng::Director::instance().reset();
    EXPECT_FALSE(eng::Director::instance().isEnded());
    DeviceFunctionsInterface::sharedDeviceFunctions()->end();
    EXPECT_TRUE(eng::Director::instance().isEnded());
    eng::Director::instance().reset();
}
