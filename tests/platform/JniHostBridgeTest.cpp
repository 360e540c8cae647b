#include "../core/CoreTestEnv.h"

#include "platform/AnalyticsInterface.h"
#include "platform/ChartBoostInterface.h"
#include "platform/DeviceFunctionsInterface.h"
#include "platform/JniHostBridge.h"
#include "platform/ShareInterface.h"

#include <cstdio>
#include <unistd.h>

using namespace noctelle;

#if defined(NOCTELLE_HAS_JNI) && defined(NOCTELLE_TEST_JAVA_CLASSES)

extern "C" jboolean Java_fr_brivane_kzt_noctelle_LaNoctelle_nativeGetAllowAdvert(JNIEnv*, jclass);

// The VM keeps its own allocations until the process ends; the leak checker of sanitizer builds
// is told so (unused in other builds).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\nleak:libzip.so\nleak:libnio.so\nleak:libnet.so\n";
}

namespace {

// One VM per process (a VM cannot be made twice); built on first use with the recording host
// class on its class path. Empty reason = ready.
struct TestVm {
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    std::string failure;

    static TestVm& get() {
        static TestVm t = make();
        return t;
    }
    static TestVm make() {
        TestVm t;
        std::string cp = std::string("-Djava.class.path=") + NOCTELLE_TEST_JAVA_CLASSES;
        JavaVMOption options[3];
        options[0].optionString = const_cast<char*>(cp.c_str());
        options[1].optionString = const_cast<char*>("-Xcheck:jni");
        options[2].optionString = const_cast<char*>("-Xrs");  // leave the test's signals alone
        JavaVMInitArgs args;
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        if (JNI_CreateJavaVM(&t.vm, reinterpret_cast<void**>(&t.env), &args) != JNI_OK) {
            t.failure = "JNI_CreateJavaVM failed";
            return t;
        }
        jclass cls = t.env->FindClass(HostBridge::kHostClassPath);
        if (!cls) {
            t.env->ExceptionClear();
            t.failure = std::string("test host class not found under ") + NOCTELLE_TEST_JAVA_CLASSES;
            return t;
        }
        JNINativeMethod native{const_cast<char*>("nativeGetAllowAdvert"), const_cast<char*>("()Z"),
                               reinterpret_cast<void*>(&Java_fr_brivane_kzt_noctelle_LaNoctelle_nativeGetAllowAdvert)};
        if (t.env->RegisterNatives(cls, &native, 1) != 0) t.failure = "RegisterNatives failed";
        t.env->DeleteLocalRef(cls);
        return t;
    }

    // What the Java side recorded since the last take, one call a line.
    std::vector<std::string> takeCalls() {
        jclass cls = env->FindClass(HostBridge::kHostClassPath);
        jmethodID m = env->GetStaticMethodID(cls, "takeCalls", "()[B");
        auto bytes = static_cast<jbyteArray>(env->CallStaticObjectMethod(cls, m));
        if (env->ExceptionCheck() || !bytes) {
            env->ExceptionClear();
            env->DeleteLocalRef(cls);
            return {"<takeCalls failed>"};
        }
        std::string all(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
        env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(all.size()), reinterpret_cast<jbyte*>(&all[0]));
        env->DeleteLocalRef(bytes);
        env->DeleteLocalRef(cls);
        std::vector<std::string> out;
        size_t start = 0;
        while (!all.empty() && start <= all.size()) {
            size_t nl = all.find('\n', start);
            if (nl == std::string::npos) nl = all.size();
            out.push_back(all.substr(start, nl - start));
            start = nl + 1;
        }
        return out;
    }
};

// The VM runs with -Xcheck:jni, which reports misuse (a call with an exception pending, local
// references piling up...) as "WARNING" lines on standard output: each test captures that output
// and fails on any warning.
class JniHostBridgeTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        TestVm& t = TestVm::get();
        if (!t.failure.empty()) GTEST_SKIP() << "no Java VM in the test process: " << t.failure;
        HostBridge::install(std::unique_ptr<HostBridge>(new JniHostBridge(t.vm)));
        t.takeCalls();
        std::fflush(stdout);
        captured_ = std::tmpfile();
        savedStdout_ = dup(1);
        if (captured_ && savedStdout_ >= 0) dup2(fileno(captured_), 1);
    }
    void TearDown() override {
        if (captured_) {
            std::fflush(stdout);
            dup2(savedStdout_, 1);
            close(savedStdout_);
            std::string out;
            std::rewind(captured_);
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, captured_)) > 0) out.append(buf, n);
            std::fclose(captured_);
            EXPECT_EQ(out.find("WARNING"), std::string::npos) << out.substr(0, 2000);
        }
        CoreTest::TearDown();
    }

