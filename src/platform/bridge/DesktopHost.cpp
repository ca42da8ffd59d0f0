/*
 * Turns each method name the game calls into its desktop counterpart: a reply, a video panel, a
 * link or nothing. Calls return without waiting for the answer, which comes later through
 * HostReply. A name that is not listed throws, so a misspelt call shows up on desktop too.
 */
#include "platform/bridge/DesktopHost.h"

#include "platform/app/Application.h"
#include "platform/core/Engine.h"

namespace eng {

DesktopHost::DesktopHost(Engine& engine, DesktopHostSettings settings)
    : engine_(engine), settings_(std::move(settings)), reply_(engine) {}

void DesktopHost::Call(std::string_view method) {
    Log::Info("desktop host: ", method);
    if (method == "InitInterface") {
        reply_.Send(settings_.mainMenuObject, "InitQuDao", settings_.channel);
    } else if (method == "GameVideo") {
        // The phone's host pays only for a video watched to its end; so does this one.
        ads::VideoPanel::Show(engine_, settings_.video,
                              [reply = reply_, garage = settings_.garageObject](bool watched) mutable {
                                  // Holds its own copies of the reply and the object name, so it
                                  // does not need this host when the panel closes. The engine must
                                  // still exist.
                                  if (watched) reply.Send(garage, "AddMoneyCallBack");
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
    Application* app = engine_.TryService<Application>();
    if (!app) throw HostCallError(method, "no Application service to open " + url);
    app->OpenLink(url);
}

}  // namespace eng
