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

    void Quit();
    // Opens http and https links only; anything else is refused with a log line. True when handed on.
    bool OpenLink(std::string_view url);
    bool IsDevelopment() const;

    // True for http:// or https:// followed by a host, with no spaces or control characters.
    static bool IsOpenableLink(std::string_view url);
    // xdg-open started directly (no shell), the URL as one argument.
    static LinkOpener SystemLinkOpener();

private:
    Engine& engine_;
    LinkOpener opener_;
};

}  // namespace eng
