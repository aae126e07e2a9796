#pragma once
// A cell's position in the grid; (-1, -1) stands for no cell.
struct CCellID {
    int row = -1, col = -1;
    constexpr CCellID() = default;
    constexpr CCellID(int r, int c) : row(r), col(c) {}
    constexpr bool IsValid() const { return row >= 0 && col >= 0; }
    constexpr bool operator==(const CCellID&) const = default;
};
