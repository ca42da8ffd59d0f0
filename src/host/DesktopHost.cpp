#include "host/DesktopHost.h"

#include "platform/app/Application.h"
#include "platform/core/Engine.h"

using eng::HostCallError;
namespace Log = eng::Log;

eng::ads::VideoPanelSettings GameVideoPanel() {
    eng::ads::VideoPanelSettings s;
    s.title = "视频广告";
    s.skipLabel = "跳过";
    s.secondsUnit = " 秒";
    return s;
}

DesktopHost::DesktopHost(eng::Engine& engine, DesktopHostSettings settings)
    : engine_(engine), settings_(std::move(settings)), reply_(engine) {}

void DesktopHost::Call(std::string_view method) {
    Log::Info("desktop host: ", method);
    if (method == "InitInterface") {
        reply_.Send(settings_.mainMenuObject, kInitQuDao, settings_.channel);
    } else if (method == "GameVideo") {
        // One at a time: a second press while one plays (Enter held, a double tap) is refused.
        if (eng::ads::VideoPanel::Showing(engine_)) throw HostCallError(method, "a video is already playing");
        // The phone's host pays only for a video watched to its end; so does this one.
        eng::ads::VideoPanel::Show(engine_, settings_.video,
                                   [reply = reply_, garage = settings_.garageObject](bool watched) mutable {
                                       if (watched) reply.Send(garage, kAddMoneyCallBack);
                                   });
    } else if (method == "YinSi") {
        Open(method, settings_.privacyUrl);
    } else if (method == "KeFu") {
        Open(method, settings_.serviceUrl);
    } else if (method == "MoreGame") {
        Open(method, settings_.moreGamesUrl);
    } else if (method == "ChaPing" || method == "OnPanelCha" || method == "InGameCha") {
        // Interstitials: a desktop player is not shown ads.
    } else {
        throw HostCallError(method, "the host activity has no such method");
    }
}

void DesktopHost::Open(std::string_view method, const std::string& url) {
    auto* app = engine_.TryService<eng::Application>();
    if (!app) throw HostCallError(method, "no Application service to open " + url);
    app->OpenLink(url);
}
