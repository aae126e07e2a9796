#pragma once
// The form view: radio-wide settings above the channel grid, built from form template 101.
#include "platform/gui/FormView.h"

class CRadvexView : public CFormView {
public:
    CRadvexView();

    void OnInitialUpdate() override;
    void OnUpdate(DocumentView* sender, LPARAM hint) override;
};
