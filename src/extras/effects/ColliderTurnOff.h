#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fen {
class BoxCollider;
}  // namespace fen

// Switches off the object's own box colliders once the delay has run out.
class ColliderTurnOff : public fen::Component {
  public:
    float timer = 6.0f;
    float startTime = 0.0f;
    std::vector<fen::Ref<fen::BoxCollider>> coll;

    std::string TypeName() const override { return "ColliderTurnOff"; }
    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Start() override;
    void Update() override;

  private:
    double m_elapsed = 0.0;
};
