/*
 * Passes the game's requests to the host activity by method name and turns a refusal into a logged
 * false. The public operations all go through CallHost, and the constructor also exposes them by
 * name. One instance per engine is made on demand and kept in an engine-local slot.
 */
#include "host/AdManager.h"

#include <initializer_list>
#include <utility>

#include "platform/bridge/HostActivity.h"

AdManager& AdManager::instance(eng::Engine& engine) {
    // A reference to the slot itself, so the assignment below is what later calls find.
    eng::Ref<AdManager>& live = engine.Local<eng::Ref<AdManager>>();
    if (live) return *live;
    eng::Log::Info("初始化");
    eng::SceneObject& object = engine.CreateObject("AndroidObj");
    engine.DontDestroyOnLoad(object);
    AdManager& created = object.AddComponent<AdManager>();
    live = &created;
    return created;
}

AdManager::AdManager() {
    // Each lambda copies its member pointer, since the list is gone once the constructor ends.
    // Calls by name drop the bool result.
    for (const auto& entry : std::initializer_list<std::pair<const char*, bool (AdManager::*)()>>{
             {"ChaPing", &AdManager::ChaPing},
             {"KeFu", &AdManager::KeFu},
             {"MoreGame", &AdManager::MoreGame},
             {"YinSi", &AdManager::YinSi},
             {"OnPanelCha", &AdManager::OnPanelCha},
             {"InGameCha", &AdManager::InGameCha},
             {"GameVideo", &AdManager::GameVideo},
             {"InitInterface", &AdManager::InitInterface}})
        Expose(entry.first, [this, op = entry.second] { (this->*op)(); });
}

// An empty debugLine writes nothing, as for InitInterface. Only HostCallError is caught; any other
// exception reaches the caller.
bool AdManager::CallHost(std::string_view method, std::string_view debugLine) {
    if (!debugLine.empty()) eng::Log::Info(debugLine);
    try {
        eng::CallHost(engine(), method);
        return true;
    } catch (const eng::HostCallError& e) {
        eng::Log::Error(e.what());
        return false;
    }
}

bool AdManager::ChaPing() {
    return CallHost("ChaPing", "一个普通的插屏");
}
bool AdManager::KeFu() {
    return CallHost("KeFu", "联系客服");
}
bool AdManager::MoreGame() {
    return CallHost("MoreGame", "联系客服");
}  // the same line as KeFu
bool AdManager::YinSi() {
    return CallHost("YinSi", "隐私政策");
}
bool AdManager::OnPanelCha() {
    return CallHost("OnPanelCha", "面板插屏");
}
bool AdManager::InGameCha() {
    return CallHost("InGameCha", "游戏中的插屏");
}
bool AdManager::GameVideo() {
    return CallHost("GameVideo", "视频广告");
}
bool AdManager::InitInterface() {
    return CallHost("InitInterface", {});
}
