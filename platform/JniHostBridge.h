// The device host: calls the static methods of the host activity class through JNI.
// Built only where a JDK's jni.h is found (NOCTELLE_HAS_JNI); installed at library load.
#pragma once
#include "platform/HostBridge.h"

#ifdef NOCTELLE_HAS_JNI
#include <jni.h>

namespace noctelle {

class JniHostBridge : public HostBridge {
  public:
    // The VM is not owned and must outlive the bridge.
    explicit JniHostBridge(JavaVM* vm) : vm_(vm) {}

    // Looks the method up by class path, name and signature; a class or method that cannot be
    // found (or a signature that is not string-only) skips the call. Strings go over as Java
    // strings (any bytes: invalid UTF-8 is read as Latin-1); every local reference is released
    // and a Java exception thrown by the host is cleared.
    void callStaticVoid(const std::string& method, const std::string& signature,
                        const std::vector<std::string>& args) override;
    // The device shows no game alert.
    void showMessage(const std::string&, const std::string&) override {}

    // Java string of any bytes (UTF-8 decoded; a byte that is not valid UTF-8 stands for itself).
    static jstring newJavaString(JNIEnv* env, const std::string& bytes);

  private:
    JNIEnv* env();
    JavaVM* vm_;
};

} // namespace noctelle
#endif