private:
    FILE* captured_ = nullptr;
    int savedStdout_ = -1;
};

} // namespace

TEST_F(JniHostBridgeTest, HostClassReceivesEveryCallWithItsArguments) {
    TestVm& t = TestVm::get();
    AnalyticsInterface::SharedAnalytics()->logAnalyticEvent("LAUNCH_LaunchSESSION");
    AnalyticsInterface::SharedAnalytics()->logAnalyticEventWithParam("END_LEVEL_M01_01.xml",
                                                                     "LEVEL=World_1_Level_1;STATUS=WIN");
    ChartBoostInterface::sharedChartBoostInterface()->runAdvertisement("");
    ChartBoostInterface::sharedChartBoostInterface()->cacheMoreApps();
    ShareInterface::sharedShare()->openURL("https://example.org/amis");
    ShareInterface::sharedShare()->openEmail("a", "b", "c");
    ShareInterface::sharedShare()->noEmailNSAlert();
    DeviceFunctionsInterface::sharedDeviceFunctions()->end();
    EXPECT_EQ(t.takeCalls(), (std::vector<std::string>{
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
    TestVm& t = TestVm::get();
    const std::string level(300, 'x');
    struct Case {
        std::string sent, received;
    } cases[] = {
        {"Niveau termin\xc3\xa9 \xe2\x80\x94 bravo", "Niveau termin\xc3\xa9 \xe2\x80\x94 bravo"},
        {"owl \xf0\x9f\xa6\x89", "owl \xf0\x9f\xa6\x89"},           // outside the BMP
        {"caf\xe9", "caf\xc3\xa9"},                                 // a Latin-1 byte
        {"cut \xe2\x80", "cut \xc3\xa2\xc2\x80"},                   // broken sequence
        {std::string("nul\0in", 6), std::string("nul\0in", 6)},
        {"LEVEL=World_1_Level_" + level, "LEVEL=World_1_Level_" + level},
    };
    for (const Case& c : cases) {
        AnalyticsInterface::SharedAnalytics()->logAnalyticEvent(c.sent);
        std::vector<std::string> got = t.takeCalls();
        // Java's UTF-8 writes U+0000 as one zero byte.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], "flurryLogEvent|" + c.received);
    }
}

TEST_F(JniHostBridgeTest, CallsTheHostCannotTakeAreSkippedAndLeaveNoException) {
    TestVm& t = TestVm::get();
    HostBridge& b = HostBridge::shared();
    b.callStaticVoid("noSuchMethod", "()V", {});
    b.callStaticVoid("openURL", "(I)V", {"1"});                      // not a string signature
    b.callStaticVoid("flurryLogEvent", "(Ljava/lang/String;)V", {});  // argument missing
    ChartBoostInterface::sharedChartBoostInterface()->runAdvertisement("throw");  // host throws
    EXPECT_FALSE(t.env->ExceptionCheck());
    AnalyticsInterface::SharedAnalytics()->logAnalyticEvent("after");
    EXPECT_EQ(t.takeCalls(), (std::vector<std::string>{"showInterstitial|throw", "flurryLogEvent|after"}));

    // Many calls in one small native frame: every local reference is released.
    t.env->PushLocalFrame(16);
    for (int i = 0; i < 20000; ++i) ChartBoostInterface::sharedChartBoostInterface()->cacheAdvertisement("x");
    t.env->PopLocalFrame(nullptr);
    EXPECT_EQ(t.takeCalls().size(), 20000u);
}

TEST_F(JniHostBridgeTest, HostAsksWhetherAdvertsAreAllowed) {
    TestVm& t = TestVm::get();
    jclass cls = t.env->FindClass(HostBridge::kHostClassPath);
    jmethodID ask = t.env->GetStaticMethodID(cls, "askAllowAdvert", "()Z");
    EXPECT_EQ(t.env->CallStaticBooleanMethod(cls, ask), JNI_TRUE);
    EXPECT_FALSE(t.env->ExceptionCheck());
    t.env->DeleteLocalRef(cls);
    EXPECT_TRUE(Singleton::getInstance()->getAllowAdvert());
}

#else

TEST(JniHostBridge, NeedsAJdk) { GTEST_SKIP() << "built without jni.h or javac: the JNI bridge is not compiled"; }

#endif
