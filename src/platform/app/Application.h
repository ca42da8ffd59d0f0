#pragma once
// The application service: quitting, opening links safely, and the development-mode flag.
#include <functional>
#include <string>
#include <string_view>

namespace eng {

class Engine;

class Application {
public:
    // Starts the system's handler for an already checked http(s) URL; false when it could not start.
    using LinkOpener = std::function<bool(const std::string& url)>;

    explicit Application(Engine& engine, LinkOpener opener = SystemLinkOpener());

    // Ends the run. A page cannot close itself, so in the browser this only logs that it was asked.
    void Quit();
    // False in the browser: screens leave out their exit buttons and dialogs there.
    static constexpr bool CanQuit() {
#ifdef __EMSCRIPTEN__
        return false;
#else
        return true;
#endif
    }
    // True on a device whose only pointer is a finger (a phone or tablet browser): no mouse, no
    // keyboard to speak of. False on the desktop.
    static bool TouchOnly();
    // Opens http and https links only; anything else is refused with a log line. True when handed on.
    bool OpenLink(std::string_view url);
    bool IsDevelopment() const;

    // True for http:// or https:// followed by a host, with no spaces or control characters.
    static bool IsOpenableLink(std::string_view url);
    // xdg-open started directly (no shell), the URL as one argument; in the browser a new tab.
    static LinkOpener SystemLinkOpener();

private:
    Engine& engine_;
    LinkOpener opener_;
};

}  // namespace eng
