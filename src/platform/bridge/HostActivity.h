#pragma once
// The activity that hosts the game: the game calls its public methods by name, with no arguments
// and no result. The host answers by calling a named operation on a named scene object, between
// frames (HostReply).
#include <stdexcept>
#include <string>
#include <string_view>

namespace eng {

class Engine;

// A host call failed. Not caught by the caller: the engine's failure rule logs it and the rest of
// the calling handler does not run.
class HostCallError : public std::runtime_error {
public:
    HostCallError(std::string_view method, std::string_view why);
};

class HostActivity {
public:
    virtual ~HostActivity() = default;
    // Synchronous: the host method has run when this returns. Throws HostCallError.
    virtual void Call(std::string_view method) = 0;
};

// Desktop runs without a host: every call fails.
class NoHost final : public HostActivity {
public:
    void Call(std::string_view method) override;
};

// Calls `method` on the engine's installed HostActivity, or fails as NoHost does when none is.
void CallHost(Engine& engine, std::string_view method);

// One answer the host may give: the name it is given by (on Android, a static native method of
// the host's bridge class), whether it carries a text, and the scene object and operation it
// reaches. The game lists its own (host/HostAnswers.h); the platform knows none of them.
struct HostAnswer {
    std::string name;
    bool withText = false;
    std::string object;
    std::string operation;
};

// The host's way back into the game. Thread-safe: the host may answer from any thread; the call
// reaches the object's operation at the start of the next frame.
class HostReply {
public:
    explicit HostReply(Engine& engine) : engine_(engine) {}
    void Send(std::string objectName, std::string operation, std::string arg = {});

private:
    Engine& engine_;
};

}  // namespace eng
