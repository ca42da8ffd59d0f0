/*
 * Sorts boxes into a uniform grid over x and z and answers which item numbers lie near a query
 * box. Build lays all cells out in two flat arrays: start_ holds where each cell's items begin,
 * items_ the numbers themselves. A query then calls Range for the cell rectangle and reads it with
 * Cell or Gather. Items too large for the grid go to the caller's wide list, which the caller must
 * add to each query itself.
 */
#include "platform/physics/CellGrid.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace eng {

// Takes the element at index size / 2 without a full sort; for an even count that is the upper
// middle, so sides 1, 2, 3, 10 give 3.
double CellGrid::MedianExtent(const std::vector<Box>& boxes, std::vector<float>& scratch) {
    if (boxes.empty()) return 0;
    scratch.clear();
    for (const Box& b : boxes) scratch.push_back(std::max(b.x1 - b.x0, b.z1 - b.z0));
    std::nth_element(scratch.begin(), scratch.begin() + static_cast<long>(scratch.size() / 2), scratch.end());
    return scratch[scratch.size() / 2];
}

// Both passes of Build rely on getting the same range from here for the same box.
void CellGrid::CellsOf(const Box& b, int& c0, int& c1, int& r0, int& r1) const {
    c0 = std::clamp(static_cast<int>((b.x0 - margin_ - minX_) * invCell_), 0, columns_ - 1);
    c1 = std::clamp(static_cast<int>((b.x1 + margin_ - minX_) * invCell_), 0, columns_ - 1);
    r0 = std::clamp(static_cast<int>((b.z0 - margin_ - minZ_) * invCell_), 0, rows_ - 1);
    r1 = std::clamp(static_cast<int>((b.z1 + margin_ - minZ_) * invCell_), 0, rows_ - 1);
}

void CellGrid::Build(const std::vector<Box>& boxes, float margin, double cell, double maxCells,
                     int maxItemCells, std::vector<uint32_t>& wide) {
    wide.clear();
    start_.clear();
    items_.clear();
    columns_ = rows_ = 0;
    largest_ = 0;
    margin_ = margin;
    float maxX = -INFINITY, maxZ = -INFINITY;
    minX_ = minZ_ = INFINITY;
    for (const Box& b : boxes) {
        minX_ = std::min(minX_, b.x0 - margin);
        minZ_ = std::min(minZ_, b.z0 - margin);
        maxX = std::max(maxX, b.x1 + margin);
        maxZ = std::max(maxZ, b.z1 + margin);
    }
    // Without usable bounds or a positive cell size (the negated test also catches NaN) no grid is
    // made: each item becomes wide, and columns_ stays 0.
    if (boxes.empty() || !std::isfinite(minX_ + minZ_ + maxX + maxZ) || !(cell > 0)) {
        for (uint32_t i = 0; i < boxes.size(); ++i) wide.push_back(i);
        return;
    }
    // The count is at least one cell, so maxCells must be 1 or more for the loop to end. With w =
    // 100, d = 50, cell = 2 and maxCells = 500 the cell grows to 3.90625, giving 26 x 13 = 338
    // cells.
    const double w = maxX - minX_, d = maxZ - minZ_;
    while ((std::floor(w / cell) + 1) * (std::floor(d / cell) + 1) > maxCells) cell *= 1.25;
    invCell_ = static_cast<float>(1.0 / cell);
    columns_ = static_cast<int>(w / cell) + 1;
    rows_ = static_cast<int>(d / cell) + 1;
    maxX_ = minX_ + static_cast<float>(columns_ * cell);
    maxZ_ = minZ_ + static_cast<float>(rows_ * cell);

    // Two passes (count, then fill) keep each cell's items ascending.
    const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    // Counts go one slot above their cell, so that the running sum below turns them into start
    // offsets: counts 2, 0, 3 become 0, 2, 2, 5.
    start_.assign(cells + 1, 0);
    for (uint32_t i = 0; i < boxes.size(); ++i) {
        int c0, c1, r0, r1;
        CellsOf(boxes[i], c0, c1, r0, r1);
        if ((c1 - c0 + 1) * (r1 - r0 + 1) > maxItemCells) {
            wide.push_back(i);
            continue;
        }
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) ++start_[static_cast<size_t>(r) * columns_ + c + 1];
    }
    for (size_t c = 0; c < cells; ++c) {
        // The count must be read before the next line turns it into an offset.
        largest_ = std::max<size_t>(largest_, start_[c + 1]);
        start_[c + 1] += start_[c];
    }
    items_.resize(start_[cells]);
    // The next free slot of each cell; start_ itself must stay intact for Cell.
    fill_.assign(start_.begin(), start_.end() - 1);
    for (uint32_t i = 0; i < boxes.size(); ++i) {
        int c0, c1, r0, r1;
        CellsOf(boxes[i], c0, c1, r0, r1);
        // Must skip the same items as the counting pass, or a cell's items would run into the next
        // cell's.
        if ((c1 - c0 + 1) * (r1 - r0 + 1) > maxItemCells) continue;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) items_[fill_[static_cast<size_t>(r) * columns_ + c]++] = i;
    }
}

CellGrid::Cover CellGrid::Range(float x0, float z0, float x1, float z1, int maxCells, int& c0, int& c1,
                                int& r0, int& r1) const {
    if (columns_ == 0) return Cover::Outside;
    // Comes before the integer casts below, which are undefined for NaN and infinity.
    if (!(x0 >= -FLT_MAX && x1 <= FLT_MAX && z0 >= -FLT_MAX && z1 <= FLT_MAX))
        return Cover::TooMany;  // not finite
    if (x1 < minX_ || z1 < minZ_ || x0 > maxX_ || z0 > maxZ_) return Cover::Outside;
    // No margin here: the items were already widened when they entered their cells.
    c0 = std::clamp(static_cast<int>((x0 - minX_) * invCell_), 0, columns_ - 1);
    c1 = std::clamp(static_cast<int>((x1 - minX_) * invCell_), 0, columns_ - 1);
    r0 = std::clamp(static_cast<int>((z0 - minZ_) * invCell_), 0, rows_ - 1);
    r1 = std::clamp(static_cast<int>((z1 - minZ_) * invCell_), 0, rows_ - 1);
    return (c1 - c0 + 1) * (r1 - r0 + 1) > maxCells ? Cover::TooMany : Cover::Cells;
}

// An item that spans several cells is appended once for each. Sorting has to come first because
// std::unique drops only neighbouring repeats. Entries already in `out` take part: {4} with cells
// {1, 3} and {1, 5} becomes {1, 3, 4, 5}.
void CellGrid::Gather(int c0, int c1, int r0, int r1, std::vector<uint32_t>& out) const {
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            auto cell = Cell(c, r);
            out.insert(out.end(), cell.begin(), cell.end());
        }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace eng
