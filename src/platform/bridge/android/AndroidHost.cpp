/*
 * Carries calls both ways between the game and its Java activity. Outward, AndroidHost finds the
 * player class once, then reads the current activity and looks up the method by name on each call.
 * Inward, BindHostAnswers ties Java native methods to a fixed set of compiled entry functions;
 * each knows its slot, and Answer turns the slot into a scene object and operation for HostReply.
 * The bound tables and the reply share one lock. Answers get through only once they are bound and
 * DeliverHostAnswers has run, and until StopHostAnswers.
 */
#include "platform/bridge/android/AndroidHost.h"

#include <array>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace eng {

namespace {

// Deletes a local reference however the call ends.
struct LocalRef {
    // A thread attached from native code does not return to Java after each call, so its local
    // references would pile up without this. A copy would delete the same reference twice.
    JNIEnv* env;
    jobject ref;
    ~LocalRef() {
        if (ref) env->DeleteLocalRef(ref);
    }
};

// A pending Java exception becomes our failure; it must be cleared before any further JNI call.
bool TakeException(JNIEnv* env) {
    // Conditions below call this before testing the result for null, so that the exception is
    // cleared whichever way the lookup failed.
    if (!env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

// Where the host's answers go. The host may answer from its own threads, hence the lock.
struct Answers {
    std::mutex mutex;
    std::unique_ptr<HostReply> reply;
    // The bound answers, texted ones and plain ones apart: slot i of each kind has its own entry.
    std::vector<HostAnswer> texted, plain;
};
// Built on first use, which the language makes thread-safe, so an entry function may get here from
// any thread.
Answers& TheAnswers() {
    static Answers answers;
    return answers;
}

void Answer(bool texted, size_t slot, std::string arg) {
    Answers& a = TheAnswers();
    std::lock_guard lock(a.mutex);
    const std::vector<HostAnswer>& bound = texted ? a.texted : a.plain;
    // A slot with no bound answer is ignored. This also covers a call that comes after the methods
    // are registered but before the tables are filled.
    if (slot >= bound.size()) return;
    const HostAnswer& answer = bound[slot];
    if (!a.reply) {
        Log::Warning("host answer ", answer.name, " came when no game is running; dropped");
        return;
    }
    // Sent with the lock held, so StopHostAnswers cannot remove the reply halfway through.
    a.reply->Send(answer.object, answer.operation, std::move(arg));
}

// JNI registers a function per native method, so each slot has an entry of its own.
template <size_t Slot>
void JNICALL TextEntry(JNIEnv* env, jclass, jstring text) {
    std::string arg;
    // A null text from Java is delivered as an empty one.
    if (text) {
        const char* chars = env->GetStringUTFChars(text, nullptr);
        if (chars) {
            arg = chars;
            env->ReleaseStringUTFChars(text, chars);
        }
    }
    Answer(true, Slot, std::move(arg));
}

template <size_t Slot>
void JNICALL PlainEntry(JNIEnv*, jclass) {
    Answer(false, Slot, {});
}

// Expands to one function address per slot, in order, so that element i is the entry that answers
// for slot i.
template <size_t... I>
std::array<void*, sizeof...(I)> TextEntries(std::index_sequence<I...>) {
    return {reinterpret_cast<void*>(&TextEntry<I>)...};
}
template <size_t... I>
std::array<void*, sizeof...(I)> PlainEntries(std::index_sequence<I...>) {
    return {reinterpret_cast<void*>(&PlainEntry<I>)...};
}

}  // namespace

AndroidHost::AndroidHost(JavaVM* vm, JNIEnv* env, const std::string& playerClass)
    : vm_(vm), playerClassName_(playerClass) {
    LocalRef local{env, env->FindClass(playerClass.c_str())};
    if (TakeException(env) || !local.ref) throw HostCallError("(start-up)", "no player class " + playerClass);
    currentActivity_ =
        env->GetStaticFieldID(static_cast<jclass>(local.ref), "currentActivity", "Landroid/app/Activity;");
    if (TakeException(env) || !currentActivity_)
        throw HostCallError("(start-up)", playerClass + " has no currentActivity field");
    // The local reference ends with this constructor, so a global one is kept; it also keeps the
    // class loaded, on which the field ID depends. It is made last, so a throw above leaves
    // nothing to release.
    playerClass_ = static_cast<jclass>(env->NewGlobalRef(local.ref));
}

AndroidHost::~AndroidHost() {
    JNIEnv* env = nullptr;
    // Asks the VM directly because Env can throw, and an exception leaving a destructor ends the
    // process.
    if (playerClass_ && vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK)
        env->DeleteGlobalRef(playerClass_);
}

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
    // JNI needs a zero-terminated name, which a string_view does not promise.
    std::string name(method);
    // The class was found at start-up; what is looked up here needs no class loader.
    LocalRef activity{env, env->GetStaticObjectField(playerClass_, currentActivity_)};
    if (TakeException(env) || !activity.ref) throw HostCallError(method, "no host activity");
    LocalRef activityClass{env, env->GetObjectClass(activity.ref)};
    // The signature admits only methods without arguments that return nothing; one of the same
    // name with another signature counts as missing.
    jmethodID id = env->GetMethodID(static_cast<jclass>(activityClass.ref), name.c_str(), "()V");
    if (TakeException(env) || !id) throw HostCallError(method, "the host activity has no such method");
    env->CallVoidMethod(activity.ref, id);
    if (TakeException(env)) throw HostCallError(method, "the host method threw");
}

void BindHostAnswers(JNIEnv* env, const std::string& bridgeClass, std::span<const HostAnswer> answers) {
    LocalRef cls{env, env->FindClass(bridgeClass.c_str())};
    if (TakeException(env) || !cls.ref) throw HostCallError("(start-up)", "no bridge class " + bridgeClass);
    static const auto texted = TextEntries(std::make_index_sequence<kMaxHostAnswers>());
    static const auto plain = PlainEntries(std::make_index_sequence<kMaxHostAnswers>());
    std::vector<HostAnswer> textedAnswers, plainAnswers;
    std::vector<JNINativeMethod> methods;
    std::string names;
    for (const HostAnswer& answer : answers) {
        std::vector<HostAnswer>& kind = answer.withText ? textedAnswers : plainAnswers;
        if (kind.size() == kMaxHostAnswers)
            throw HostCallError("(start-up)", "more than " + std::to_string(kMaxHostAnswers) +
                                                  " host answers of one kind (at " + answer.name + ")");
        // The slot is the count of that kind so far, taken before the answer is added. Texted A,
        // plain B, texted C get texted 0, plain 0, texted 1. The entry and the table position must
        // agree, or answers reach the wrong object.
        void* entry = (answer.withText ? texted : plain)[kind.size()];
        kind.push_back(answer);
        // The name pointer refers to the caller's `answers`, not to the copy just stored, so it
        // stays valid while the vectors grow.
        methods.push_back({const_cast<char*>(answer.name.c_str()),
                           const_cast<char*>(answer.withText ? "(Ljava/lang/String;)V" : "()V"), entry});
        names += (names.empty() ? "" : " and ") + answer.name;
    }
    if (env->RegisterNatives(static_cast<jclass>(cls.ref), methods.data(),
                             static_cast<jint>(methods.size())) != JNI_OK ||
        TakeException(env))
        throw HostCallError("(start-up)", bridgeClass + " does not declare " + names);
    // Reached only when registration succeeded; a throw above leaves the earlier tables as they
    // were.
    Answers& a = TheAnswers();
    std::lock_guard lock(a.mutex);
    a.texted = std::move(textedAnswers);
    a.plain = std::move(plainAnswers);
}

void DeliverHostAnswers(Engine& engine) {
    Answers& a = TheAnswers();
    std::lock_guard lock(a.mutex);
    // HostReply holds a reference to the engine, so StopHostAnswers must run before the engine is
    // destroyed. A second call replaces the reply.
    a.reply = std::make_unique<HostReply>(engine);
}

void StopHostAnswers() {
    Answers& a = TheAnswers();
    // Waits for an answer being sent; once this returns, no later one touches the engine. The
    // bindings stay, so DeliverHostAnswers can start again with another engine.
    std::lock_guard lock(a.mutex);
    a.reply.reset();
}

}  // namespace eng
