/*
 * Sends service calls through the JNI bridge into a Java VM running in the test process, then
 * reads back what the Java host class recorded. The fixture binds the native method, installs the
 * bridge, empties the record and captures the VM's output; the VM is shared by all tests of the
 * process, so the record has to be emptied each time. The tests cover argument passing, text
 * encoding, calls the host refuses, local references and the one question the host asks the core.
 * Without JNI or the Java classes a single skipped test takes their place.
 */
#include "../core/CoreTestEnv.h"

#include "TestJvm.h"
#include "platform/AnalyticsInterface.h"
#include "platform/ChartBoostInterface.h"
#include "platform/DeviceFunctionsInterface.h"
#include "platform/JniHostBridge.h"
#include "platform/ShareInterface.h"

using namespace noctelle;

#if defined(NOCTELLE_HAS_JNI) && defined(NOCTELLE_TEST_JAVA_CLASSES)

// Declared here so that its address can be registered below; C linkage and the exact name must
// match the definition.
extern "C" jboolean Java_fr_brivane_kzt_noctelle_LaNoctelle_nativeGetAllowAdvert(JNIEnv*, jclass);

// The VM keeps its own allocations until the process ends; the leak checker of sanitizer builds
// is told so (unused in other builds).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\nleak:libzip.so\nleak:libnio.so\nleak:libnet."
           "so\n";
}

namespace {

// The test program's own copy of the native method answers the host class (the shared library
// is left to LibraryLoadTest).
void bindNativeOfTheTestProgram(TestJvm& t) {
    // When the VM could not be created env is still null, so nothing below may run.
    if (!t.failure.empty()) return;
    jclass cls = t.env->FindClass(HostBridge::kHostClassPath);
    // JNINativeMethod has non-const char pointers, hence the casts. "()Z" means no parameters and
    // a boolean result.
    JNINativeMethod native{
        const_cast<char*>("nativeGetAllowAdvert"), const_cast<char*>("()Z"),
        reinterpret_cast<void*>(&Java_fr_brivane_kzt_noctelle_LaNoctelle_nativeGetAllowAdvert)};
    // The failure is stored in the shared TestJvm, so the fixture skips this test and the ones
    // after it.
    if (t.env->RegisterNatives(cls, &native, 1) != 0) t.failure = "RegisterNatives failed";
    t.env->DeleteLocalRef(cls);
}

class JniHostBridgeTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        TestJvm& t = TestJvm::get();
        bindNativeOfTheTestProgram(t);
        if (!t.failure.empty()) GTEST_SKIP() << "no Java VM in the test process: " << t.failure;
        // Comes after the base SetUp so that this bridge is the one in place when the test body
        // runs.
        HostBridge::install(std::unique_ptr<HostBridge>(new JniHostBridge(t.vm)));
        // Drops calls recorded by earlier tests, which would otherwise show up in this test's
        // list.
        t.takeCalls();
        output_.start();
    }
    void TearDown() override {
        // Also runs after a skipped SetUp, where start() was not reached and finish() returns at
        // once. Standard output is restored before the base class tears down.
        output_.finish();
        CoreTest::TearDown();
    }

  private:
    JvmOutputCheck output_;
};

} // namespace

TEST_F(JniHostBridgeTest, HostClassReceivesEveryCallWithItsArguments) {
    TestJvm& t = TestJvm::get();
    AnalyticsInterface::SharedAnalytics()->logAnalyticEvent("LAUNCH_LaunchSESSION");
    AnalyticsInterface::SharedAnalytics()->logAnalyticEventWithParam("END_LEVEL_M01_01.xml",
                                                                     "LEVEL=World_1_Level_1;STATUS=WIN");
    ChartBoostInterface::sharedChartBoostInterface()->runAdvertisement("");
    ChartBoostInterface::sharedChartBoostInterface()->cacheMoreApps();
    ShareInterface::sharedShare()->openURL("https://example.org/amis");
    ShareInterface::sharedShare()->openEmail("a", "b", "c");
    ShareInterface::sharedShare()->noEmailNSAlert();
    DeviceFunctionsInterface::sharedDeviceFunctions()->end();
    // Each entry is the method name followed by "|" and the text for each argument. An empty
    // argument keeps its bar ("showInterstitial|"), while a method without arguments has none
    // ("cacheMoreApps").
    EXPECT_EQ(t.takeCalls(),
              (std::vector<std::string>{
                  "flurryLogEvent|LAUNCH_LaunchSESSION",
                  "flurryLogEventWithParameters|END_LEVEL_M01_01.xml|LEVEL=World_1_Level_1;STATUS=WIN",
                  "showInterstitial|",
                  "cacheMoreApps",
                  "openURL|https://example.org/amis",
                  "openEmail|a|b|c",
                  "noEmailNSAlert|No mail|Set up an account|OK",
                  "end",
              }));
    EXPECT_FALSE(t.env->ExceptionCheck());
}

