#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ui {

// Keeps its object over a world object, on whole UI units.
class UITargetAttach : public fen::Component {
  public:
    void SetTarget(fen::GameObject* target) { m_gTargetObj = target; }
    void ReadFields(const nlohmann::json& fields) override;

    fen::Ref<fen::GameObject> m_gTargetObj;

  protected:
    void Start() override;
    void LateUpdate() override;

  private:
    std::string m_targetName;
};

}  // namespace ui
