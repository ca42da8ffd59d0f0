#pragma once
// The phone's activity, reached through JNI: the engine's player class holds the current activity
// in its static field "currentActivity"; host methods are its public void no-argument methods.
#include <jni.h>

#include <string>

#include "platform/bridge/HostActivity.h"

namespace eng {

class AndroidHost final : public HostActivity {
public:
    // `playerClass` in JNI form, with slashes (a/b/Player).
    AndroidHost(JavaVM* vm, std::string playerClass) : vm_(vm), playerClass_(std::move(playerClass)) {}
    void Call(std::string_view method) override;

private:
    JavaVM* vm_;
    std::string playerClass_;
};

}  // namespace eng
