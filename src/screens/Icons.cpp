/*
 * Paints the icons, the title badge and the riders' faces as vector shapes and hands them out as
 * textures. Get looks in a cache first; the callback it gives a new texture runs Paint, which
 * picks the painter from kPainters by the icon's value, adds the rim and leaves the bytes to
 * ToRgba. Logo keeps its one texture the same way, while Face makes a new one on each call. Within
 * a painter order matters: later shapes cover earlier ones, and an erase cuts what is already
 * there. Coordinates are texels with y growing upward, and the icons' numbers are fixed to a 128
 * square.
 */
#include "screens/Icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/VectorImage.h"

namespace screens::icons {

namespace {

using eng::Color;
using eng::Vec2;
using eng::VectorImage;
using Mode = VectorImage::Mode;
using Points = std::vector<Vec2>;

const Color kWhite(1, 1, 1, 1);
const Color kRim(0.03f, 0.04f, 0.09f, 0.85f);
// In texels, for the icons; the badge has a wider rim of its own. Painters keep clear of the
// border to leave room for it: Bouncer's ball reaches x 121, and 6 more makes 127 of 128.
constexpr float kRimWidth = 6;
const Color kThrottle(0.55f, 1.0f, 0.62f, 1);
const Color kBrake(1.0f, 0.58f, 0.52f, 1);
const Color kFlame(1.0f, 0.5f, 0.12f, 1);
const Color kFlameCore(1.0f, 0.88f, 0.3f, 1);
const Color kSpark(1.0f, 0.78f, 0.22f, 1);
const Color kHoming(0.98f, 0.28f, 0.22f, 1);
const Color kBouncer(0.35f, 0.65f, 1.0f, 1);
const Color kRocket(1.0f, 0.84f, 0.18f, 1);
const Color kGold(1.0f, 0.8f, 0.2f, 1);
const Color kGoldDark(0.82f, 0.55f, 0.08f, 1);

// Positive degrees turn counterclockwise, as y grows upward: (64, 120) about (64, 64) by -45 lands
// near (103.6, 103.6), up and to the right.
Vec2 Turn(Vec2 p, Vec2 about, float degrees) {
    const float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    const Vec2 d = p - about;
    return about + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
}

Points Turned(Points pts, Vec2 about, float degrees) {
    for (Vec2& p : pts) p = Turn(p, about, degrees);
    return pts;
}

// Flips about the middle of the icon, so x 18 becomes 110. It also reverses the winding of the
// points.
Points Mirrored(Points pts) {
    for (Vec2& p : pts) p.x = static_cast<float>(kSize) - p.x;
    return pts;
}

// The first point is not repeated at the end, since the result goes to FillPolygon; a stroke along
// it would need the loop closed, as RoundPolygon does. The default of 40 puts a point at every 9
// degrees.
Points Ellipse(Vec2 c, float rx, float ry, int segments = 40) {
    Points pts;
    for (int i = 0; i < segments; ++i) {
        const float a = glm::radians(360.0f * static_cast<float>(i) / static_cast<float>(segments));
        pts.push_back(c + Vec2(std::cos(a) * rx, std::sin(a) * ry));
    }
    return pts;
}

// A polygon with its corners rounded by `round` pixels (a stroke along its edge).
void RoundPolygon(VectorImage& v, const Points& pts, float round, const Color& c, Mode mode = Mode::Over) {
    v.FillPolygon(pts, c, mode);
    Points loop = pts;
    // The stroke needs the first point again to cover the last edge, so `pts` must not be empty.
    loop.push_back(pts.front());
    // The stroke is centred on the edge, so half its width falls outside: the shape grows by
    // `round` on every side, and callers' corner points sit that much inside the drawn outline.
    v.Stroke(loop, round * 2, c, mode);
}

Vec2 Norm(Vec2 v) {
    const float l = std::hypot(v.x, v.y);
    // A zero vector gives a unit vector to the right instead of a division by zero.
    return l > 0 ? v / l : Vec2(1, 0);
}

// An arrowhead at `tip`, pointing along `dir`.
void Head(VectorImage& v, Vec2 tip, Vec2 dir, float length, float halfWidth, const Color& c) {
    const Vec2 d = Norm(dir);
    const Vec2 n(-d.y, d.x);
    // The base lies `length` behind the tip, so a caller that wants the head joined to a stroke
    // puts the tip less than `length` past the stroke's end.
    const Vec2 base = tip - d * length;
    RoundPolygon(v, {tip, base + n * halfWidth, base - n * halfWidth}, 3, c);
}

// A pedal on its arm: the arm leaves it at the bottom, so it never reads as a list.
void Pedal(VectorImage& v, Vec2 min, Vec2 max, int grooves, const Color& c) {
    const float mid = (min.x + max.x) * 0.5f;
    const Points arm = {{mid, min.y + 10}, {mid - 10, 16}};
    v.Stroke(arm, 14, c);
    v.FillRoundedRect(min, max, 16, c);
    // One more gap than grooves spaces them evenly, clear of both ends: the throttle's 96 texels
    // with 4 grooves give a step of 19.2, so grooves at y 43.2, 62.4, 81.6 and 100.8.
    const float step = (max.y - min.y) / static_cast<float>(grooves + 1);
    for (int i = 1; i <= grooves; ++i) {
        const float y = min.y + step * static_cast<float>(i);
        // Cut after the arm and the plate are painted; a groove erased earlier would be filled in
        // again by the plate.
        v.FillRoundedRect({min.x + 9, y - 3.5f}, {max.x - 9, y + 3.5f}, 3.5f, c, Mode::Erase);
    }
}

void Triangle(VectorImage& v, const Points& pts, const Color& c) {
    RoundPolygon(v, pts, 7, c);
}

// An arrow pointing left (or right): its head's half height and its shaft's, in texels.
void Arrow(VectorImage& v, bool right, float head, float shaft) {
    // `head` is both the length and the half height, so the edges slope at 45 degrees. It must
    // exceed 32 for the head to overlap the shaft, which starts at x 50: 38 takes the head to x
    // 56, 44 to x 62.
    Points tip = {{18, 64}, {18 + head, 64 + head}, {18 + head, 64 - head}};
    Points bar = {{50, 64 + shaft}, {110, 64 + shaft}, {110, 64 - shaft}, {50, 64 - shaft}};
    if (right) {
        tip = Mirrored(tip);
        bar = Mirrored(bar);
    }
    Triangle(v, tip, kWhite);
    RoundPolygon(v, bar, 5, kWhite);
}

void Drift(VectorImage& v) {
    const Vec2 c{64, 34};
    const float r = 52;
    // The angles run downward, from 165 to 42, so the arc goes clockwise over the top.
    v.StrokeArc(c, r, 165, 42, 14, kWhite);
    const float a = glm::radians(42.0f);
    const Vec2 end = c + Vec2(std::cos(a), std::sin(a)) * r;
    // (sin, -cos) is the clockwise tangent, matching the arc's direction. The tip is 18 past the
    // arc's end and the head 30 long, so its base sits 12 back over the stroke and leaves no gap.
    Head(v, end + Vec2(std::sin(a), -std::cos(a)) * 18.0f, Vec2(std::sin(a), -std::cos(a)), 30, 20, kWhite);
    for (const auto& [at, radius] :
         std::array<std::pair<Vec2, float>, 3>{{{{22, 30}, 7.0f}, {{38, 16}, 5.5f}, {{14, 12}, 4.5f}}})
        v.FillCircle(at, radius, kSpark);
}

void Boost(VectorImage& v) {
    // The rounded foot from left to right through the bottom, at y 10. The points added next must
    // carry on from its right end, up the right side to the tip and down the left, or the outline
    // would cross itself.
    Points flame = VectorImage::ArcPoints({64, 46}, 36, 200, 340, 20);
    flame.insert(flame.end(), {{100, 62},
                               {94, 84},
                               {80, 96},
                               {82, 78},
                               {70, 92},
                               {64, 114},
                               {50, 96},
                               {40, 84},
                               {44, 70},
                               {30, 80},
                               {26, 60}});
    RoundPolygon(v, flame, 3, kFlame);
    Points core = VectorImage::ArcPoints({64, 44}, 19, 200, 340, 12);
    core.insert(core.end(), {{82, 56}, {76, 74}, {64, 94}, {52, 74}, {46, 56}});
    RoundPolygon(v, core, 2, kFlameCore);
}

void QuestionBox(VectorImage& v) {
    v.FillRoundedRect({16, 16}, {112, 112}, 20, kWhite);
    // Leaves a frame 12 texels thick. It has to come before the question mark, which it would
    // otherwise wipe out.
    v.FillRoundedRect({28, 28}, {100, 100}, 11, kWhite, Mode::Erase);
    Points hook = VectorImage::ArcPoints({64, 76}, 14, 165, -40, 16);
    hook.push_back({64, 58});
    hook.push_back({64, 52});
    v.Stroke(hook, 11, kWhite);
    v.FillCircle({64, 39}, 6.5f, kWhite);
}

void LookBack(VectorImage& v) {
    // The half circle ends at x 92 and x 36, exactly where the two straight strokes start.
    v.StrokeArc({64, 60}, 28, 0, 180, 15, kWhite);
    const Points tail = {{92, 60}, {92, 22}};
    v.Stroke(tail, 15, kWhite);
    const Points leg = {{36, 60}, {36, 46}};
    v.Stroke(leg, 15, kWhite);
    // The head's base is at y 44 and its rounding adds 3, so it reaches 47 and covers the end of
    // the short leg at 46.
    Head(v, {36, 14}, {0, -1}, 30, 22, kWhite);
}

void Pause(VectorImage& v) {
    v.FillRoundedRect({34, 22}, {56, 106}, 8, kWhite);
    v.FillRoundedRect({72, 22}, {94, 106}, 8, kWhite);
}

void Reset(VectorImage& v) {
    const Vec2 c{64, 62};
    const float r = 36, a1 = 320;
    v.StrokeArc(c, r, 70, a1, 14, kWhite);
    const float a = glm::radians(a1);
    const Vec2 end = c + Vec2(std::cos(a), std::sin(a)) * r;
    // The counterclockwise tangent, since this arc's angles grow from 70 to 320; Drift's runs the
    // other way and has the signs swapped.
    const Vec2 along(-std::sin(a), std::cos(a));
    Head(v, end + along * 20.0f, along, 32, 20, kWhite);
}

void Homing(VectorImage& v) {
    const Vec2 c{64, 64};
    v.StrokeArc(c, 34, 0, 360, 11, kHoming);
    for (int i = 0; i < 4; ++i) {
        // Each tick runs from 22 to 48 out from the centre, so it crosses the ring at 34; the loop
        // turns it to the four sides.
        const Points tick = {Turn({64, 64 + 22}, c, 90.0f * static_cast<float>(i)),
                             Turn({64, 64 + 48}, c, 90.0f * static_cast<float>(i))};
        v.Stroke(tick, 10, kHoming);
    }
    v.FillCircle(c, 9, kHoming);
}

// A ball and the hops it made, off the ground line.
void Bouncer(VectorImage& v) {
    const Color trail(kBouncer.r, kBouncer.g, kBouncer.b, 0.8f);
    const Points ground = {{16, 18}, {112, 18}};
    v.Stroke(ground, 7, kWhite);
    v.StrokeArc({30, 26}, 20, 180, 0, 7, trail);
    // Starts at x 50, where the first hop lands, and stops at 40 degrees, near (92, 41), just as
    // it meets the edge of the ball.
    v.StrokeArc({74, 26}, 24, 180, 40, 7, trail);
    v.FillCircle({100, 62}, 21, kBouncer);
    v.FillCircle({93, 70}, 7, Color(1, 1, 1, 0.7f));  // a glint
}

void Rocket(VectorImage& v) {
    const Vec2 c{64, 64};
    // The parts are laid out with the nose straight up, then all turned about the same centre, so
    // they stay together and the nose points up and to the right. The flame and fins come first,
    // so the body covers their inner edges.
    const float turn = -45;
    RoundPolygon(v, Turned({{56, 30}, {64, 6}, {72, 30}}, c, turn), 3, kFlame);
    RoundPolygon(v, Turned({{50, 46}, {32, 26}, {34, 52}, {50, 62}}, c, turn), 3, kRocket);
    RoundPolygon(v, Turned({{78, 46}, {96, 26}, {94, 52}, {78, 62}}, c, turn), 3, kRocket);
    RoundPolygon(v, Turned({{50, 32}, {78, 32}, {78, 88}, {64, 120}, {50, 88}}, c, turn), 4, kRocket);
    v.FillCircle(Turn({64, 76}, c, turn), 8, Color(0.1f, 0.2f, 0.4f, 1));
}

void Coin(VectorImage& v) {
    const Vec2 c{64, 64};
    v.FillCircle(c, 52, kGoldDark);
    v.FillCircle(c, 46, kGold);
    v.StrokeArc(c, 37, 0, 360, 4, kGoldDark);
    Points star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, the even ones at radius 24 and the odd ones at 10, make a
        // five-pointed star; starting at 90 puts a point at the top.
        const float a = glm::radians(90.0f + 36.0f * static_cast<float>(i));
        const float r = i % 2 ? 10.0f : 24.0f;
        star.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
    }
    v.FillPolygon(star, kGoldDark);
    v.StrokeArc(c, 42, 105, 165, 5, Color(1, 1, 1, 0.6f));
}

void Play(VectorImage& v) {
    Triangle(v, {{38, 20}, {38, 108}, {108, 64}}, kWhite);
}

void Settings(VectorImage& v) {
    const Vec2 c{64, 64};
    for (int i = 0; i < 8; ++i)
        RoundPolygon(v, Turned({{56, 90}, {72, 90}, {70, 112}, {58, 112}}, c, 45.0f * static_cast<float>(i)),
                     3, kWhite);
    // The teeth start 26 from the centre and the disc reaches 36, so they join it without a seam.
    // The hole is erased last, or the disc would fill it.
    v.FillCircle(c, 36, kWhite);
    v.FillCircle(c, 15, kWhite, Mode::Erase);
}

void Sound(VectorImage& v) {
    RoundPolygon(v, {{20, 48}, {42, 48}, {68, 22}, {68, 106}, {42, 80}, {20, 80}}, 4, kWhite);
    v.StrokeArc({68, 64}, 24, -45, 45, 9, kWhite);
    v.StrokeArc({68, 64}, 42, -45, 45, 9, kWhite);
}

// A shopping cart.
void Store(VectorImage& v) {
    const Points handle = {{16, 104}, {30, 104}, {44, 46}, {100, 46}};
    v.Stroke(handle, 10, kWhite);
    RoundPolygon(v, {{32, 92}, {110, 92}, {98, 54}, {42, 54}}, 5, kWhite);
    for (float x : {50.0f, 94.0f}) v.FillCircle({x, 26}, 11, kWhite);
}

void Exit(VectorImage& v) {
    // 415 is 55 degrees after a full turn, so the arc goes the long way round and leaves a gap of
    // 70 degrees at the top for the bar. Ending at 55 would draw the gap instead.
    v.StrokeArc({64, 58}, 36, 125, 415, 13, kWhite);
    const Points bar = {{64, 62}, {64, 110}};
    v.Stroke(bar, 13, kWhite);
}

void Trophy(VectorImage& v) {
    v.StrokeArc({30, 84}, 16, 90, 270, 8, kGold);
    v.StrokeArc({98, 84}, 16, -90, 90, 8, kGold);
    // The lower half circle from left to right, closed by the two upper corners. Its lowest point
    // is y 40, so the stem, up to 46, runs into it.
    Points cup = VectorImage::ArcPoints({64, 76}, 36, 180, 360, 20);
    cup.insert(cup.end(), {{100, 108}, {28, 108}});
    v.FillPolygon(cup, kGold);
    v.FillRoundedRect({58, 26}, {70, 46}, 2, kGold);
    v.FillRoundedRect({38, 12}, {90, 28}, 5, kGoldDark);
    v.StrokeArc({64, 80}, 24, 200, 250, 5, Color(1, 1, 1, 0.6f));
}

void Lock(VectorImage& v) {
    v.StrokeArc({64, 70}, 24, 0, 180, 12, kWhite);
    // The legs carry the shackle from its ends at y 70 down to 56, inside the body, which is
    // painted over them.
    const Points legs[2] = {{{40, 70}, {40, 56}}, {{88, 70}, {88, 56}}};
    for (const Points& leg : legs) v.Stroke(leg, 12, kWhite);
    v.FillRoundedRect({24, 14}, {104, 70}, 12, kWhite);
    v.FillCircle({64, 46}, 8, kWhite, Mode::Erase);
    v.FillRoundedRect({60, 26}, {68, 44}, 3, kWhite, Mode::Erase);
}

void Video(VectorImage& v) {
    v.FillRoundedRect({14, 26}, {114, 102}, 16, kWhite);
    Triangle(v, {{52, 46}, {52, 82}, {82, 64}}, kWhite);
    RoundPolygon(v, {{52, 46}, {52, 82}, {82, 64}}, 3, kWhite, Mode::Erase);
}

void Flag(VectorImage& v) {
    const Points pole = {{24, 10}, {24, 116}};
    v.Stroke(pole, 9, kWhite);
    const float x0 = 30, y0 = 60, w = 84, h = 52;
    v.FillRoundedRect({x0, y0}, {x0 + w, y0 + h}, 4, kWhite);
    // Cells are 14 by 13 texels. Only those with an odd row plus column are painted, over the
    // white cloth, so the bottom left cell stays white and the next, x 44 to 58, is dark.
    const int cols = 6, rows = 4;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if ((r + c) % 2)
                v.FillRoundedRect(
                    {x0 + w * static_cast<float>(c) / cols, y0 + h * static_cast<float>(r) / rows},
                    {x0 + w * static_cast<float>(c + 1) / cols, y0 + h * static_cast<float>(r + 1) / rows}, 0,
                    Color(0.08f, 0.08f, 0.1f, 1));
}

// Each icon's painter, in the order of Icon.
using Painter = void (*)(VectorImage&);
const Painter kPainters[] = {
    [](VectorImage& v) {
        Pedal(v, {42, 24}, {86, 120}, 4, kThrottle);
    },  // Throttle
    [](VectorImage& v) {
        Pedal(v, {22, 34}, {106, 110}, 3, kBrake);
    },                                                // Brake
    [](VectorImage& v) { Arrow(v, false, 44, 18); },  // Left
    [](VectorImage& v) { Arrow(v, true, 44, 18); },   // Right
    Drift,
    Boost,
    QuestionBox,  // Item
    LookBack,
    Pause,
    Reset,
    Homing,
    Bouncer,
    Rocket,
    Coin,
    Play,
    [](VectorImage& v) { Arrow(v, false, 38, 13); },  // Back
    [](VectorImage& v) { Arrow(v, true, 38, 13); },   // Next
    Settings,
    Sound,
    Store,
    Exit,
    Trophy,
    Lock,
    Video,
    Flag,
};
// Checks the number of painters, not their order: two swapped entries still compile and show each
// other's picture. It relies on Count staying last in Icon.
static_assert(std::size(kPainters) == static_cast<size_t>(Icon::Count));

void Paint(Icon icon, VectorImage& v) {
    // No range check here; Get turns away bad values before the callback is made.
    kPainters[static_cast<size_t>(icon)](v);
    v.Rim(kRimWidth, kRim);
}

// The face's parts, in a 128 square, the face centred a little low.
void Eyes(VectorImage& v, float y, float apart, float r) {
    for (float side : {-1.0f, 1.0f}) {
        v.FillCircle({64 + side * apart, y}, r, Color(0.08f, 0.08f, 0.1f, 1));
        // The glint sits up and to the right in both eyes rather than mirrored, as if lit from one
        // side.
        v.FillCircle({64 + side * apart + r * 0.35f, y + r * 0.35f}, r * 0.35f, kWhite);
    }
}

// Each animal goes from back to front: ears, head, markings, eyes, then nose or mouth, so that the
// head hides the ears' roots. `model` must match exactly; any other string, the empty one too,
// gets a plain head with eyes.
void FaceOf(VectorImage& v, std::string_view model, const Color& fur, const Color& accent) {
    const Color dark(0.08f, 0.08f, 0.1f, 1);
    const Vec2 head{64, 56};
    if (model == "bear") {
        for (float side : {-1.0f, 1.0f}) v.FillCircle({64 + side * 30, 86}, 14, accent);
        v.FillCircle(head, 36, fur);
        for (float side : {-1.0f, 1.0f})
            v.FillPolygon(Turned(Ellipse({64 + side * 15, 60}, 9, 12), {64 + side * 15, 60}, side * -30),
                          accent);
        Eyes(v, 61, 15, 4.5f);
        v.FillPolygon(Ellipse({64, 44}, 7, 5), dark);
    } else if (model == "fox" || model == "cat") {
        const bool fox = model == "fox";
        for (float side : {-1.0f, 1.0f}) {
            // `side` mirrors each point about x 64. Mirrored would need the list built twice and
            // flips the whole icon's width to the same effect.
            RoundPolygon(v, {{64 + side * 14, 80}, {64 + side * 38, 104}, {64 + side * 36, 64}}, 3, fur);
            v.FillPolygon(Points{{64 + side * 26, 84}, {64 + side * 34, 96}, {64 + side * 33, 76}}, accent);
        }
        if (fox) {
            RoundPolygon(v, {{26, 70}, {102, 70}, {64, 24}}, 10, fur);
            RoundPolygon(v, {{40, 54}, {88, 54}, {64, 26}}, 6, accent);
        } else {
            v.FillCircle(head, 36, fur);
            for (int i = -1; i <= 1; ++i)  // stripes
                v.Stroke(
                    Points{{64 + 10.0f * static_cast<float>(i), 90}, {64 + 8.0f * static_cast<float>(i), 78}},
                    5, accent);
            v.FillPolygon(Ellipse({64, 42}, 18, 12), Color(1, 1, 1, 1));
        }
        Eyes(v, 62, 15, 4.5f);
        v.FillPolygon(Points{{58, 46}, {70, 46}, {64, 39}}, dark);
    } else if (model == "rabbit") {
        for (float side : {-1.0f, 1.0f}) {
            const Vec2 at{64 + side * 17, 98};
            // The ears lean outward at the top, and their tips come about 63.5 from the disc's
            // centre, so Face's trim takes a sliver off them.
            v.FillPolygon(Turned(Ellipse(at, 10, 26), at, side * -12), fur);
            v.FillPolygon(Turned(Ellipse(at, 5, 18), at, side * -12), accent);
        }
        v.FillCircle(head, 34, fur);
        Eyes(v, 60, 14, 4.5f);
        v.FillPolygon(Ellipse({64, 46}, 5, 4), accent);
        for (float side : {-1.0f, 1.0f}) v.FillCircle({64 + side * 22, 46}, 6, Color(1, 0.6f, 0.7f, 0.6f));
    } else if (model == "penguin") {
        v.FillCircle(head, 38, fur);
        // The centres are 26 apart and the radii 17, so the two circles overlap into one white
        // patch.
        for (float side : {-1.0f, 1.0f}) v.FillCircle({64 + side * 13, 54}, 17, kWhite);
        Eyes(v, 60, 12, 4.5f);
        RoundPolygon(v, {{54, 44}, {74, 44}, {64, 32}}, 3, accent);
    } else if (model == "frog") {
        for (float side : {-1.0f, 1.0f}) v.FillCircle({64 + side * 20, 84}, 15, fur);
        v.FillPolygon(Ellipse({64, 56}, 42, 30), fur);
        for (float side : {-1.0f, 1.0f}) v.FillCircle({64 + side * 20, 86}, 10, accent);
        Eyes(v, 86, 20, 5);
        // The lower part of a circle, from 210 to 330 degrees, which reads as a smile.
        v.StrokeArc({64, 56}, 20, 210, 330, 4, dark);
        for (float side : {-1.0f, 1.0f}) v.FillCircle({64 + side * 28, 50}, 5, Color(1, 0.55f, 0.5f, 0.6f));
    } else {
        v.FillCircle(head, 36, fur);
        Eyes(v, 60, 14, 4.5f);
    }
}

}  // namespace

