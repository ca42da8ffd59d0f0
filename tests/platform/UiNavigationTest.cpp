/*
 * Checks that arrow keys and a controller move the focus between buttons and press the focused
 * one. NavWorld sets up an engine with scripted input and a canvas that carries UiNavigation. The
 * tests add buttons, run one frame, then feed input and step two frames before they read the
 * focused flags and click counts.
 */
#include <gtest/gtest.h>

#include "platform/app/HeadlessRunner.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiNavigation.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

using namespace eng;

namespace {
struct NavWorld {
    // Must stay the first member: run and input are initialised from it, in declaration order.
    Engine engine;
    HeadlessRunner run{engine};
    ScriptedInput& input = InstallScriptedInput(engine);
    SceneObject* canvas = nullptr;
    NavWorld() {
        engine.Install(std::make_unique<UiSystem>(engine));
        Engine::CreationBatch batch(engine);
        canvas = &engine.CreateObject("Canvas");
        canvas->AddComponent<UiCanvas>();
        canvas->AddComponent<UiRect>().Stretch();
        canvas->AddComponent<UiNavigation>();
    }
    // A null parent means the canvas. The position is measured from the parent's bottom-left
    // corner.
    Button& AddButton(const std::string& name, Vec2 pos, SceneObject* parent = nullptr) {
        Engine::CreationBatch batch(engine);
        SceneObject& o = engine.CreateObject(name, &(parent ? parent : canvas)->transform());
        o.AddComponent<UiRect>().Place({0, 0}, pos, {100, 60});
        o.AddComponent<Image>();
        return o.AddComponent<Button>();
    }
    void Tap(Key k) {
        input.TapKey(k);
        run.RunFrames(2);
    }
};
}  // namespace

TEST(UiNavigationTest, ArrowsMoveTheFocusAndEnterPresses) {
    NavWorld w;
    // A 2x2 grid: top-left, top-right, bottom-left, bottom-right (y grows upwards).
    Button& tl = w.AddButton("TL", {100, 400});
    Button& tr = w.AddButton("TR", {400, 400});
    Button& bl = w.AddButton("BL", {100, 100});
    Button& br = w.AddButton("BR", {400, 100});
    int clicks[4] = {};
    Button* all[4] = {&tl, &tr, &bl, &br};
    // i is copied so that each listener keeps its own index; the array is shared by reference.
    for (int i = 0; i < 4; ++i) all[i]->onClick.AddListener([&clicks, i] { ++clicks[i]; });
    w.run.RunFrames(1);
    w.Tap(Key::RightArrow);  // the first key focuses the top-left button
    EXPECT_TRUE(tl.focused);
    w.Tap(Key::RightArrow);
    EXPECT_TRUE(tr.focused);
    EXPECT_FALSE(tl.focused);
    w.Tap(Key::DownArrow);
    EXPECT_TRUE(br.focused);
    w.Tap(Key::LeftArrow);
    EXPECT_TRUE(bl.focused);
    w.Tap(Key::LeftArrow);  // nothing further left: the focus stays
    EXPECT_TRUE(bl.focused);
    w.Tap(Key::Return);
    EXPECT_EQ(clicks[2], 1);
    // Non-interactable buttons are skipped.
    br.interactable = false;
    // TR also lies to the right, but 300 units up as well as 300 across, and the focus must not
    // jump there.
    w.Tap(Key::RightArrow);
    EXPECT_TRUE(bl.focused);
    w.Tap(Key::UpArrow);
    EXPECT_TRUE(tl.focused);
}

TEST(UiNavigationTest, ADialogShownLastTakesTheKeysAndTheControllerWorksToo) {
    NavWorld w;
    Button& behind = w.AddButton("Behind", {100, 400});
    SceneObject* dialog = nullptr;
    {
        Engine::CreationBatch batch(w.engine);
        dialog = &w.engine.CreateObject("Dialog", &w.canvas->transform());
        dialog->AddComponent<UiRect>().Stretch();
        // The dialog has its own UiNavigation, so two are active on one canvas, and the later one
        // must win.
        dialog->AddComponent<UiNavigation>();
    }
    // Parented to the dialog, so the button belongs to the dialog's navigation and not just to the
    // canvas's.
    Button& ok = w.AddButton("Ok", {600, 300}, dialog);
    int okClicks = 0, behindClicks = 0;
    ok.onClick.AddListener([&] { ++okClicks; });
    behind.onClick.AddListener([&] { ++behindClicks; });
    w.run.RunFrames(1);
    Gamepad pad;
    pad.connected = true;
    pad.buttons[static_cast<size_t>(GamepadButton::DpadRight)] = true;
    w.input.SetGamepad(0, pad);
    w.run.RunFrames(2);
    EXPECT_TRUE(ok.focused);
    EXPECT_FALSE(behind.focused);
    // pad holds the whole controller state, so the D-pad bit has to be cleared or it would still
    // be held when South goes down.
    pad.buttons[static_cast<size_t>(GamepadButton::DpadRight)] = false;
    pad.buttons[static_cast<size_t>(GamepadButton::South)] = true;
    w.input.SetGamepad(0, pad);
    w.run.RunFrames(2);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(behindClicks, 0);
}
