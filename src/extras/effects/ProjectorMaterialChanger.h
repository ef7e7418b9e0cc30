#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace fen {
class Material;
}  // namespace fen

// Animates the projector's own material: a circle that grows and shrinks back ("_MoveCirle"), or a fade
// ("_Opacity").
class ProjectorMaterialChanger : public fen::Component {
  public:
    float value = 0.01f;
    float TimeRate = 0.0f;
    float Timer = 2.0f;
    float TimerPlus = 0.0f;
    float TimerMinus = 0.0f;
    bool Undo = false;
    bool opacity = false;
    bool PlusAndMinus = false;
    std::shared_ptr<fen::Material> mat;

    std::string TypeName() const override { return "ProjectorMaterialChanger"; }
    void ReadFields(const nlohmann::json& fields) override;

    // Starts the second phase at once: the circle shrinks, a fade stops.
    void check();

  protected:
    void Start() override;
    void Update() override;

  private:
    void Write(const char* property);
};
