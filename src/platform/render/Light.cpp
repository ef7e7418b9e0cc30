/*
 * Puts a light in the render system's list on Awake, if the engine has such a system, and fills
 * colour and intensity from template fields.
 */
#include "platform/render/Light.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/JsonFields.h"
#include "platform/render/Registry.h"
#include "platform/render/RenderSystem.h"

namespace fen {

void Light::Awake() {
    if (RenderSystem* system = RenderSystem::Find(GetEngine())) {
        Enlist(system->m_lights, this);
    }
}

glm::vec3 Light::Direction() const {
    return GetTransform().Forward();
}

// A field left out keeps its present value; one of the wrong type throws.
void Light::ReadFields(const nlohmann::json& fields) {
    if (auto it = fields.find("color"); it != fields.end()) {
        m_color = renderjson::Vec3(*it, "color");
    }
    if (auto it = fields.find("intensity"); it != fields.end()) {
        m_intensity = renderjson::Float(*it, "intensity");
    }
}

}  // namespace fen
