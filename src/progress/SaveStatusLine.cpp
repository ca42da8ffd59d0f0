/*
 * Polls the progress store's save status each frame and updates the strip and text only when it
 * changes.
 */
#include "progress/SaveStatusLine.h"

#include "progress/PlayerPrefsController.h"

void SaveStatusLine::OnStart() {
    // An empty first status equals shown_, so Show would not run and the strip must be hidden
    // here.
    if (strip) strip->SetActive(false);
    OnFrame();
}

void SaveStatusLine::OnFrame() {
    const PlayerPrefsController* prefs = PlayerPrefsController::instance(engine()).get();
    std::string line = prefs ? prefs->SaveStatus() : std::string();
    if (line != shown_) Show(line);
}

void SaveStatusLine::Show(const std::string& line) {
    shown_ = line;
    if (text) text->text = line;
    if (strip) strip->SetActive(!line.empty());
}
