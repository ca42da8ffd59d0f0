/*
 * Drives a UI system headlessly and checks layout, touch routing, animation and the draw list it
 * hands to a painter. The fixture owns one engine and one canvas, and each test hangs widgets
 * below that canvas. Input tests queue scripted touches, run a frame so that they are delivered,
 * then compare the fixture's log, which the button listeners fill in firing order. Layout, hit
 * tests and draw lists are asked for directly, often with no frame in between. Positions are
 * screen pixels and equal canvas units until a test calls SetScreenSize.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/HeadlessRunner.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Animator.h"
#include "platform/ui/UiAppear.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

using namespace eng;

namespace {

// A canvas on a 1280x720 screen (one pixel per canvas unit) with helpers to add widgets.
struct UiTest : ::testing::Test {
    // Members initialise in declaration order, and the ones below are built from the engine, so it
    // has to stay first. The canvas likewise comes after the UI system has been installed.
    Engine engine;
    ScriptedInput& script = InstallScriptedInput(engine);
    UiSystem& ui = engine.Install(std::make_unique<UiSystem>(engine));
    HeadlessRunner run{engine};
    SceneObject& canvas = MakeCanvas();
    std::vector<std::string> log;

    SceneObject& MakeCanvas() {
        auto& o = engine.CreateObject("Canvas");
        o.AddComponent<UiCanvas>();
        return o;
    }
    // With both anchors at zero, anchoredPosition is measured from the parent's lower-left corner
    // and sizeDelta is the full size. Directly under the canvas, centre {640, 360} is therefore
    // the middle of the screen; under a smaller parent the same numbers land elsewhere.
    UiRect& AddRect(SceneObject& o, Vec2 center, Vec2 size) {
        auto& r = o.AddComponent<UiRect>();
        r.anchorMin = r.anchorMax = Vec2(0.0f);
        r.anchoredPosition = center;
        r.sizeDelta = size;
        return r;
    }
    Button& MakeButton(const std::string& name, Vec2 center, Vec2 size = {100, 100},
                       Transform* parent = nullptr) {
        // With no parent given, the button goes straight under the canvas, so buttons made later
        // are drawn over, and hit before, those made earlier.
        auto& o = engine.CreateObject(name, parent ? parent : &canvas.transform());
        AddRect(o, center, size);
        o.AddComponent<Image>();
        auto& b = o.AddComponent<Button>();
        // The name is captured by value, because the listener outlives this call and its string
        // argument. These listeners are also the first on each event, so a test's own listener
        // runs after the entry has been logged.
        b.onPress.AddListener([this, name] { log.push_back(name + ".press"); });
        b.onRelease.AddListener([this, name] { log.push_back(name + ".release"); });
        b.onClick.AddListener([this, name] { log.push_back(name + ".click"); });
        return b;
    }
    // Everything queued in the script since the last call is delivered within this one frame, so
    // splitting or merging Frame calls changes what a test covers.
    void Frame() { run.RunFrames(1); }
};

}  // namespace

TEST_F(UiTest, LayoutResolvesAnchorsPivotAndOffsetsAgainstTheParent) {
    auto& panelObj = engine.CreateObject("Panel", &canvas.transform());
    auto& panel = panelObj.AddComponent<UiRect>();
    // The anchors span the right half of the canvas, x 640 to 1280 and y 0 to 720. A negative
    // sizeDelta shrinks that span about its middle: 40 off the width gives 660 to 1260, and 20 off
    // the height gives 10 to 710.
    panel.anchorMin = {0.5f, 0.0f};
    panel.anchorMax = {1.0f, 1.0f};
    panel.sizeDelta = {-40, -20};  // inset 20 x, 10 y
    panel.anchoredPosition = {0, 0};
    EXPECT_EQ(panel.ScreenRect().min, Vec2(660, 10));
    EXPECT_EQ(panel.ScreenRect().max, Vec2(1260, 710));

    struct Case {
        const char* what;
        Vec2 aMin, aMax, pivot, size, pos;
        Vec2 wantMin, wantMax;
    };
    // All cases resolve against the panel's 600x700 rectangle, not the screen. For "top-right
    // corner" the anchor is (1260, 710); the pivot (1, 1) puts the child's own top-right corner
    // there, moved by (-5, -5) to (1255, 705), and the 100x50 size gives the minimum (1155, 655).
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {910, 335}, {1010, 385}},
        {"bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {670, 30}, {770, 80}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-5, -5}, {1155, 655}, {1255, 705}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {660, 10}, {1260, 710}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {0, 0}, {660, 10}, {1260, 110}},
    };
    for (const Case& c : cases) {
        auto& o = engine.CreateObject(c.what, &panelObj.transform());
        auto& r = o.AddComponent<UiRect>();
        r.anchorMin = c.aMin;
        r.anchorMax = c.aMax;
        r.pivot = c.pivot;
        r.sizeDelta = c.size;
        r.anchoredPosition = c.pos;
        EXPECT_EQ(r.ScreenRect().min, c.wantMin) << c.what;
        EXPECT_EQ(r.ScreenRect().max, c.wantMax) << c.what;
    }
}

TEST_F(UiTest, CanvasScalesFromTheReferenceScreen) {
    auto& o = engine.CreateObject("corner", &canvas.transform());
    // The offset counts inwards from the chosen corner. At scale 2 the margin of 20 becomes 40
    // pixels and the width of 100 becomes 200, so the left edge is at 2560 - 40 - 200 = 2320.
    auto& r = o.AddComponent<UiRect>().Place({1, 0}, {20, 20}, {100, 50});
    ui.SetScreenSize({2560, 1440});
    EXPECT_FLOAT_EQ(r.scale(), 2.0f);
    EXPECT_EQ(r.ScreenRect().min, Vec2(2560 - 40 - 200, 40));
    // A wider phone blends width and height scales.
    ui.SetScreenSize({2400, 1080});
    // Width alone would give 2400 / 1280 = 1.875 and height alone 1080 / 720 = 1.5. Only the
    // bounds are checked, so the exact blend can change without breaking this test.
    float s = r.scale();
    EXPECT_GT(s, 1080.0f / 720.0f);
    EXPECT_LT(s, 2400.0f / 1280.0f);
}

TEST_F(UiTest, AnExpandingCanvasFitsTheWholeReferenceOnEveryShape) {
    // Expanding replaces the blend with the smaller ratio, so neither canvas dimension falls below
    // the reference.
    canvas.GetComponent<UiCanvas>()->expand = true;
    auto& r = engine.CreateObject("probe", &canvas.transform()).AddComponent<UiRect>();
    const struct {
        Vec2 screen;
        float scale;  // the smaller of the two ratios
    } cases[] = {
        {{1280, 720}, 1.0f},
        {{2400, 1080}, 1.5f},  // 20:9: the height decides, the canvas is wider than 1280
        {{1024, 768}, 0.8f},   // 4:3: the width decides, the canvas is taller than 720
        {{915, 412}, 412.0f / 720.0f},
    };
    for (const auto& c : cases) {
        ui.SetScreenSize(c.screen);
        EXPECT_FLOAT_EQ(r.scale(), c.scale) << c.screen.x << "x" << c.screen.y;
        // Dividing the screen by the scale gives the canvas size in units: 2400 / 1.5 = 1600 wide,
        // or 768 / 0.8 = 960 tall. The 0.01 absorbs rounding where the division should come out at
        // exactly 1280 or 720.
        EXPECT_GE(c.screen.x / r.scale(), 1280.0f - 0.01f);
        EXPECT_GE(c.screen.y / r.scale(), 720.0f - 0.01f);
    }
}

TEST_F(UiTest, SeveralFingersHoldSeveralButtonsEachReleasedByItsOwnFinger) {
    Button& throttle = MakeButton("throttle", {1200, 80});
    Button& left = MakeButton("left", {80, 80});
    Button& drift = MakeButton("drift", {1080, 80});
    script.TouchDown(1, {1200, 80});
    script.TouchDown(2, {80, 80});
    Frame();
    script.TouchDown(3, {1080, 80});
    // Finger 2 slides off its button: it stays held until lifted.
    script.TouchMove(2, {400, 400});
    Frame();
    EXPECT_TRUE(throttle.pressed() && left.pressed() && drift.pressed());
    // Finger 2 lifts away from the button it pressed, so the log gets "left.release" with no click
    // after it. The other two lift on their own buttons and get both entries, release first.
    script.TouchUp(2, {400, 400});
    Frame();
    EXPECT_TRUE(throttle.pressed());
    EXPECT_FALSE(left.pressed());
    EXPECT_TRUE(drift.pressed());
    script.TouchUp(3, {1080, 80});
    script.TouchUp(1, {1200, 80});
    Frame();
    // The releases follow the order in which the touches were lifted, finger 3 before finger 1,
    // and not the finger numbers or the order of the presses.
    EXPECT_EQ(log, (std::vector<std::string>{"throttle.press", "left.press", "drift.press", "left.release",
                                             "drift.release", "drift.click", "throttle.release",
                                             "throttle.click"}));
}

TEST_F(UiTest, PressAndReleaseInsideOneFramePressesReleasesAndClicks) {
    Button& b = MakeButton("b", {640, 360});
    // The down and the up reach the UI in the same frame, so a check of the finger's state once a
    // frame would miss the tap. All three events must still fire, in this order.
    script.Tap(b.GetComponent<UiRect>()->ScreenRect().center());
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"b.press", "b.release", "b.click"}));
}

TEST_F(UiTest, AThrowingListenerIsLoggedAndOtherTouchesStillArrive) {
    Button& bad = MakeButton("bad", {100, 100});
    // This listener is added after the logging one, which is why "bad.press" is still recorded
    // before the exception leaves the event.
    bad.onPress.AddListener([] { throw MissingReference("missing reference: test"); });
    MakeButton("good", {300, 100});
    // The capture has to exist before the frame runs, since the error is logged while the touches
    // are being delivered.
    ScopedLogCapture capture;
    script.TouchDown(1, {100, 100});
    script.TouchDown(2, {300, 100});
    Frame();
    EXPECT_TRUE(capture->Contains("missing reference: test", LogLevel::Error));
    EXPECT_EQ(log, (std::vector<std::string>{"bad.press", "good.press"}));
}

TEST_F(UiTest, ButtonsThatDoNotReactIgnoreTouchesAndCalls) {
    // Four separate reasons not to react: the button's own flag, an inactive object, a group above
    // it that is not interactable, and a disabled component. Each button has its own spot, so no
    // other one can take its touch.
    Button& off = MakeButton("off", {100, 100});
    off.interactable = false;
    Button& hidden = MakeButton("hidden", {300, 100});
    hidden.object().SetActive(false);
    auto& groupObj = engine.CreateObject("group", &canvas.transform());
    // The group fills the canvas, so the child's centre {500, 100} is the same point on the screen
    // as it would be directly under the canvas.
    groupObj.AddComponent<UiRect>().Stretch();
    groupObj.AddComponent<CanvasGroup>().interactable = false;
    Button& grouped = MakeButton("grouped", {500, 100}, {100, 100}, &groupObj.transform());
    Button& disabled = MakeButton("disabled", {700, 100});
    disabled.SetEnabled(false);

    for (Vec2 p : {Vec2(100, 100), Vec2(300, 100), Vec2(500, 100), Vec2(700, 100)}) {
        script.TouchDown(1, p);
        script.TouchUp(1, p);
        Frame();
    }
    // Calling the methods directly skips hit testing, so this shows that the buttons themselves
    // refuse and not just the touch routing.
    for (Button* b : {&off, &hidden, &grouped, &disabled}) {
        b->Press();
        b->Click();
        b->Release();
    }
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty log.
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(UiTest, TopmostTargetTakesTheTouch) {
    Button& under = MakeButton("under", {640, 360});
    // A label on top of the button lets the touch through to it...
    auto& label = engine.CreateObject("label", &under.transform());
    label.AddComponent<UiRect>().Stretch();
    label.AddComponent<Text>().text = "GO";
    EXPECT_EQ(ui.ButtonAt({640, 360}), &under);
    // ...a panel drawn after it blocks it, unless its group lets touches pass.
    auto& panel = engine.CreateObject("panel", &canvas.transform());
    panel.AddComponent<UiRect>().Stretch();
    // Half transparency makes no difference to blocking: the image takes the touch whatever lies
    // visible beneath it.
    panel.AddComponent<Image>().color = Color(0, 0, 0, 0.5f);
    EXPECT_EQ(ui.ButtonAt({640, 360}), nullptr);
    panel.AddComponent<CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(ui.ButtonAt({640, 360}), &under);
    // The button covers x 590 to 690 and y 310 to 410. The panel lets touches pass by now, so this
    // point has no target at all.
    EXPECT_EQ(ui.ButtonAt({10, 10}), nullptr);
}

TEST_F(UiTest, ReleaseOffTheButtonDoesNotClickAndDeactivationDropsTheHold) {
    Button& b = MakeButton("b", {640, 360});
    script.TouchDown(1, {640, 360});
    Frame();
    script.TouchUp(1, {0, 0});
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"b.press", "b.release"}));
    log.clear();

    script.TouchDown(1, {640, 360});
    Frame();
    // Deactivating drops the hold at once, before another frame, and fires no release. The
    // finger's later lift then finds nothing held, so the log keeps only the press.
    b.object().SetActive(false);
    EXPECT_FALSE(b.pressed());
    script.TouchUp(1, {640, 360});
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"b.press"}));

    // Turning non-interactable while held still lets go on release, without a click.
    log.clear();
    b.object().SetActive(true);
    script.TouchDown(1, {640, 360});
    Frame();
    // A press that has been announced must be matched by a release, or a listener that started
    // something would never stop it. Only the click is withheld.
    b.interactable = false;
    script.TouchUp(1, {640, 360});
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"b.press", "b.release"}));
}

TEST_F(UiTest, TwoFingersOnOneButtonReleaseItWhenTheLastLifts) {
    Button& b = MakeButton("b", {640, 360}, {300, 300});
    script.TouchDown(1, {600, 360});
    script.TouchDown(2, {700, 360});
    Frame();
    script.TouchUp(1, {600, 360});
    Frame();
    EXPECT_TRUE(b.pressed());
    script.TouchUp(2, {700, 360});
    Frame();
    EXPECT_FALSE(b.pressed());
    // The first lift happens over the button and so clicks, but the second finger still holds it
    // and the release waits. The last lift gives the release and a click of its own: one press,
    // one release, two clicks.
    EXPECT_EQ(log, (std::vector<std::string>{"b.press", "b.click", "b.release", "b.click"}));
}

TEST_F(UiTest, SliderClampsItsValueAndSizesItsFill) {
    auto& o = engine.CreateObject("slider", &canvas.transform());
    AddRect(o, {640, 360}, {200, 20});
    auto& s = o.AddComponent<Slider>();
    auto& fillObj = engine.CreateObject("fill", &o.transform());
    auto& fill = fillObj.AddComponent<UiRect>();
    fillObj.AddComponent<Image>();
    s.fillRect = &fill;

    struct Case {
        float set, want;
    };
    // The slider starts with a range of 0 to 1, so 7 clamps to 1 and -3 to 0.
    for (Case c : {Case{0.25f, 0.25f}, Case{7.0f, 1.0f}, Case{-3.0f, 0.0f}}) {
        s.SetValue(c.set);
        EXPECT_FLOAT_EQ(s.value(), c.want) << c.set;
    }
    s.SetRange(10, 0);  // reversed: swapped
    EXPECT_EQ(s.minValue(), 0);
    EXPECT_EQ(s.maxValue(), 10);
    s.SetValue(2.5f);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.25f);
    // A quarter of the way from 0 to 10 fills a quarter of the 200-wide slider, which is 50 pixels
    // at scale 1.
    EXPECT_FLOAT_EQ(fill.ScreenRect().max.x - fill.ScreenRect().min.x, 50.0f);
    // Changing the range clamps the value already held: 2.5 lies below the new minimum and becomes
    // 5.
    s.SetRange(5, 8);
    EXPECT_EQ(s.value(), 5);
}

TEST_F(UiTest, FadeFlagFadesThePanelOverOneSecondInScaledTime) {
    auto& fader = engine.CreateObject("FaderPanel", &canvas.transform());
    fader.AddComponent<UiRect>().Stretch();
    fader.AddComponent<Image>().color = Color(0, 0, 0, 1);
    auto& anim = fader.AddComponent<Animator>();
    // The flag named here starts a fade from alpha 1 to alpha 0 lasting one second.
    anim.fades.push_back({"IsFadeOut", 1.0f, 0.0f, 1.0f});
    CanvasGroup* group = nullptr;

    run.SetFrameTime(0.1f);
    run.RunFrames(1);
    // The test adds no CanvasGroup itself, so it looks for one only after a frame has run.
    group = fader.GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha, 1);
    anim.SetBool("IsFadeOut", true);
    EXPECT_TRUE(anim.GetBool("IsFadeOut"));
    EXPECT_FALSE(anim.GetBool("Unknown"));
    // Five frames of 0.1 s cover half of the fade, giving alpha 0.5. The next five run at time
    // scale 0 and must leave it there.
    run.RunFrames(5);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
    engine.time().SetTimeScale(0);
    run.RunFrames(5);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
    engine.time().SetTimeScale(1);
    // Six more frames bring the total to 1.1 s, past the end, so the exact comparison with 0 also
    // shows that the alpha stops at its target instead of overshooting.
    run.RunFrames(6);
    EXPECT_EQ(group->alpha, 0);

    // The panel's drawn alpha follows its group.
    std::vector<UiDrawItem> items;
    ui.BuildDrawList(items);
    // A fully faded panel still has its entry in the list, with alpha 0.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].color.a, 0);

    // Shown again, it starts over.
    fader.SetActive(false);
    // Showing the object again clears the flag and restores the alpha immediately; no frame runs
    // before the checks.
    fader.SetActive(true);
    EXPECT_FALSE(anim.GetBool("IsFadeOut"));
    EXPECT_EQ(group->alpha, 1);
}

TEST_F(UiTest, DrawListIsInHierarchyOrderWithButtonTintsAndTextSize) {
    Button& b = MakeButton("b", {640, 360});
    auto& label = engine.CreateObject("label", &b.transform());
    label.AddComponent<UiRect>().Stretch();
    auto& t = label.AddComponent<Text>();
    t.text = "自由模式";
    t.fontSize = 30;
    b.interactable = false;
    ui.SetScreenSize({2560, 1440});
    Frame();
    std::vector<UiDrawItem> items;
    ui.BuildDrawList(items);
    // The parent's quad comes first and the child's text second, so the label is painted over its
    // button. The canvas object adds no item.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, UiDrawItem::Kind::Quad);
    EXPECT_EQ(items[0].color, b.disabledColor);
    EXPECT_EQ(items[1].kind, UiDrawItem::Kind::Text);
    // Font sizes are in canvas units and reach the painter in pixels: 30 at scale 2 is 60.
    EXPECT_FLOAT_EQ(items[1].pixelFontSize, 60.0f);
}

TEST_F(UiTest, PointerAreaFollowsTheMouseAndFingersButNotThroughCoveringWidgets) {
    auto& areaObj = engine.CreateObject("DragArea", &canvas.transform());
    AddRect(areaObj, {640, 360}, {400, 400});
    auto& area = areaObj.AddComponent<PointerArea>();
    std::vector<bool> changes;
    // The listener hears changes only, so staying over the area for several frames adds nothing to
    // the list.
    area.onHoverChanged.AddListener([&](bool h) { changes.push_back(h); });
    MakeButton("inside", {640, 360}, {50, 50}, &areaObj.transform());
    MakeButton("cover", {800, 360}, {100, 100});  // drawn over the area's right edge

    script.MouseMove({500, 300});
    Frame();
    EXPECT_TRUE(area.hovered());
    script.MouseMove({640, 360});  // over a button inside the area: still over the area
    Frame();
    EXPECT_TRUE(area.hovered());
    // The area spans x 440 to 840 and the cover x 750 to 850, so this point lies in both and the
    // widget drawn later wins.
    script.MouseMove({800, 360});  // the covering button takes it
    Frame();
    EXPECT_FALSE(area.hovered());
    script.MouseMove({10, 10});
    // The mouse is moved well away first, so that only the finger can account for the hover.
    script.TouchDown(1, {600, 400});
    Frame();
    EXPECT_TRUE(area.hovered());
    script.TouchUp(1, {600, 400});
    Frame();
    EXPECT_FALSE(area.hovered());
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false}));
}

// A thumb sliding across the steering zone and on to the pedals: each held control follows the
// finger (no lift between < and >, none in the gap), an ordinary button keeps its finger.
TEST_F(UiTest, HeldControlsFollowASlidingFingerOrdinaryButtonsKeepIt) {
    Button& left = MakeButton("Left", {100, 100});
    Button& right = MakeButton("Right", {200, 100});  // touching Left: one zone, no gap
    Button& brake = MakeButton("Brake", {400, 100});
    Button& menu = MakeButton("Menu", {600, 100});
    // Left spans x 50 to 150, Right 150 to 250 and Brake 350 to 450. Menu, at 550 to 650, keeps
    // the default and serves as the ordinary button.
    for (Button* b : {&left, &right, &brake}) b->followsFinger = true;
    script.TouchDown(1, {90, 100});
    Frame();
    script.TouchMove(1, {140, 100});  // still on the left half
    Frame();
    // Crossing x = 150 hands the finger over within one frame: Left is released, then Right is
    // pressed, with no lift needed.
    script.TouchMove(1, {210, 100});
    Frame();
    EXPECT_TRUE(right.pressed());
    EXPECT_FALSE(left.pressed());
    script.TouchMove(1, {300, 100});  // off the zone, between controls: nothing held
    script.TouchMove(1, {390, 100});  // both in one frame: onto the brake
    Frame();
    // Leaving the brake releases it, yet Menu logs nothing when the finger arrives or lifts there,
    // because the touch did not begin on it.
    script.TouchMove(1, {600, 100});  // an ordinary button is not taken by a slide
    Frame();
    script.TouchUp(1, {600, 100});
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"Left.press", "Left.release", "Right.press", "Right.release",
                                             "Brake.press", "Brake.release"}));

    log.clear();
    script.TouchDown(2, {600, 100});
    Frame();
    script.TouchMove(2, {400, 100});  // a finger that pressed Menu stays Menu's
    Frame();
    script.TouchUp(2, {400, 100});
    Frame();
    // Menu was pressed first and the finger lifted elsewhere, so it gets a release without a
    // click, and Brake is not pressed although it follows fingers.
    EXPECT_EQ(log, (std::vector<std::string>{"Menu.press", "Menu.release"}));
    EXPECT_FALSE(brake.pressed());
    EXPECT_FALSE(menu.pressed());
}

// Shapes travel to the painter in pixels; a shadow is its own item, under its image and offset.
TEST_F(UiTest, ShapedImagesCarryTheirCornersRimAndShadowInPixels) {
    auto& o = engine.CreateObject("plate", &canvas.transform());
    AddRect(o, {640, 360}, {200, 100});
    auto& img = o.AddComponent<Image>();
    img.color = Color(0.2f, 0.4f, 0.8f, 1);
    img.shape.cornerRadius = 20;
    img.shape.outlineWidth = 3;
    img.shape.outlineColor = Color(1, 1, 1, 0.5f);
    img.shape.shadowColor = Color(0, 0, 0, 0.4f);
    img.shape.shadowOffset = {0, -6};
    img.shape.shadowBlur = 12;
    ui.SetScreenSize({2560, 1440});  // two pixels a canvas unit
    Frame();
    std::vector<UiDrawItem> items;
    ui.BuildDrawList(items);
    // One image with a shadow yields two items, the shadow first so that the plate is painted over
    // it.
    ASSERT_EQ(items.size(), 2u);
    const UiDrawItem &shadow = items[0], &plate = items[1];
    EXPECT_EQ(shadow.color, Color(0, 0, 0, 0.4f));
    // Every length doubles with the scale: blur 12 to 24, offset -6 to -12, radius 20 to 40,
    // outline 3 to 6. Only the shadow item carries the blur; the plate's own stays 0.
    EXPECT_FLOAT_EQ(shadow.shape.blur, 24);
    EXPECT_FLOAT_EQ(shadow.rect.min.y, plate.rect.min.y - 12);
    EXPECT_FLOAT_EQ(shadow.rect.min.x, plate.rect.min.x);
    EXPECT_FLOAT_EQ(plate.shape.radius, 40);
    EXPECT_FLOAT_EQ(plate.shape.outline, 6);
    EXPECT_FLOAT_EQ(plate.shape.blur, 0);
    EXPECT_TRUE(Image().shape.plain());
}

// A pressed button sinks over a few frames and springs back; only its drawing moves, about its
// centre and with its label, and touches still find it where it stands.
TEST_F(UiTest, APressedButtonShrinksAboutItsCentreAndSpringsBack) {
    Button& b = MakeButton("b", {300, 200}, {200, 100});
    auto& label = engine.CreateObject("label", &b.transform());
    label.AddComponent<UiRect>().Stretch();
    label.AddComponent<Text>().text = "开";
    auto drawn = [&] {
        std::vector<UiDrawItem> items;
        ui.BuildDrawList(items);
        return items;
    };
    Frame();
    EXPECT_EQ(drawn()[0].drawScale, 1);
    b.Press();
    Frame();  // one frame of the 0.06 s
    const float early = drawn()[0].drawScale;
    EXPECT_LT(early, 1);
    EXPECT_GT(early, b.pressScale);
    // Longer than the 0.06 s of the press, so the scale has settled and can be compared with
    // pressScale itself.
    run.RunSeconds(0.1);
    std::vector<UiDrawItem> down = drawn();
    ASSERT_EQ(down.size(), 2u);
    // The label must get the same scale and offset as the button, or the text would drift off it.
    // At a scale of 0.9, for instance, the offset would be (30, 20), since 300 * 0.9 + 30 = 300
    // and 200 * 0.9 + 20 = 200.
    for (const UiDrawItem& item : down) {
        EXPECT_FLOAT_EQ(item.drawScale, b.pressScale);
        // The centre stays put: p * scale + offset maps (300, 200) to itself.
        const Vec2 centre = Vec2(300, 200) * item.drawScale + item.drawOffset;
        EXPECT_NEAR(centre.x, 300, 1e-3);
        EXPECT_NEAR(centre.y, 200, 1e-3);
    }
    // Hit testing uses the laid-out rectangle, x 200 to 400 and y 150 to 250. If it shrank with
    // the drawing, a finger near the edge could lose the button it had just pressed.
    EXPECT_EQ(ui.ButtonAt({395, 245}), &b);  // a corner the drawing no longer covers
    b.Release();
    Frame();
    EXPECT_GT(drawn()[0].drawScale, b.pressScale);
    run.RunSeconds(0.15);
    EXPECT_EQ(drawn()[0].drawScale, 1);
}

// An entrance runs on real time: a panel shown while the game is paused still comes in.
TEST_F(UiTest, AnEntranceFadesAndGrowsInOverItsSecondsEvenWhilePaused) {
    auto& panel = engine.CreateObject("panel", &canvas.transform());
    AddRect(panel, {640, 360}, {400, 300});
    panel.AddComponent<Image>();
    auto& appear = panel.AddComponent<UiAppear>();
    // The panel is hidden and shown again after the time scale drops to 0, so the entrance begins
    // while paused. The list is built before any frame and must already show the starting pose, or
    // the panel would flash at full size.
    panel.SetActive(false);
    engine.time().SetTimeScale(0);
    panel.SetActive(true);
    std::vector<UiDrawItem> items;
    ui.BuildDrawList(items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].color.a, 0);
    EXPECT_FLOAT_EQ(items[0].drawScale, appear.fromScale);
    run.RunSeconds(0.05);
    ui.BuildDrawList(items);
    EXPECT_GT(items[0].color.a, 0.3f);
    EXPECT_LT(items[0].color.a, 1);
    // With the earlier 0.05 s this makes 0.17 s of real time, enough for the entrance to end
    // exactly at alpha 1 and scale 1.
    run.RunSeconds(0.12);
    ui.BuildDrawList(items);
    EXPECT_EQ(items[0].color.a, 1);
    EXPECT_EQ(items[0].drawScale, 1);
    // Shown again, it comes in again.
    panel.SetActive(false);
    panel.SetActive(true);
    EXPECT_EQ(appear.progress(), 0);
}
