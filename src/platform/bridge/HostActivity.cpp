/*
 * Carries calls from the game to the installed host and the host's answers back, the latter as
 * messages posted to the frame thread.
 */
#include "platform/bridge/HostActivity.h"

#include "platform/core/Engine.h"

namespace eng {

HostCallError::HostCallError(std::string_view method, std::string_view why)
    : std::runtime_error("host call \"" + std::string(method) + "\" failed: " + std::string(why)) {}

void NoHost::Call(std::string_view method) {
    throw HostCallError(method, "no host activity");
}

void CallHost(Engine& engine, std::string_view method) {
    if (HostActivity* host = engine.TryService<HostActivity>()) {
        host->Call(method);
        return;
    }
    NoHost{}.Call(method);
}

void HostReply::Send(std::string objectName, std::string operation, std::string arg) {
    // Captured in place of `this`, so the posted call may outlive the HostReply. The strings are
    // moved in for the same reason; the engine itself must still be there.
    Engine& engine = engine_;
    engine.PostToFrameThread([&engine, objectName = std::move(objectName), operation = std::move(operation),
                              arg = std::move(arg)] { engine.SendMessage(objectName, operation, arg); });
}

}  // namespace eng
