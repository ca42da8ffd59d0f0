#pragma once
// Square cells over x and z, each listing item numbers in ascending order: the shared part of the
// ray grids (MeshRayGrid, BroadphaseRayIndex). Items enter every cell their bounds, widened by a
// margin, reach; the grids then test the candidates exactly, so a cell may hold more than needed,
// never less.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace eng {

class CellGrid {
public:
    struct Box {
        float x0, z0, x1, z1;
    };
    // The median of the boxes' larger side (for choosing a cell size); 0 without boxes.
    static double MedianExtent(const std::vector<Box>& boxes, std::vector<float>& scratch);

    // Cells of about `cell` metres, grown until there are at most `maxCells`. Items over more than
    // `maxItemCells` cells are left out and listed in `wide` (ascending).
    void Build(const std::vector<Box>& boxes, float margin, double cell, double maxCells, int maxItemCells,
               std::vector<uint32_t>& wide);

    enum class Cover { Outside, Cells, TooMany };
    // The cells a box over x and z touches: none (beyond the grid: no item is there), a range of
    // at most `maxCells`, or too many.
    Cover Range(float x0, float z0, float x1, float z1, int maxCells, int& c0, int& c1, int& r0,
                int& r1) const;
    std::span<const uint32_t> Cell(int column, int row) const {
        const size_t c =
            static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
        return {items_.data() + start_[c], items_.data() + start_[c + 1]};
    }
    // Appends the items of cells [c0, c1] x [r0, r1] to `out`, then sorts it and drops repeats.
    void Gather(int c0, int c1, int r0, int r1, std::vector<uint32_t>& out) const;
    size_t largestCell() const { return largest_; }
    bool empty() const { return columns_ == 0; }

private:
    void CellsOf(const Box& b, int& c0, int& c1, int& r0, int& r1) const;

    float minX_ = 0, minZ_ = 0, maxX_ = 0, maxZ_ = 0, invCell_ = 1, margin_ = 0;
    int columns_ = 0, rows_ = 0;
    size_t largest_ = 0;
    std::vector<uint32_t> start_, items_;
    std::vector<uint32_t> fill_;  // build scratch, kept to spare allocations
};

}  // namespace eng
