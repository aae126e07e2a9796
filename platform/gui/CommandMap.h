#pragma once
// A class's own table of commands and control notifications: (id, notification code) to the
// handler that answers it. Windows, the document template and the application each keep one and
// consult it when a command or notification is routed to them.
#include <functional>
#include <vector>

#include "platform/core/WinTypes.h"

class CommandMap {
public:
    // A menu, toolbar or accelerator command, or a button's click (code 0).
    void OnCommand(UINT id, std::function<void()> handler) { On(id, 0, std::move(handler)); }
    // A control's notification, such as CBN_SELCHANGE or EN_KILLFOCUS.
    void On(UINT id, UINT code, std::function<void()> handler);
    // Every id from first to last with that code; the handler receives the id.
    void OnRange(UINT first, UINT last, UINT code, std::function<void(UINT)> handler);

    // Runs the handler for (id, code); false when the table has none.
    bool Dispatch(UINT id, UINT code = 0) const;
    bool Handles(UINT id, UINT code = 0) const;

private:
    struct Entry {
        UINT first, last, code;
        std::function<void(UINT)> handler;
    };
    const Entry* Find(UINT id, UINT code) const;
    std::vector<Entry> m_entries;
};
