/*
 * Gives a starting screen running time, unpaused audio and coin labels that match the stored
 * balance: the labels are written straight away, then rewritten by the same function on each later
 * coin change.
 */
#include "progress/ScreenStart.h"

#include <string>

#include "platform/audio/AudioSystem.h"
#include "progress/PlayerPrefsController.h"

namespace screen {

void ResumeTimeAndAudio(eng::Engine& engine) {
    engine.time().SetTimeScale(1);
    if (auto* audio = engine.TryService<eng::AudioSystem>()) audio->SetPaused(false);
}

void ShowTotalCoins(eng::Engine& engine, const std::vector<eng::Ref<eng::Text>>& labels) {
    const std::string coins = std::to_string(PlayerPrefsController::instance(engine)->totalCoinsValue);
    for (auto& label : labels) label->text = coins;
}

void FollowTotalCoins(eng::Engine& engine, const eng::Component& screen,
                      const std::vector<eng::Ref<eng::Text>>& labels) {
    ShowTotalCoins(engine, labels);
    // The listener outlives this call, so it copies the labels and a plain engine pointer.
    eng::Engine* e = &engine;
    PlayerPrefsController::instance(engine)->coinsChanged.AddListener(
        screen, [e, labels] { ShowTotalCoins(*e, labels); });
}

}  // namespace screen
