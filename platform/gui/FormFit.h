#pragma once
// Fitting the frame to its form view: the frame is made smaller (never larger) so that no more
// room is left around the form than it needs. Where the form is taller (or wider) than the room
// the frame gives it, a scroll bar stays, and the room for that bar is kept, so that the bar
// does not cover part of the form and bring a second scroll bar with it.
class CFormView;

void ShrinkParentToForm(CFormView& view);

// A control that has grown beyond the form's template (the channel grid under a larger font)
// makes the form larger with it, keeping the margins the template leaves around its controls;
// the form is never made smaller than its template.
void FitFormToControls(CFormView& view);
