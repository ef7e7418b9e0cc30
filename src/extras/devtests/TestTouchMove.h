#pragma once
// The developers' touch test: moves its object to where a touch or click meets the scene.

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

class TestTouchMove : public fen::Component {
  public:
    bool flag = false;
    glm::vec3 endPoint{0.0f};
    float duration = 50.0f;
    float yAxis = 0.0f;

    std::string TypeName() const override { return "TestTouchMove"; }
    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Start() override;
    void Update() override;
};
