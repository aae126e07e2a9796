/*
 * Holds an inclusive rectangle of cell positions given by its minimum and maximum row and column.
 * IsValid requires all four bounds non-negative and ordered, and InRange tests a position against
 * the bounds.
 */
#pragma once
// An inclusive rectangle of cells.
#include "grid/CellID.h"

class CCellRange {
public:
    constexpr CCellRange() = default;
    constexpr CCellRange(int minRow, int minCol, int maxRow, int maxCol)
        : minRow_(minRow), minCol_(minCol), maxRow_(maxRow), maxCol_(maxCol) {}
    constexpr bool IsValid() const {
        return minRow_ >= 0 && minCol_ >= 0 && maxRow_ >= 0 && maxCol_ >= 0 &&
               minRow_ <= maxRow_ && minCol_ <= maxCol_;
    }
    constexpr bool InRange(int row, int col) const {
        return row >= minRow_ && row <= maxRow_ && col >= minCol_ && col <= maxCol_;
    }
    constexpr bool InRange(const CCellID& cell) const { return InRange(cell.row, cell.col); }
    constexpr int GetMinRow() const { return minRow_; }
    constexpr int GetMinCol() const { return minCol_; }
    constexpr int GetMaxRow() const { return maxRow_; }
    constexpr int GetMaxCol() const { return maxCol_; }

private:
    // All four are -1 by default, so a default range is invalid. InRange does not check validity,
    // so callers test IsValid first.
    int minRow_ = -1, minCol_ = -1, maxRow_ = -1, maxCol_ = -1;
};
