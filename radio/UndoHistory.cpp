/*
 * Keeps full image snapshots in a deque, with one index for the current state and one for the
 * saved state. Record drops the states that could have been redone, appends the new one, and trims
 * the oldest when there are more than kMaxSteps+1, shifting both indices so they keep pointing at
 * the same snapshots.
 */
#include "radio/UndoHistory.h"

#include <algorithm>
#include <cstring>

void CUndoHistory::Reset(const BYTE* image, bool saved) {
    m_states.clear();
    m_states.emplace_back();
    std::memcpy(m_states.back().data(), image, kImageSize);
    m_current = 0;
    m_saved = 0;
    m_hasSaved = saved;
}

bool CUndoHistory::IsCurrent(const BYTE* image) const {
    return !m_states.empty() && std::memcmp(m_states[m_current].data(), image, kImageSize) == 0;
}

bool CUndoHistory::Record(const BYTE* image) {
    // A history that was never reset starts from this image, not saved, and the call records no
    // step.
    if (m_states.empty()) {
        Reset(image, false);
        return false;
    }
    if (IsCurrent(image)) return false;
    // A state beyond the current one that was the saved one can no longer be reached.
    if (m_hasSaved && m_saved > m_current) m_hasSaved = false;
    m_states.erase(m_states.begin() + std::ptrdiff_t(m_current) + 1, m_states.end());
    m_states.emplace_back();
    std::memcpy(m_states.back().data(), image, kImageSize);
    ++m_current;
    // For example, 1026 states after the append lose the front one; current drops from 1025 to
    // 1024, and a saved index of 0 is gone, so nothing counts as saved any more.
    if (m_states.size() > kMaxSteps + 1) {
        m_states.pop_front();
        --m_current;
        if (m_hasSaved) {
            if (m_saved == 0)
                m_hasSaved = false;
            else
                --m_saved;
        }
    }
    return true;
}

const BYTE* CUndoHistory::Undo() {
    if (!CanUndo()) return nullptr;
    return m_states[--m_current].data();
}

const BYTE* CUndoHistory::Redo() {
    if (!CanRedo()) return nullptr;
    return m_states[++m_current].data();
}
