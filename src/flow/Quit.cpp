#include "flow/Quit.h"

#include "platform/app/Application.h"
#include "platform/input/Input.h"

void Quit::OnFrame() {
    const eng::Input* input = engine().TryService<eng::Input>();
    if (input && input->GetKeyDown(eng::Key::Escape)) flow::QuitApplication(engine());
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