std::shared_ptr<eng::Texture> Get(Icon icon) {
    static std::array<std::shared_ptr<eng::Texture>, static_cast<size_t>(Icon::Count)> made;
    const auto index = static_cast<size_t>(icon);
    // Turns away Count and anything beyond it; a negative value becomes a huge index in the cast
    // and is caught as well.
    if (index >= made.size()) return nullptr;
    if (!made[index]) {
        // The callback holds the icon by value, as it may run after this call has returned. All
        // callers share the texture, so a change to it shows wherever that icon is drawn.
        made[index] =
            std::make_shared<eng::Texture>(kSize, kSize, std::function<std::vector<uint8_t>()>([icon] {
                                               VectorImage v(kSize, kSize);
                                               Paint(icon, v);
                                               return v.ToRgba();
                                           }));
        made[index]->repeat = false;
    }
    return made[index];
}

std::shared_ptr<eng::Texture> Logo() {
    static std::shared_ptr<eng::Texture> made;
    if (made) return made;
    made = std::make_shared<eng::Texture>(
        kLogoWidth, kLogoHeight, std::function<std::vector<uint8_t>()>([] {
            VectorImage v(kLogoWidth, kLogoHeight);
            const float w = kLogoWidth, h = kLogoHeight, slant = 26, m = 12;
            // A banner leaning forward, as if moving: its lower half deeper, its upper half lit.
            const Points banner = {{m, m}, {w - m - slant, m}, {w - m, h - m}, {m + slant, h - m}};
            RoundPolygon(v, banner, 10, Color(0.93f, 0.42f, 0.08f, 1));
            // How far the slanted edge has moved right at height `mid`: 26 * (74.88 - 12) / 120 is
            // about 13.6. The lit half starts there, so its sides run along the banner's.
            const float mid = h * 0.52f, midSlant = slant * (mid - m) / (h - 2 * m);
            RoundPolygon(
                v, {{m + midSlant, mid}, {w - m - slant + midSlant, mid}, {w - m, h - m}, {m + slant, h - m}},
                10, Color(1.0f, 0.62f, 0.2f, 1));
            // A chequered band along the foot, and speed lines off the back.
            const float cell = 11, y0 = m + 6;
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 40; ++col) {
                    const float x =
                        m + 40 + cell * static_cast<float>(col) + slant * 0.1f * static_cast<float>(row);
                    // Ends this row only, 30 short of the banner's lower right corner. The limit
                    // is x 444, so each row gets 35 cells and the loop's 40 is just an upper
                    // bound.
                    if (x + cell > w - m - slant - 30) break;
                    const float y = y0 + cell * static_cast<float>(row);
                    const bool dark = (row + col) % 2 == 0;
                    v.FillRoundedRect({x, y}, {x + cell, y + cell}, 0,
                                      dark ? Color(0.1f, 0.08f, 0.12f, 0.85f) : Color(1, 0.95f, 0.85f, 0.9f));
                }
            for (int i = 0; i < 3; ++i) {
                const float y = h * (0.4f + 0.16f * static_cast<float>(i));
                // The banner's left edge at this height, so the lines start 8 inside it and follow
                // the slant; they shorten upward, 32, 24 and 16 long.
                const float x = m + slant * (y - m) / (h - 2 * m);
                const Points line = {{x + 8, y}, {x + 40 - 8.0f * static_cast<float>(i), y}};
                v.Stroke(line, 5, Color(1, 1, 1, 0.75f));
            }
            v.Rim(7, kRim);
            return v.ToRgba();
        }));
    made->repeat = false;
    return made;
}

