/*
 * Forwards game requests to the host activity by method name. The one instance sits in an
 * engine-local reference that is filled on first use, and the constructor pairs each operation
 * with its name for access by string. All operations pass through one private helper, which logs
 * before it calls.
 */
#include "host/AdManager.h"

#include "platform/bridge/HostActivity.h"

AdManager& AdManager::instance(eng::Engine& engine) {
    eng::Ref<AdManager>& live = engine.Local<eng::Ref<AdManager>>();
    // Once the reference is set, calls return here, so no second object is created.
    if (live) return *live;
    eng::Log::Info("初始化");
    eng::SceneObject& object = engine.CreateObject("AndroidObj");
    engine.DontDestroyOnLoad(object);
    AdManager& created = object.AddComponent<AdManager>();
    live = &created;
    return created;
}

AdManager::AdManager() {
    using Self = AdManager;
    ExposeMembers(this, {{"ChaPing", &Self::ChaPing},
                         {"KeFu", &Self::KeFu},
                         {"MoreGame", &Self::MoreGame},
                         {"YinSi", &Self::YinSi},
                         {"OnPanelCha", &Self::OnPanelCha},
                         {"InGameCha", &Self::InGameCha},
                         {"GameVideo", &Self::GameVideo},
                         {"InitInterface", &Self::InitInterface}});
}

void AdManager::CallHost(std::string_view method, std::string_view debugLine) {
    // InitInterface passes an empty line and so reaches the host without a debug entry.
    if (!debugLine.empty()) eng::Log::Info(debugLine);
    // Logging comes first, so the line is written even when this call throws.
    eng::CallHost(engine(), method);
}

void AdManager::ChaPing() {
    CallHost("ChaPing", "一个普通的插屏");
}
void AdManager::KeFu() {
    CallHost("KeFu", "联系客服");
}
void AdManager::MoreGame() {
    CallHost("MoreGame", "联系客服");
}  // the same line as KeFu
void AdManager::YinSi() {
    CallHost("YinSi", "隐私政策");
}
void AdManager::OnPanelCha() {
    CallHost("OnPanelCha", "面板插屏");
}
void AdManager::InGameCha() {
    CallHost("InGameCha", "游戏中的插屏");
}
void AdManager::GameVideo() {
    CallHost("GameVideo", "视频广告");
}
void AdManager::InitInterface() {
    CallHost("InitInterface", {});
}
