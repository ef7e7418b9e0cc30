#pragma once
// Light: a directional light shining along its object's forward. The first one active and enabled lights the
// scene (with the render module's ambient colour). Template fields: "color" [r, g, b], "intensity".

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace fen {

class Light : public Component {
  public:
    glm::vec3 Color() const { return m_color; }
    void SetColor(glm::vec3 color) { m_color = color; }
    float Intensity() const { return m_intensity; }
    void SetIntensity(float intensity) { m_intensity = intensity; }
    // Where the light travels: the object's world forward.
    glm::vec3 Direction() const;

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Awake() override;

  private:
    glm::vec3 m_color{1.0f};
    float m_intensity = 1.0f;
};

}  // namespace fen
