#pragma once
// Drop-down lists that open below their box with a bounded number of rows and scroll through the
// rest, as a list of the channel table over a cell should; some desktop styles otherwise open a
// menu-like list that covers the whole screen height.
class CComboBox;

// The list opens below (or above) the box and shows at most rows entries at a time; rows <= 0
// keeps the number the box was given.
void UseDropDownList(CComboBox& box, int rows = 0);
