#include "platform/bridge/android/AndroidHost.h"

namespace eng {

namespace {

// Deletes a local reference however the call ends.
struct LocalRef {
    JNIEnv* env;
    jobject ref;
    ~LocalRef() {
        if (ref) env->DeleteLocalRef(ref);
    }
};

// A pending Java exception becomes our failure; it must be cleared before any further JNI call.
bool TakeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

}  // namespace

void AndroidHost::Call(std::string_view method) {
    JNIEnv* env = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
#ifdef __ANDROID__
        JNIEnv** attached = &env;
#else
        void** attached = reinterpret_cast<void**>(&env);  // the desktop JDK's declaration differs
#endif
        if (vm_->AttachCurrentThread(attached, nullptr) != JNI_OK)
            throw HostCallError(method, "no JNI environment");
    }
    std::string name(method);
    // Declared in release order: the activity goes before the player class.
    LocalRef player{env, env->FindClass(playerClass_.c_str())};
    if (TakeException(env) || !player.ref) throw HostCallError(method, "no player class " + playerClass_);
    jfieldID field =
        env->GetStaticFieldID(static_cast<jclass>(player.ref), "currentActivity", "Landroid/app/Activity;");
    if (TakeException(env) || !field) throw HostCallError(method, "no currentActivity field");
    LocalRef activity{env, env->GetStaticObjectField(static_cast<jclass>(player.ref), field)};
    if (TakeException(env) || !activity.ref) throw HostCallError(method, "no host activity");
    LocalRef activityClass{env, env->GetObjectClass(activity.ref)};
    jmethodID id = env->GetMethodID(static_cast<jclass>(activityClass.ref), name.c_str(), "()V");
    if (TakeException(env) || !id) throw HostCallError(method, "the host activity has no such method");
    env->CallVoidMethod(activity.ref, id);
    if (TakeException(env)) throw HostCallError(method, "the host method threw");
}

}  // namespace eng
