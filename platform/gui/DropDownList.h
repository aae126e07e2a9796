#pragma once
// Drop-down lists that open below their box with a bounded number of rows and scroll through the
// rest, as a list of the channel table over a cell should; some desktop styles otherwise open a
// menu-like list that covers the whole screen height.
class CComboBox;

// Makes every drop-down list of the application open that way: the application's style, a
// proxy of the desktop's, says so. Best called once the application object exists and before any
// window is made; the functions below call it too, should it not have been.
void UseDropDownListsThroughout();

// The list opens below (or above) the box and shows at most rows entries at a time; rows <= 0
// keeps the number the box was given.
void UseDropDownList(CComboBox& box, int rows = 0);

// A list laid over a cell of a grid, as wide as the cell: its arrow button and margins are kept
// as narrow as the list boxes of the classic desktop, so that a short entry ("Narrow" in a
// 55-pixel column) shows whole when the list is closed, as the cell itself shows it.
void UseCellDropDownList(CComboBox& box);
