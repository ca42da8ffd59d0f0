#include "platform/app/Application.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cctype>
#include <cstring>
#include <thread>

#include "platform/core/Engine.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace eng {

namespace {

#ifdef __EMSCRIPTEN__
// noopener: the new tab gets no handle back into the game's page (and window.open then answers
// null whether or not the tab opened, so there is nothing to read back).
// clang-format off
EM_JS(void, kart_open_tab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
EM_JS(int, kart_touch_only, (), {
    var m = window.matchMedia;
    return m && m("(pointer: coarse)").matches && !m("(any-pointer: fine)").matches ? 1 : 0;
});
// clang-format on
#endif

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// Refused links are logged; keep their control characters out of the log.
std::string Printable(std::string_view url) {
    std::string out;
    for (char c : url.substr(0, 200)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (url.size() > 200) out += "...";
    return out;
}

}  // namespace

Application::Application(Engine& engine, LinkOpener opener) : engine_(engine), opener_(std::move(opener)) {}

void Application::Quit() {
    if (!CanQuit()) {
        Log::Info("quit asked for; a browser page stays open");
        return;
    }
    engine_.RequestQuit();
}

bool Application::IsDevelopment() const {
    return engine_.developmentMode();
}

bool Application::TouchOnly() {
#ifdef __EMSCRIPTEN__
    return kart_touch_only() != 0;
#else
    return false;
#endif
}

bool Application::IsOpenableLink(std::string_view url) {
    size_t rest;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    if (rest >= url.size() || url[rest] == '/') return false;  // no host
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Application::OpenLink(std::string_view url) {
    if (!IsOpenableLink(url)) {
        Log::Warning("OpenLink refused '", Printable(url), "': only http and https links are opened");
        return false;
    }
    if (!opener_) {
        Log::Error("OpenLink: no link opener for '", url, "'");
        return false;
    }
    return opener_(std::string(url));  // the opener logs its own failures
}

Application::LinkOpener Application::SystemLinkOpener() {
#ifdef __EMSCRIPTEN__
    return [](const std::string& url) {
        kart_open_tab(url.c_str());
        return true;
    };
#else
    return [](const std::string& url) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        std::string program = "xdg-open";
        char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
        pid_t pid = 0;
        int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            Log::Error("OpenLink: cannot start xdg-open: ", std::strerror(rc));
            return false;
        }
        // xdg-open hands the link to the browser and exits; reap it without holding up the frame.
        std::thread([pid] {
            int status;
            waitpid(pid, &status, 0);
        }).detach();
        return true;
    };
#endif
}

}  // namespace eng
