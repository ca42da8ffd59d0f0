/*
 * Polls the keyboard every frame and turns an Escape press into a quit, unless a modal is shown;
 * the main menu's exit button uses the same QuitApplication function.
 */
#include "flow/Quit.h"

#include "platform/app/Application.h"
#include "platform/input/Input.h"
#include "platform/ui/UiNavigation.h"

void Quit::OnFrame() {
    const eng::Input* input = engine().TryService<eng::Input>();
    // A full-screen video over the screen owns the keys.
    if (input && input->GetKeyDown(eng::Key::Escape) && !eng::UiNavigation::ModalShown(engine()))
        flow::QuitApplication(engine());
}

namespace flow {
void QuitApplication(eng::Engine& engine) {
    if (auto* app = engine.TryService<eng::Application>()) {
        app->Quit();
    } else {
        engine.RequestQuit();
    }
}
}  // namespace flow