TEST_F(JniHostBridgeTest, TextOfAnyBytesArrivesWhole) {
    TestJvm& t = TestJvm::get();
    const std::string level(300, 'x');
    // Valid UTF-8 must come back unchanged. Bytes that do not form a sequence are each taken as
    // one Latin-1 character: e9 returns as c3 a9, and the cut e2 80 returns as c3 a2 c2 80.
    struct Case {
        std::string sent, received;
    } cases[] = {
        {"Niveau termin\xc3\xa9 \xe2\x80\x94 bravo", "Niveau termin\xc3\xa9 \xe2\x80\x94 bravo"},
        {"owl \xf0\x9f\xa6\x89", "owl \xf0\x9f\xa6\x89"}, // outside the BMP
        {"caf\xe9", "caf\xc3\xa9"},                       // a Latin-1 byte
        {"cut \xe2\x80", "cut \xc3\xa2\xc2\x80"},         // broken sequence
        {std::string("nul\0in", 6), std::string("nul\0in", 6)},
        {"LEVEL=World_1_Level_" + level, "LEVEL=World_1_Level_" + level},
    };
    for (const Case& c : cases) {
        AnalyticsInterface::SharedAnalytics()->logAnalyticEvent(c.sent);
        // Taking the calls inside the loop leaves one entry per case. takeCalls splits at
        // newlines, so a case containing one would come back as two entries.
        std::vector<std::string> got = t.takeCalls();
        // Java's UTF-8 writes U+0000 as one zero byte.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], "flurryLogEvent|" + c.received);
    }
}

TEST_F(JniHostBridgeTest, CallsTheHostCannotTakeAreSkippedAndLeaveNoException) {
    TestJvm& t = TestJvm::get();
    HostBridge& b = HostBridge::shared();
    b.callStaticVoid("noSuchMethod", "()V", {});
    b.callStaticVoid("openURL", "(I)V", {"1"});                                  // not a string signature
    b.callStaticVoid("flurryLogEvent", "(Ljava/lang/String;)V", {});             // argument missing
    ChartBoostInterface::sharedChartBoostInterface()->runAdvertisement("throw"); // host throws
    // Checked before the next call, because a pending exception would make further JNI calls
    // invalid.
    EXPECT_FALSE(t.env->ExceptionCheck());
    AnalyticsInterface::SharedAnalytics()->logAnalyticEvent("after");
    // The first three calls leave no entry. The throwing one does, as the host records it before
    // it throws, and the bridge still works afterwards.
    EXPECT_EQ(t.takeCalls(), (std::vector<std::string>{"showInterstitial|throw", "flurryLogEvent|after"}));

    // Many calls in one small native frame: every local reference is released.
    t.env->PushLocalFrame(16);
    for (int i = 0; i < 20000; ++i)
        ChartBoostInterface::sharedChartBoostInterface()->cacheAdvertisement("x");
    // Null because no reference has to outlive the frame.
    t.env->PopLocalFrame(nullptr);
    EXPECT_EQ(t.takeCalls().size(), 20000u);
}

// The question goes from C++ into Java's askAllowAdvert and back through the native method bound
// in SetUp; the answer must agree with the core's own setting, read last.
TEST_F(JniHostBridgeTest, HostAsksWhetherAdvertsAreAllowed) {
    TestJvm& t = TestJvm::get();
    jclass cls = t.env->FindClass(HostBridge::kHostClassPath);
    jmethodID ask = t.env->GetStaticMethodID(cls, "askAllowAdvert", "()Z");
    EXPECT_EQ(t.env->CallStaticBooleanMethod(cls, ask), JNI_TRUE);
    EXPECT_FALSE(t.env->ExceptionCheck());
    t.env->DeleteLocalRef(cls);
    EXPECT_TRUE(Singleton::getInstance()->getAllowAdvert());
}

#else

TEST(JniHostBridge, NeedsAJdk) {
    GTEST_SKIP() << "built without jni.h or javac: the JNI bridge is not compiled";
}

#endif
