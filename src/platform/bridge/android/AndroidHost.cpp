/*
 * Reaches the phone's activity by name through JNI and brings its answers back. Outbound, the
 * constructor finds the player class once and each Call then reads the current activity and looks
 * the method up on it. Inbound, BindHostAnswers registers two native entry points that forward to
 * a HostReply shared by the whole process. That reply exists only between DeliverHostAnswers and
 * StopHostAnswers, and a mutex guards it because Java may answer on any thread.
 */
#include "platform/bridge/android/AndroidHost.h"

#include <memory>
#include <mutex>

#include "platform/core/Log.h"

namespace eng {

namespace {

// Deletes a local reference however the call ends.
struct LocalRef {
    JNIEnv* env;
    jobject ref;
    // A native thread that was attached does not return to Java, which is when local references
    // are normally freed, so they would pile up there.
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

// Where the host's answers go. The host may answer from its own threads, hence the lock.
struct Answers {
    std::mutex mutex;
    std::unique_ptr<HostReply> reply;
    HostAnswerTargets targets;
};
// Built on first use, which the language makes thread-safe, so an early answer finds a valid mutex
// and an empty reply.
Answers& TheAnswers() {
    static Answers answers;
    return answers;
}

void Answer(const char* operation, std::string arg, bool toMenu) {
    Answers& a = TheAnswers();
    // Held through Send, so once StopHostAnswers has returned no answer can still be using the
    // engine.
    std::lock_guard lock(a.mutex);
    if (!a.reply) {
        Log::Warning("host answer ", operation, " came when no game is running; dropped");
        return;
    }
    a.reply->Send(toMenu ? a.targets.mainMenuObject : a.targets.garageObject, operation, std::move(arg));
}

void JNICALL InitQuDaoEntry(JNIEnv* env, jclass, jstring callBack) {
    std::string arg;
    // A null string still counts as an answer and is passed on as an empty argument.
    if (callBack) {
        const char* chars = env->GetStringUTFChars(callBack, nullptr);
        if (chars) {
            arg = chars;
            env->ReleaseStringUTFChars(callBack, chars);
        }
    }
    Answer("InitQuDao", std::move(arg), true);
}

void JNICALL AddMoneyCallBackEntry(JNIEnv*, jclass) {
    Answer("AddMoneyCallBack", {}, false);
}

}  // namespace

AndroidHost::AndroidHost(JavaVM* vm, JNIEnv* env, const std::string& playerClass)
    : vm_(vm), playerClassName_(playerClass) {
    LocalRef local{env, env->FindClass(playerClass.c_str())};
    if (TakeException(env) || !local.ref) throw HostCallError("(start-up)", "no player class " + playerClass);
    // A field ID is valid only while its class stays loaded; the global reference taken below
    // ensures that. The local one is gone when the constructor ends.
    currentActivity_ =
        env->GetStaticFieldID(static_cast<jclass>(local.ref), "currentActivity", "Landroid/app/Activity;");
    if (TakeException(env) || !currentActivity_)
        throw HostCallError("(start-up)", playerClass + " has no currentActivity field");
    playerClass_ = static_cast<jclass>(env->NewGlobalRef(local.ref));
}

AndroidHost::~AndroidHost() {
    JNIEnv* env = nullptr;
    if (playerClass_ && vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK)
        env->DeleteGlobalRef(playerClass_);
}

// A JNIEnv belongs to a single thread, so it is fetched for each call and not stored. A thread the
// VM does not know yet is attached first.
JNIEnv* AndroidHost::Env(std::string_view method) const {
    JNIEnv* env = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) return env;
#ifdef __ANDROID__
    JNIEnv** attached = &env;
#else
    void** attached = reinterpret_cast<void**>(&env);  // the desktop JDK's declaration differs
#endif
    if (vm_->AttachCurrentThread(attached, nullptr) != JNI_OK)
        throw HostCallError(method, "no JNI environment");
    return env;
}

void AndroidHost::Call(std::string_view method) {
    JNIEnv* env = Env(method);
    // JNI wants a terminated string, which a string_view does not promise.
    std::string name(method);
    // The class was found at start-up; what is looked up here needs no class loader.
    LocalRef activity{env, env->GetStaticObjectField(playerClass_, currentActivity_)};
    if (TakeException(env) || !activity.ref) throw HostCallError(method, "no host activity");
    LocalRef activityClass{env, env->GetObjectClass(activity.ref)};
    // Looked up on the activity's actual class, so methods of a subclass are found. "()V" matches
    // only methods without arguments or result; an overload with another signature counts as
    // missing.
    jmethodID id = env->GetMethodID(static_cast<jclass>(activityClass.ref), name.c_str(), "()V");
    if (TakeException(env) || !id) throw HostCallError(method, "the host activity has no such method");
    env->CallVoidMethod(activity.ref, id);
    if (TakeException(env)) throw HostCallError(method, "the host method threw");
}

void BindHostAnswers(JNIEnv* env, const std::string& bridgeClass) {
    LocalRef cls{env, env->FindClass(bridgeClass.c_str())};
    if (TakeException(env) || !cls.ref) throw HostCallError("(start-up)", "no bridge class " + bridgeClass);
    // The signatures must match the C++ entry points, as JNI does not compare them. Both are
    // static on the Java side, hence the jclass parameter. The casts suit JNI headers that declare
    // these fields as plain char*.
    const JNINativeMethod methods[] = {
        {const_cast<char*>("InitQuDao"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&InitQuDaoEntry)},
        {const_cast<char*>("AddMoneyCallBack"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&AddMoneyCallBackEntry)},
    };
    if (env->RegisterNatives(static_cast<jclass>(cls.ref), methods, 2) != JNI_OK || TakeException(env))
        throw HostCallError("(start-up)", bridgeClass + " does not declare InitQuDao and AddMoneyCallBack");
}

// Sets the reply and targets under one lock, so an answer never sees a new engine with old names.
// A second call replaces both. The engine is kept by reference: call StopHostAnswers before it is
// destroyed.
void DeliverHostAnswers(Engine& engine, HostAnswerTargets targets) {
    Answers& a = TheAnswers();
    std::lock_guard lock(a.mutex);
    a.reply = std::make_unique<HostReply>(engine);
    a.targets = std::move(targets);
}

void StopHostAnswers() {
    Answers& a = TheAnswers();
    std::lock_guard lock(a.mutex);
    // The targets may stay, since Answer decides by the reply alone.
    a.reply.reset();
}

}  // namespace eng
