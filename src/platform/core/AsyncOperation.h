#pragma once
// An engine operation that finishes on a later frame (an asynchronous scene load, the release of unused assets).
// Routines may yield it: the engine's routine driver resumes them once it is done; the co-task driver polls it.

#include <algorithm>

#include "platform/core/Routine.h"

namespace fen {

class AsyncOperation : public Yieldable {
  public:
    bool IsDone() const { return m_done; }
    // 0 when asked, rising to 1 when done.
    float Progress() const { return m_progress; }

    // The engine's side.
    void SetProgress(float progress) { m_progress = std::clamp(progress, 0.0f, 1.0f); }
    void Complete() {
        m_progress = 1.0f;
        m_done = true;
    }

  private:
    float m_progress = 0.0f;
    bool m_done = false;
};

}  // namespace fen
