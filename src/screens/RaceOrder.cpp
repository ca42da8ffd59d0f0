/*
 * Draws the race order as a column of rows and keeps it in step with the ranking that
 * RaceStandings holds. OnStart looks up each kart's face and name once, keyed by its RouteProgress
 * pointer, and builds a fixed set of rows. After that each late frame picks the ranks to list,
 * compares the karts there with the ones last shown, and rewrites the rows when they differ.
 * Nothing is ranked here, so the standings must have filled their field before OnStart runs: with
 * fewer than two karts at that moment no rows are ever built.
 */
#include "screens/RaceOrder.h"

#include <algorithm>
#include <string>

#include "control/KartIdentity.h"
#include "control/RaceRoute.h"
#include "screens/Icons.h"
#include "screens/RaceStandings.h"
#include "screens/UiKit.h"

namespace screens {

namespace {
constexpr eng::Color kPlayerBand{1.0f, 0.62f, 0.15f, 0.55f};
constexpr eng::Color kRowBand{0.02f, 0.03f, 0.07f, 0.45f};
constexpr eng::Color kPlayerDisc{1.0f, 0.8f, 0.25f, 1};
}  // namespace

// With 12 karts, five rows and the player at rank 6, the list is 0, 4, 5, 6, 7. A leading player
// gives 0 to 4, and one in last place gives 0, 8, 9, 10, 11.
void RaceOrder::Listed(int fieldSize, int playerRank, int mostRows, std::vector<int>& out) {
    out.clear();
    if (fieldSize <= 0 || mostRows <= 0) return;
    if (fieldSize <= mostRows) {
        for (int i = 0; i < fieldSize; ++i) out.push_back(i);
        return;
    }
    out.push_back(0);
    const int window = mostRows - 1;
    if (window <= 0) return;
    // The lower bound of 1 keeps the leader from being listed twice, and the upper bound ends the
    // window on the last kart. The field is larger than mostRows here, so the upper bound is at
    // least 2 and the clamp's limits stay in order.
    const int start = std::clamp(playerRank - window / 2, 1, fieldSize - window);
    for (int i = 0; i < window; ++i) out.push_back(start + i);
}

void RaceOrder::OnStart() {
    const RaceStandings* s = standings.get();
    if (!s || !area) return;
    int computer = 0;
    for (const Runner& r : s->field()) {
        const Torvane::RouteProgress* kart = r.kart.get();
        const auto* who = kart ? kart->GetComponent<Torvane::KartIdentity>() : nullptr;
        Face f{kart, nullptr, ""};
        const bool player = r.number == 0;
        if (who && !who->animalModel.empty())
            f.texture =
                icons::Face(who->animalModel, who->fur, who->accent, player ? kPlayerDisc : who->color);
        if (player)
            f.name = "你";
        else if (who && !who->label.empty())
            f.name = who->label;
        else
            f.name = "电脑 " + std::to_string(++computer);
        // Texture and name are fixed from here on; a label or colour changed during the race is
        // not picked up.
        faces_.push_back(std::move(f));
    }
    // Racing alone (a time trial) there is no order to show.
    if (faces_.size() < 2) return;
    Build(std::min(static_cast<int>(faces_.size()), mostRows));
    Fill();
}

// Across a row of height 40 the place spans 4 to 38, the face 40 to 76, and the name starts at 80
// and stops 4 short of the right edge. A change to one offset has to be carried into the others.
void RaceOrder::Build(int count) {
    eng::Engine& e = engine();
    eng::Transform& parent = area->transform();
    const float w = area->sizeDelta.x, h = rowHeight;
    for (int i = 0; i < count; ++i) {
        const std::string name = "RaceOrderRow" + std::to_string(i);
        eng::SceneObject& row =
            ui::Node(e, name, parent, {0, 1}, {0, static_cast<float>(i) * (h + rowGap)}, {w, h});
        Row r;
        r.root = &row;
        eng::Image& band = row.AddComponent<eng::Image>();
        band.color = kRowBand;
        band.raycastTarget = false;
        band.shape.cornerRadius = h * 0.5f;
        r.band = &band;
        r.place = &ui::Outlined(ui::Label(e, name + "Place", row.transform(), {0, 0.5f}, {4, 0}, {34, h}, "",
                                          fontSize, ui::Theme::kText, eng::TextAlign::MiddleCenter));
        eng::Image& face = ui::Box(e, name + "Face", row.transform(), {0, 0.5f}, {40, 0}, {h - 4, h - 4},
                                   eng::Color(1, 1, 1, 1));
        face.raycastTarget = false;
        r.face = &face;
        r.name = &ui::Outlined(ui::Label(e, name + "Name", row.transform(), {0, 0.5f}, {40 + h, 0},
                                         {w - 44 - h, h}, "", fontSize, ui::Theme::kText,
                                         eng::TextAlign::MiddleLeft));
        rows_.push_back(r);
    }
}

// The stored pointers are only compared, not followed. Null means the kart was not in the field at
// start, and the row then gets an empty name.
const RaceOrder::Face* RaceOrder::FaceOf(const Torvane::RouteProgress* kart) const {
    for (const Face& f : faces_)
        if (f.kart == kart) return &f;
    return nullptr;
}

void RaceOrder::Fill() {
    const RaceStandings* s = standings.get();
    if (!s) return;
    const std::vector<Runner>& field = s->field();
    int playerRank = 0;
    for (size_t i = 0; i < field.size(); ++i)
        if (field[i].number == 0) playerRank = static_cast<int>(i);
    // The limit is the number of rows built, not mostRows, so each listed rank has a row even if
    // mostRows is changed later.
    Listed(static_cast<int>(field.size()), playerRank, static_cast<int>(rows_.size()), listed_);
    // The sizes are compared first because the loop indexes shown_ by positions in listed_. On the
    // first call shown_ is empty, so the rows get their first contents.
    bool same = listed_.size() == shown_.size();
    for (size_t i = 0; same && i < listed_.size(); ++i)
        same = field[static_cast<size_t>(listed_[i])].kart.get() == shown_[i];
    if (same) return;
    shown_.resize(listed_.size());
    for (size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        // Spare rows are hidden and skipped before shown_ is indexed, since it has no entry for
        // them.
        if (i >= listed_.size()) {
            if (row.root) row.root->SetActive(false);
            continue;
        }
        const int rank = listed_[i];
        const Runner& r = field[static_cast<size_t>(rank)];
        shown_[i] = r.kart.get();
        const Face* face = FaceOf(r.kart.get());
        const bool player = r.number == 0;
        if (row.root) row.root->SetActive(true);
        if (row.band) row.band->color = player ? kPlayerBand : kRowBand;
        if (row.place) row.place->text = std::to_string(rank + 1);
        if (row.name) {
            row.name->text = face ? face->name : "";
            row.name->color = player ? ui::Theme::kHighlight : ui::Theme::kText;
        }
        if (row.face) {
            row.face->texture = face ? face->texture : nullptr;
            // No face known: a dot of the kart's colour instead.
            row.face->object().SetActive(face && face->texture);
        }
    }
}

void RaceOrder::OnLateFrame() {
    Fill();
}

}  // namespace screens
