// A real Java VM inside a test program, for the host bridge tests: created once per process
// (a VM cannot be made twice) with -Xcheck:jni, the recording host class on its class path and
// the build's library folder (libnoctelle.so) on its library path, plus a capture of the VM's
// standard output so a test can fail on any -Xcheck:jni warning.
#pragma once
#if defined(NOCTELLE_HAS_JNI) && defined(NOCTELLE_TEST_JAVA_CLASSES)
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/HostBridge.h"

namespace noctelle {

struct TestJvm {
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    std::string failure; // empty = ready

    static TestJvm& get() {
        static TestJvm t = make();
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

  private:
    static TestJvm make() {
        TestJvm t;
        std::string cp = std::string("-Djava.class.path=") + NOCTELLE_TEST_JAVA_CLASSES;
        std::string lp = std::string("-Djava.library.path=") + NOCTELLE_TEST_LIBRARY_DIR;
        JavaVMOption options[4];
        options[0].optionString = const_cast<char*>(cp.c_str());
        options[1].optionString = const_cast<char*>(lp.c_str());
        options[2].optionString = const_cast<char*>("-Xcheck:jni");
        options[3].optionString = const_cast<char*>("-Xrs"); // leave the test's signals alone
        JavaVMInitArgs args;
        args.version = JNI_VERSION_1_8;
        args.nOptions = 4;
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
        t.env->DeleteLocalRef(cls);
        return t;
    }
};

// The VM runs with -Xcheck:jni, which reports misuse (a call with an exception pending, local
// references piling up...) as "WARNING" lines on standard output: between start() and
// finish() that output is captured, and finish() fails the test on any warning.
class JvmOutputCheck {
  public:
    void start() {
        std::fflush(stdout);
        captured_ = std::tmpfile();
        savedStdout_ = dup(1);
        if (captured_ && savedStdout_ >= 0) dup2(fileno(captured_), 1);
    }
    void finish() {
        if (!captured_) return;
        std::fflush(stdout);
        dup2(savedStdout_, 1);
        close(savedStdout_);
        std::string out;
        std::rewind(captured_);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, captured_)) > 0)
            out.append(buf, n);
        std::fclose(captured_);
        captured_ = nullptr;
        EXPECT_EQ(out.find("WARNING"), std::string::npos) << out.substr(0, 2000);
    }

  private:
    FILE* captured_ = nullptr;
    int savedStdout_ = -1;
};

} // namespace noctelle
#endif
