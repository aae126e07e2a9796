#pragma once
// The document's undo history: snapshots of the whole memory image, one per change. A step is
// recorded after a change has been made (Record compares the image with the last snapshot), so
// every kind of change is caught the same way and undo restores exactly the bytes there were.
#include <array>
#include <cstddef>
#include <deque>

#include "platform/core/WinTypes.h"

class CUndoHistory {
public:
    static constexpr std::size_t kImageSize = 4096;
    using Snapshot = std::array<BYTE, kImageSize>;
    // Steps kept; the oldest go first when there are more.
    static constexpr std::size_t kMaxSteps = 1024;

    // A fresh history whose one state is image; saved tells whether that state is the one in
    // the file.
    void Reset(const BYTE* image, bool saved);
    // Records image as a new step when it differs from the current state; the steps that could
    // have been redone are dropped. True when a step was recorded.
    bool Record(const BYTE* image);
    // True when image is the current state (nothing changed since the last step).
    bool IsCurrent(const BYTE* image) const;

    bool CanUndo() const { return m_current > 0; }
    bool CanRedo() const { return m_current + 1 < m_states.size(); }
    // Moves one step back or forward and returns the state to restore; null when there is none.
    const BYTE* Undo();
    const BYTE* Redo();

    // The current state is the one in the file now (after a save).
    void MarkSaved() {
        m_saved = m_current;
        m_hasSaved = true;
    }
    bool AtSavedState() const { return m_hasSaved && m_saved == m_current; }

private:
    std::deque<Snapshot> m_states;
    std::size_t m_current = 0;
    std::size_t m_saved = 0;
    bool m_hasSaved = false;
};
