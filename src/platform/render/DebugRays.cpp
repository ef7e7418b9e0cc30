/*
 * Collects the rays drawn during a frame in an engine module that Draw installs on first use.
 */
#include "platform/render/DebugRays.h"

#include <memory>

namespace fen {

DebugRays& DebugRays::Install(Engine& engine) {
    if (DebugRays* found = Find(engine)) {
        return *found;
    }
    return engine.AddModule(std::unique_ptr<DebugRays>(new DebugRays(engine)));
}

DebugRays* DebugRays::Find(const Engine& engine) {
    return engine.FindModule<DebugRays>();
}

void DebugRays::Draw(glm::vec3 start, glm::vec3 direction, glm::vec4 color) {
    if (Engine* engine = Engine::Current()) {
        Install(*engine).m_rays.push_back({start, direction, color});
    }
}

DebugRays::DebugRays(Engine& engine) : m_engine(engine) {
    // Emptied as each frame starts. The hook captures this, so the destructor must remove it.
    m_hook = engine.AddHook(HookPoint::FrameStart, [this] { m_rays.clear(); });
}

DebugRays::~DebugRays() {
    m_engine.RemoveHook(m_hook);
}

}  // namespace fen
