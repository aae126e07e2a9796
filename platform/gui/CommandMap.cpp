#include "platform/gui/CommandMap.h"

void CommandMap::On(UINT id, UINT code, std::function<void()> handler) {
    m_entries.push_back({id, id, code, [h = std::move(handler)](UINT) { h(); }});
}

void CommandMap::OnRange(UINT first, UINT last, UINT code, std::function<void(UINT)> handler) {
    m_entries.push_back({first, last, code, std::move(handler)});
}

const CommandMap::Entry* CommandMap::Find(UINT id, UINT code) const {
    // The entry registered last wins, so a derived class can replace its base's answer.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (id >= it->first && id <= it->last && code == it->code) return &*it;
    return nullptr;
}

bool CommandMap::Dispatch(UINT id, UINT code) const {
    const Entry* e = Find(id, code);
    if (!e) return false;
    // Copy first: the handler may change the table (or destroy its owner's window).
    auto handler = e->handler;
    handler(id);
    return true;
}

bool CommandMap::Handles(UINT id, UINT code) const { return Find(id, code) != nullptr; }
