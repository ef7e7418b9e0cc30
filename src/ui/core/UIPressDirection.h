#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fen {
class TweenPosition;
}

namespace ui {

// Plays the position tween on its own object forwards while the target button is held and backwards on release.
// Template field: "target", the button's path from the layout root.
class UIPressDirection : public fen::Component {
  public:
    void SetPressCallback();
    void OnPressBtn(fen::GameObject& object, bool isPressed);
    void ReadFields(const nlohmann::json& fields) override;

    fen::Ref<fen::GameObject> m_gTargetObj;
    fen::Ref<fen::TweenPosition> m_PressTweenPos;

  protected:
    void Awake() override;

  private:
    std::string m_targetPath;
};

}  // namespace ui
