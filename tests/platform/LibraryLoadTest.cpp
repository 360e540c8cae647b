// libnoctelle.so in a real Java VM, loaded the way the device's host loads it: the host class
// loads it by name, the VM runs its JNI_OnLoad and finds the exported native method by name, and
// the core launched through its exported SDL_main (as SDL's Android glue calls it) reaches the
// host class through the bridge.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestJvm.h"

#if defined(NOCTELLE_HAS_JNI) && defined(NOCTELLE_TEST_JAVA_CLASSES)

using namespace noctelle;

namespace {

std::string libraryPath() {
    return std::string(NOCTELLE_TEST_LIBRARY_DIR) + "/libnoctelle.so";
}

class LibraryLoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestJvm& t = TestJvm::get();
        if (!t.failure.empty()) GTEST_SKIP() << "no Java VM in the test process: " << t.failure;
        ASSERT_TRUE(std::filesystem::exists(libraryPath())) << libraryPath() << " was not built";
        env = t.env;
        cls = env->FindClass(HostBridge::kHostClassPath);
        ASSERT_NE(cls, nullptr);
        // Nothing bound by hand: the VM has to find the native method in the library by its name.
        env->UnregisterNatives(cls);
        dir = std::filesystem::temp_directory_path() / ("noctelle-library-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        t.takeCalls();
        output.start();
    }
    void TearDown() override {
        output.finish();
        if (cls) env->DeleteLocalRef(cls);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Starts the game headless through the library's exported entry, on this (attached) thread,
    // with a script of `commands`, as SDL's glue on a device does; what SDL_main returned.
    int startGame(void* lib, const std::string& commands) {
        using Main = int (*)(int, char**);
        auto sdlMain = reinterpret_cast<Main>(dlsym(lib, "SDL_main"));
        if (!sdlMain) return -1000;
        std::string script = (dir / "script.txt").string();
        std::ofstream(script) << commands;
        std::vector<std::string> args = {
            "noctelle", "--headless", "--assets", NOCTELLE_SOURCE_ASSETS, "--data", (dir / "data").string(),
            "--script", script};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        return sdlMain(static_cast<int>(args.size()), argv.data());
    }

    // Calls a static host method; the Java exception it threw, as text ("" when none).
    std::string callStatic(const char* name, const char* signature, jvalue* args,
                           jboolean* result = nullptr) {
        jmethodID m = env->GetStaticMethodID(cls, name, signature);
        if (!m) {
            env->ExceptionClear();
            return std::string("no method ") + name;
        }
        if (result)
            *result = env->CallStaticBooleanMethodA(cls, m, args);
        else
            env->CallStaticVoidMethodA(cls, m, args);
        if (!env->ExceptionCheck()) return "";
        jthrowable e = env->ExceptionOccurred();
        env->ExceptionClear();
        jclass tc = env->GetObjectClass(e);
        jmethodID ts = env->GetMethodID(tc, "toString", "()Ljava/lang/String;");
        auto s = static_cast<jstring>(env->CallObjectMethod(e, ts));
        std::string text = "exception";
        if (env->ExceptionCheck())
            env->ExceptionClear();
        else if (s) {
            const char* c = env->GetStringUTFChars(s, nullptr);
            text = c;
            env->ReleaseStringUTFChars(s, c);
            env->DeleteLocalRef(s);
        }
        env->DeleteLocalRef(tc);
        env->DeleteLocalRef(e);
        return text;
    }

    JNIEnv* env = nullptr;
    jclass cls = nullptr;
    std::filesystem::path dir;
    JvmOutputCheck output;
};

} // namespace

TEST_F(LibraryLoadTest, HostLoadsTheCoreByNameAndTheCoreCallsTheHostBack) {
    TestJvm& t = TestJvm::get();
    // Before the library is loaded the host's native method has no code.
    jboolean allowed = JNI_FALSE;
    EXPECT_NE(callStatic("askAllowAdvert", "()Z", nullptr, &allowed).find("UnsatisfiedLinkError"),
              std::string::npos);

    jvalue name;
    name.l = env->NewStringUTF("noctelle");
    ASSERT_EQ(callStatic("loadLibrary", "(Ljava/lang/String;)V", &name), "");
    env->DeleteLocalRef(name.l);
    // The VM loaded the library file itself (not a copy of the core in this program).
    void* lib = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr) << "the VM did not load " << libraryPath();

    // The native method is found in the library by its exported name and answers.
    ASSERT_EQ(callStatic("askAllowAdvert", "()Z", nullptr, &allowed), "");
    EXPECT_EQ(allowed, JNI_TRUE);

    // The game starts through its exported entry, headless, on this (attached) thread; its
    // launch reports the session to the host's analytics through the bridge JNI_OnLoad set up.
    EXPECT_EQ(startGame(lib, "frames 2\n"), 0);
    std::vector<std::string> calls = t.takeCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "flurryLogEvent|LAUNCH_LaunchSESSION"), calls.end())
        << "calls seen by the host: " << ::testing::PrintToString(calls);
    EXPECT_FALSE(env->ExceptionCheck());
    dlclose(lib);
}

TEST_F(LibraryLoadTest, TheActivityMadeAgainInTheSameProcessPlaysAgain) {
    // The player leaves the game and comes back while the process lives on: SDL's glue calls
    // SDL_main again in the same process, after the first run has ended.
    jvalue name;
    name.l = env->NewStringUTF("noctelle");
    ASSERT_EQ(callStatic("loadLibrary", "(Ljava/lang/String;)V", &name), "");
    env->DeleteLocalRef(name.l);
    void* lib = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const std::filesystem::path shot = dir / ("run" + std::to_string(run) + ".png");
        EXPECT_EQ(startGame(lib, "frames 30\nscreenshot " + shot.string() + "\n"), 0);
        // The frames ran and the screen was drawn: the game did not end as it came on.
        EXPECT_TRUE(std::filesystem::exists(shot));
    }
    EXPECT_FALSE(env->ExceptionCheck());
    dlclose(lib);
}

TEST(LibraryExports, OnlyTheHostsEntryPoints) {
    // The symbol table of the library: what the host can look up, and nothing of the core's
    // insides (which would clash with another library's symbols in the same process).
    std::string cmd = "nm -D --defined-only " + libraryPath() + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::string> names;
    char line[1024];
    while (fgets(line, sizeof line, p)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        size_t sp = s.rfind(' ');
        names.push_back(sp == std::string::npos ? s : s.substr(sp + 1));
    }
    ASSERT_EQ(pclose(p), 0) << cmd;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "JNI_OnLoad", "Java_fr_brivane_kzt_noctelle_LaNoctelle_nativeGetAllowAdvert", "SDL_main"}));
}

#else

TEST(LibraryLoad, NeedsAJdk) {
    GTEST_SKIP() << "built without a JDK for this processor: the library's VM test is not run";
}

#endif
