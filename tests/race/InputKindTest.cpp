#include <gtest/gtest.h>

#include <algorithm>

#include "content/runtime/PlayerScript.h"
#include "content/scenes/RaceItems.h"
#include "control/ItemCaster.h"
#include "control/ProjectileKeeping.h"
#include "platform/ui/UiRect.h"
#include "support/RaceFixture.h"

namespace {

eng::Vec2 CentreOf(RaceFixture& f, const std::string& name) {
    return f.Find(name).GetComponent<eng::UiRect>()->ScreenRect().center();
}

bool Shown(RaceFixture& f, const std::string& name) {
    auto* b = f.Find(name).GetComponent<eng::Button>();
    auto* g = b->GetComponentInParent<eng::CanvasGroup>();
    return b->IsInteractable() && (!g || g->alpha > 0);
}

}  // namespace

// Throttle held from the first frame, by a key, by a controller's trigger and by a player script,
// or by a finger on the throttle from the first frame it can be touched: when the countdown ends
// every kart stands where an idle one does, and all four are in one place two seconds later.
TEST(InputKindTest, EveryInputGetsTheSameStart) {
    enum class How { Idle, Key, Pad, Script, Touch };
    std::vector<eng::Vec3> atGo, afterStart;
    for (How how : {How::Idle, How::Key, How::Pad, How::Script, How::Touch}) {
        SCOPED_TRACE(static_cast<int>(how));
        RaceFixture f;
        f.Start(1);
        const eng::Vec3 spawn = f.race().player->transform().position();
        content::PlayerScriptPlayer script(content::ParsePlayerScript(
            "start.json", eng::Json::parse(R"({"script": [{"t": 0, "accel": 1}]})")));
        eng::Gamepad pad;
        pad.connected = true;
        pad.rightTrigger = 1;
        if (how == How::Key) f.input->PressKey(eng::Key::W);
        if (how == How::Pad) f.input->SetGamepad(0, pad);
        int frame = 0;
        bool touched = false;
        while (!f.race().controlsLive && frame < 600) {
            if (how == How::Script) script.Advance(f.engine, frame / 60.0);
            f.run.RunFrames(1);
            ++frame;
        }
        ASSERT_TRUE(f.race().controlsLive);
        // The kart settles on its wheels at the spawn, the same with or without throttle.
        atGo.push_back(f.race().player->transform().position());
        EXPECT_LT(glm::length(atGo.back() - atGo.front()), 0.001f) << "moved during the countdown";
        for (int i = 0; i < 120; ++i) {
            if (how == How::Touch && !touched) {
                f.input->TouchDown(1, CentreOf(f, "RaceButton"));
                touched = true;
            }
            if (how == How::Script) script.Advance(f.engine, (frame + i) / 60.0);
            f.run.RunFrames(1);
        }
        if (how == How::Idle) continue;
        afterStart.push_back(f.race().player->transform().position());
        EXPECT_GT(glm::length(afterStart.back() - spawn), 5.0f) << "did not drive after the countdown";
    }
    for (size_t i = 1; i < afterStart.size(); ++i)
        EXPECT_LT(glm::length(afterStart[i] - afterStart[0]), 0.01f) << "input " << i + 1;
}

