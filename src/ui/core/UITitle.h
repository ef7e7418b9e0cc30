#pragma once
// The title screen's behaviour, and the click sound of buttons.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ui {

// Sounds a button's click, press or release, as its trigger says.
class UISound : public fen::Component {
  public:
    enum class Trigger : std::uint8_t {
        OnClick = 0,
        OnMouseOver = 1,
        OnMouseOut = 2,
        OnPress = 3,
        OnRelease = 4,
        Custom = 5,
        OnEnable = 6,
        OnDisable = 7
    };

    Trigger trigger = Trigger::OnClick;
    // The last press state seen while the trigger is OnPress.
    bool mIsOver = false;

    void OnClick();
    void OnPress(bool isPressed);
    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Awake() override;

  private:
    bool CanPlay() const;
};

// The title screen: its full-screen start button starts the game once.
class UIInit : public fen::Component {
  public:
    void OnClickGameStart();

    fen::Ref<fen::GameObject> m_btnGameStart;
    bool m_bGameStart = false;

  protected:
    void Awake() override;
};

}  // namespace ui
