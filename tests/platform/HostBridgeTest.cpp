/*
 * Drives the analytics, advert, share, achievement and device services and checks what reaches the
 * host: method name, JNI signature and arguments. Calls made on the shared service objects land in
 * host->calls in the order they were made, and the fixture's tests compare that list with the one
 * they expect. The last test needs no host: it checks the parser that tells how many strings a
 * signature takes.
 */
#include "../core/CoreTestEnv.h"

#include "platform/AchievementInterface.h"
#include "platform/AnalyticsInterface.h"
#include "platform/ChartBoostInterface.h"
#include "platform/DeviceFunctionsInterface.h"
#include "platform/ShareInterface.h"

using namespace noctelle;

namespace {
class HostBridgeTest : public CoreTest {};
// JNI descriptor of one String parameter. Signatures are built by repeating it, so "(" + S + S +
// ")V" is a void method taking two strings.
const std::string S = "Ljava/lang/String;";
} // namespace

TEST_F(HostBridgeTest, EachServiceCallIsOneHostMethodWithItsSignature) {
    AnalyticsInterface* a = AnalyticsInterface::SharedAnalytics();
    a->startAnalytics();
    a->logAnalyticEvent("LAUNCH_LaunchSESSION");
    a->logAnalyticEventWithParam("END_LEVEL_M01_01.xml", "LEVEL=World_1_Level_1;STATUS=WIN");
    a->callMediaURL();
    ChartBoostInterface* c = ChartBoostInterface::sharedChartBoostInterface();
    c->startChartboost();
    c->runAdvertisement("");
    c->cacheAdvertisement("menu");
    c->cacheMoreApps();
    c->showMoreApps();
    ShareInterface* s = ShareInterface::sharedShare();
    s->openURL("https://example.org/amis");
    s->openEmail("to", "subject", "body");
    s->noEmailNSAlert();
    AchievementInterface* ach = AchievementInterface::sharedAchievements();
    ach->initAchievement();
    ach->submitAchievement("WORLD1_ALL_3_STAR");
    ach->openAchievement();
    DeviceFunctionsInterface::sharedDeviceFunctions()->end();

    // Rows stand in call order. startAnalytics, startChartboost and the three achievement calls
    // have no row because they must send nothing, so the sixteen calls above give eleven rows.
    struct Expected {
        const char* method;
        std::string signature;
        std::vector<std::string> args;
    } expected[] = {
        {"flurryLogEvent", "(" + S + ")V", {"LAUNCH_LaunchSESSION"}},
        {"flurryLogEventWithParameters",
         "(" + S + S + ")V",
         {"END_LEVEL_M01_01.xml", "LEVEL=World_1_Level_1;STATUS=WIN"}},
        {"callMediaURL", "(" + S + ")V", {AnalyticsInterface::kMediaMeasurementURL}},
        {"showInterstitial", "(" + S + ")V", {""}},
        {"cacheInterstitial", "(" + S + ")V", {"menu"}},
        {"cacheMoreApps", "()V", {}},
        {"showMoreApps", "()V", {}},
        {"openURL", "(" + S + ")V", {"https://example.org/amis"}},
        {"openEmail", "(" + S + S + S + ")V", {"to", "subject", "body"}},
        {"noEmailNSAlert", "(" + S + S + S + ")V", {"No mail", "Set up an account", "OK"}},
        {"end", "()V", {}},
    };
    // Has to be fatal: the loop runs to host->calls.size() but also indexes expected, so a surplus
    // call would read past the table.
    ASSERT_EQ(host->calls.size(), std::size(expected));
    for (size_t i = 0; i < host->calls.size(); ++i) {
        SCOPED_TRACE(expected[i].method);
        EXPECT_EQ(host->calls[i].method, expected[i].method);
        EXPECT_EQ(host->calls[i].signature, expected[i].signature);
        EXPECT_EQ(host->calls[i].args, expected[i].args);
        // Ties signature to arguments: openEmail's parses to 3 and must carry three strings.
        EXPECT_EQ(stringArgumentCount(host->calls[i].signature), static_cast<int>(expected[i].args.size()));
    }
    EXPECT_TRUE(s->canSendEmail());
    EXPECT_FALSE(ach->achievementsAvailable());
}

TEST_F(HostBridgeTest, ParameterStringIsNeverCut) {
    // Longer than a 256-byte buffer could hold: the finished string has 20 + 300 + 11 + 8 + 15 =
    // 354 characters.
    const std::string level(300, 'L');
    std::string p = AnalyticsInterface::firstParam("LEVEL", "World_2_Level_" + level);
    p = AnalyticsInterface::addParam(p, "STATUS", "WIN");
    p = AnalyticsInterface::addParam(p, "STARS", 3);
    p = AnalyticsInterface::addParam(p, "APPLES_USED", -1);
    EXPECT_EQ(p, "LEVEL=World_2_Level_" + level + ";STATUS=WIN;STARS=3;APPLES_USED=-1");
    AnalyticsInterface::SharedAnalytics()->logAnalyticEventWithParam("END_LEVEL_" + level, p);
    ASSERT_EQ(host->calls.size(), 1u);
    EXPECT_EQ(host->calls[0].args[1], p);
}

TEST_F(HostBridgeTest, AnalyticsEndMakesAFreshInstance) {
    AnalyticsInterface* a = AnalyticsInterface::SharedAnalytics();
    EXPECT_EQ(a, AnalyticsInterface::SharedAnalytics());
    // Sends nothing to the host itself, since the single event below must be the only call
    // recorded. The pointer a is not used after this.
    AnalyticsInterface::end();
    AnalyticsInterface::SharedAnalytics()->logAnalyticEvent("X");
    EXPECT_EQ(host->methods(), std::vector<std::string>{"flurryLogEvent"});
}

// The count is -1 unless the signature is complete, returns void and takes nothing but strings;
// "()V" is valid and gives 0, so callers must tell 0 from -1.
TEST(HostBridge, StringArgumentCountAcceptsOnlyStringSignatures) {
    struct Case {
        const char* sig;
        int count;
    } cases[] = {{"()V", 0},
                 {"(Ljava/lang/String;)V", 1},
                 {"(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", 3},
                 {"(I)V", -1},
                 {"(Ljava/lang/String;)Z", -1},
                 {"(Ljava/lang/String;", -1},
                 {"", -1},
                 {"V", -1},
                 {"(Ljava/lang/Str)V", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(stringArgumentCount(c.sig), c.count) << c.sig;
}
