#pragma once
// The phone's activity, reached through JNI: the engine's player class holds the current activity
// in its static field "currentActivity"; host methods are its public void no-argument methods.
//
// Class lookup happens once, on the thread that loads the game's library (the app's main thread):
// FindClass on a thread attached from native code searches only the system class loader and
// cannot find the app's classes. Host calls may then come from any thread.
#include <jni.h>

#include <span>
#include <string>

#include "platform/bridge/HostActivity.h"

namespace eng {

class AndroidHost final : public HostActivity {
public:
    // `playerClass` in JNI form, with slashes (a/b/Player). Looks the class up now, on the
    // calling thread (which must see the app's classes); throws HostCallError when it cannot.
    AndroidHost(JavaVM* vm, JNIEnv* env, const std::string& playerClass);
    ~AndroidHost() override;
    AndroidHost(const AndroidHost&) = delete;
    AndroidHost& operator=(const AndroidHost&) = delete;

    void Call(std::string_view method) override;

private:
    JNIEnv* Env(std::string_view method) const;

    JavaVM* vm_;
    jclass playerClass_ = nullptr;  // global reference
    jfieldID currentActivity_ = nullptr;
    std::string playerClassName_;
};

// The host's answers: for each, the Java side declares on `bridgeClass` (JNI form) a
//     static native void <name>(String text);   // withText
//     static native void <name>();              // otherwise
// BindHostAnswers registers them (at most kMaxHostAnswers of each kind); call it from
// JNI_OnLoad, on the loading thread, for the class lookup. Throws HostCallError when the class or
// a method is missing, or there are too many.
inline constexpr size_t kMaxHostAnswers = 4;
void BindHostAnswers(JNIEnv* env, const std::string& bridgeClass, std::span<const HostAnswer> answers);

// From when the engine exists (any thread) until StopHostAnswers: each answer reaches its scene
// object's operation at the next frame, from whatever thread the host answers on. Answers
// outside that time are dropped with a log line.
void DeliverHostAnswers(Engine& engine);
void StopHostAnswers();

}  // namespace eng
