#include "platform/JniHostBridge.h"

#include "engine/Utf8.h"

#ifdef NOCTELLE_HAS_JNI

namespace noctelle {

namespace {

// Decodes UTF-8 into UTF-16; a byte that does not start a valid sequence stands for the Latin-1
// character of the same value, so no text can make the VM reject the string.
std::u16string toUtf16(const std::string& s) {
    std::u16string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        unsigned int cp = 0;
        size_t n = eng::utf8Sequence(s, i, cp);
        bool ok = n > 0;
        if (!ok) {
            out.push_back(static_cast<char16_t>(c));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += n;
    }
    return out;
}

} // namespace

jstring JniHostBridge::newJavaString(JNIEnv* env, const std::string& bytes) {
    std::u16string u = toUtf16(bytes);
    return env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
}

JNIEnv* JniHostBridge::env() {
    if (!vm_) return nullptr;
    JNIEnv* e = nullptr;
    jint rc = vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
    if (rc == JNI_EDETACHED) {
        if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) return nullptr;
    } else if (rc != JNI_OK) {
        return nullptr;
    }
    return e;
}

void JniHostBridge::callStaticVoid(const std::string& method, const std::string& signature,
                                   const std::vector<std::string>& args) {
    int expected = stringArgumentCount(signature);
    if (expected < 0 || static_cast<size_t>(expected) != args.size()) return;
    JNIEnv* e = env();
    if (!e) return;
    jclass cls = e->FindClass(kHostClassPath);
    if (!cls) {
        e->ExceptionClear();
        return;
    }
    jmethodID id = e->GetStaticMethodID(cls, method.c_str(), signature.c_str());
    if (!id) {
        e->ExceptionClear();
        e->DeleteLocalRef(cls);
        return;
    }
    std::vector<jvalue> values(args.size());
    bool ok = true;
    for (size_t i = 0; i < args.size(); ++i) {
        jstring s = newJavaString(e, args[i]);
        values[i].l = s;
        if (!s) {
            ok = false; // out of memory: an exception is pending, no further JNI call is made
            break;
        }
    }
    if (ok) {
        e->CallStaticVoidMethodA(cls, id, values.data());
    }
    // A host method that throws must not leave the exception pending for the next call.
    if (e->ExceptionCheck()) e->ExceptionClear();
    for (jvalue& v : values)
        if (v.l) e->DeleteLocalRef(v.l);
    e->DeleteLocalRef(cls);
}

} // namespace noctelle

#endif
