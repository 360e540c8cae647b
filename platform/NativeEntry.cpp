// The native functions that the host's activity class calls into, and the library's load hook
// that points the host bridge at the VM.
#include "core/Singleton.h"
#include "platform/JniHostBridge.h"

#ifdef NOCTELLE_HAS_JNI

extern "C" {

JNIEXPORT jboolean JNICALL Java_fr_brivane_kzt_noctelle_LaNoctelle_nativeGetAllowAdvert(JNIEnv*, jclass) {
    return noctelle::Singleton::getInstance()->getAllowAdvert() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    noctelle::HostBridge::install(std::unique_ptr<noctelle::HostBridge>(new noctelle::JniHostBridge(vm)));
    return JNI_VERSION_1_6;
}

} // extern "C"

#endif
