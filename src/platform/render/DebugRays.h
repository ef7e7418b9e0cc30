#pragma once
// DebugRays: lines the developers draw to see directions in the development view. Kept as state for the frame they
// were drawn in (the view and tests read them); nothing reaches the game's own screen.

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Engine.h"

namespace fen {

class DebugRays : public EngineModule {
  public:
    struct Ray {
        glm::vec3 start{0.0f};
        glm::vec3 direction{0.0f};  // its length is the line's
        glm::vec4 color{1.0f};
    };

    // Installs the module (once; a second call gives the first).
    static DebugRays& Install(Engine& engine);
    static DebugRays* Find(const Engine& engine);
    // Draws on the current engine's module, installing it when missing; nothing without an engine.
    static void Draw(glm::vec3 start, glm::vec3 direction, glm::vec4 color);

    ~DebugRays() override;
    DebugRays(const DebugRays&) = delete;
    DebugRays& operator=(const DebugRays&) = delete;

    // The rays drawn since this frame began.
    const std::vector<Ray>& Rays() const { return m_rays; }

  private:
    explicit DebugRays(Engine& engine);

    Engine& m_engine;
    int m_hook = 0;
    std::vector<Ray> m_rays;
};

}  // namespace fen