// The match is exact, case included. An item with a new name shows the box until it gets a line
// here.
Icon ForItem(std::string_view itemName) {
    if (itemName == "Boost") return Icon::Boost;
    if (itemName == "Homing") return Icon::Homing;
    if (itemName == "Bouncer") return Icon::Bouncer;
    if (itemName == "Rocket") return Icon::Rocket;
    return Icon::Item;
}

std::shared_ptr<eng::Texture> Face(std::string_view model, const eng::Color& fur, const eng::Color& accent,
                                   const eng::Color& disc) {
    // Not cached, so a caller should keep the result rather than ask again each frame. The model
    // is copied into a string because the view's text may be gone when the callback runs.
    auto t = std::make_shared<eng::Texture>(
        kSize, kSize, std::function<std::vector<uint8_t>()>([model = std::string(model), fur, accent, disc] {
            // Circles, not strokes, and the disc's edge cut from the finished bytes: a race paints
            // every rider's face as it starts, and a stroke round the whole disc costs a hundred
            // times as much.
            VectorImage v(kSize, kSize);
            v.FillCircle({64, 64}, 62, disc);
            v.FillCircle({64, 64}, 61.5f, Color(1, 1, 1, 0.85f));
            // Over the white circle of 61.5, this leaves a pale ring 5 texels wide around the
            // face.
            v.FillCircle({64, 64}, 56.5f, disc);
            FaceOf(v, model, fur, accent);
            std::vector<uint8_t> rgba = v.ToRgba();
            // Ears and all kept inside the disc.
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    // Measured from the texel's middle, hence the half.
                    const float d =
                        std::hypot(static_cast<float>(x) + 0.5f - 64, static_cast<float>(y) + 0.5f - 64);
                    uint8_t& alpha = rgba[static_cast<size_t>((y * kSize + x) * 4 + 3)];
                    // A soft edge one texel wide: full alpha up to 61.5 from the centre, half at
                    // 62, none from 62.5 on. Only the fourth byte of each texel changes; the
                    // colour stays as painted.
                    alpha = static_cast<uint8_t>(std::lround(alpha * std::clamp(62.5f - d, 0.0f, 1.0f)));
                }
            return rgba;
        }));
    t->repeat = false;
    return t;
}

}  // namespace screens::icons
