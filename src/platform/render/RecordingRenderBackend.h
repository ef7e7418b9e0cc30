#pragma once
// A back end for tests: asks for a packet every frame and keeps the last one (nothing is drawn).

#include <optional>

#include "platform/core/Backends.h"
#include "platform/render/RenderFrame.h"

namespace fen {

class RecordingRenderBackend : public RenderBackend {
  public:
    void Render(const RenderFrame* frame) override {
        ++m_calls;
        if (frame != nullptr) {
            m_last = *frame;
        }
    }
    // The last packet received; none before the first.
    const std::optional<RenderFrame>& Last() const { return m_last; }
    int Calls() const { return m_calls; }

  private:
    std::optional<RenderFrame> m_last;
    int m_calls = 0;
};

}  // namespace fen