// The on-screen controls follow the last input: shown at first and after a touch or a click,
// hidden after a key or a controller; the pause button shows throughout.
TEST(InputKindTest, TouchControlsHideWhileKeysOrAPadDrive) {
    RaceFixture f;
    f.Start(1);
    // During the countdown the missile buttons show greyed: a tap would do nothing yet.
    f.run.RunFrames(1);
    EXPECT_FALSE(Shown(f, "MissileButton1"));
    EXPECT_GT(f.Find("MissileButton1").GetComponent<eng::CanvasGroup>()->alpha, 0);
    EXPECT_TRUE(Shown(f, "PauseButton"));
    f.RunPastCountdown();
    const char* touchControls[] = {"RaceButton", "LeftButton", "ItemButton", "LookBackButton",
                                   "MissileButton1"};
    eng::Gamepad stick;
    stick.connected = true;
    stick.leftStick = eng::Vec2(-0.9f, 0);
    eng::Gamepad drift;
    drift.connected = true;
    drift.leftStick = eng::Vec2(0.3f, -0.25f);
    struct Step {
        const char* what;
        std::function<void()> act;
        bool shown;
    } steps[] = {
        {"nothing yet", [] {}, true},
        {"a key", [&] { f.input->TapKey(eng::Key::D); }, false},
        {"a tap on the road", [&] { f.input->Tap(eng::Vec2(640, 400)); }, true},
        {"a controller's stick", [&] { f.input->SetGamepad(0, stick); }, false},
        {"the stick at rest again", [&] { f.input->SetGamepad(0, eng::Gamepad{.connected = true}); }, false},
        {"a finger down", [&] { f.input->TouchDown(7, eng::Vec2(640, 400)); }, true},
        {"a stick drifting off centre", [&] { f.input->SetGamepad(0, drift); }, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        f.run.RunFrames(2);
        for (const char* name : touchControls) EXPECT_EQ(Shown(f, name), s.shown) << name;
        EXPECT_TRUE(Shown(f, "PauseButton"));
        // In the missile buttons' place while they are hidden: the stock by key.
        eng::Transform* keys = f.Find("HudPanel").transform().Find("MissileKeys");
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(keys->object().activeSelf(), !s.shown);
        if (!s.shown) {
            EXPECT_EQ(keys->Find("MissileKeysText")->GetComponent<eng::Text>()->text,
                      "1 追踪 2   2 弹射 2   3 火箭 2");
        }
    }
}

// Keys 1 to 3 fire, at once, the kinds of the on-screen missile buttons in reading order (top to
// bottom, then left to right), and leave the held item as it was. A key that cannot fire (the
// countdown, a second key in the same frame) spends nothing.
TEST(InputKindTest, MissileKeysFireTheButtonsKindsInOrderAndLoseNothing) {
    RaceFixture f;
    f.Start(1);
    auto& tally = f.engine.FindObjectOfType<Torvane::ProjectileTally>()->kinds;
    auto casts = [&] {
        std::map<std::string, int> c;
        for (auto& [kind, n] : tally) c[kind] = n.cast;
        return c;
    };
    auto stock = [&] { return f.race().missile1 + f.race().missile2 + f.race().missile3; };
    // During the countdown a missile key does nothing.
    f.input->TapKey(eng::Key::Alpha1);
    f.run.RunFrames(2);
    EXPECT_EQ(stock(), 6);
    f.RunPastCountdown();
    f.input->Tap(eng::Vec2(640, 400));  // the key hid the buttons; a touch brings them back
    f.run.RunFrames(1);

    // The kind each button fires, in reading order.
    std::vector<std::pair<eng::Vec2, std::string>> buttons;
    for (int i = 1; i <= 3; ++i) {
        const std::string name = "MissileButton" + std::to_string(i);
        const auto before = casts();
        f.input->Tap(CentreOf(f, name));
        f.run.RunFrames(12);
        std::string kind;
        for (auto& [k, n] : casts())
            if (n == before.at(k) + 1) kind = k;
        ASSERT_FALSE(kind.empty()) << name << " fired nothing";
        buttons.emplace_back(CentreOf(f, name), kind);
    }
    std::stable_sort(buttons.begin(), buttons.end(), [](const auto& a, const auto& b) {
        return a.first.y != b.first.y ? a.first.y > b.first.y : a.first.x < b.first.x;
    });
    EXPECT_EQ(stock(), 3);

    auto* caster = f.race().player->GetComponent<Torvane::ItemCaster>();
    auto* boost = f.engine.FindObjectOfType<Torvane::BoostItem>();
    caster->GiveItem(boost, 2);
    const eng::Key keys[] = {eng::Key::Alpha1, eng::Key::Alpha2, eng::Key::Alpha3};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        const auto before = casts();
        f.input->TapKey(keys[i]);
        f.run.RunFrames(12);
        EXPECT_EQ(casts().at(buttons[static_cast<size_t>(i)].second),
                  before.at(buttons[static_cast<size_t>(i)].second) + 1);
        EXPECT_EQ(caster->item.get(), boost);
        EXPECT_EQ(caster->ammo, 2);
    }
    EXPECT_EQ(stock(), 0);

    // Two keys in one frame: the second cannot fly yet and keeps its missile.
    f.race().missile1 = f.race().missile2 = 1;
    f.input->TapKey(eng::Key::Alpha1);
    f.input->TapKey(eng::Key::Alpha2);
    f.run.RunFrames(1);
    EXPECT_EQ(f.race().missile1 + f.race().missile2, 1);
    f.run.RunFrames(12);
    f.input->TapKey(eng::Key::Alpha2);
    f.input->TapKey(eng::Key::Alpha1);
    f.run.RunFrames(12);
    EXPECT_EQ(f.race().missile1 + f.race().missile2, 0);
}
