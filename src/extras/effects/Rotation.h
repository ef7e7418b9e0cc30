#pragma once

#include <string>

#include "platform/core/Component.h"

// Turns the object about its own axes at a constant rate.
class Rotation : public fen::Component {
  public:
    float m_Speed = 100.0f;
    bool isRotateX = false;
    bool isRotateY = false;
    bool isRotateZ = false;
    bool positiveRotation = false;
    int posOrNeg = 1;

    std::string TypeName() const override { return "Rotation"; }
    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Start() override;
    void Update() override;
};
