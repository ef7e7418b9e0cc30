#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/runtime/Noise.h"

// Moves the vertices of the object's mesh in a sine wave with noise on top, about where they were at the first
// frame. A mesh loaded by path is copied first, so other objects using it stay still.
class WaveGen : public fen::Component {
  public:
    float scale = 0.1f;
    float speed = 1.0f;
    float noiseStrength = 1.0f;
    float noiseWalk = 1.0f;
    // The vertex positions at the first frame; empty before. Read at that frame.
    std::vector<glm::vec3> baseHeight;

    std::string TypeName() const override { return "WaveGen"; }
    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Update() override;

  private:
    bool m_ownMesh = false;
    bool m_toldNoMesh = false;
    std::shared_ptr<const std::vector<glm::vec3>> m_base;
    std::shared_ptr<const std::vector<fen::NoiseAxis>> m_across;  // each base vertex's noise axis across
    float m_acrossWalk = 0.0f;                                    // the walk m_across was worked out for
};
