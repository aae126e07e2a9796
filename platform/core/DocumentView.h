#pragma once
// What a document needs of its views, without knowing windows: the windowed layer's CView
// implements it, and a CDocument updates every view it holds through it.
#include "platform/core/WinTypes.h"

class DocumentView {
public:
    virtual ~DocumentView() = default;
    // sender: the view that caused the change (not updated again), or null for all.
    virtual void OnUpdate(DocumentView* sender, LPARAM hint) = 0;
};
