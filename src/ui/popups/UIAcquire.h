#pragma once
// The acquisition popups the relic and honor queues feed: a relic shown for 3 s, an honor amount for 10 s, and the
// gold paid back for relics beyond the limit. Both timers count fixed steps of real time from Init.

#include <cstdint>
#include <string>

#include "platform/core/Ref.h"
#include "shell/Services/HonorAcquiredScreen.h"
#include "shell/Services/RelicAcquiredScreen.h"
#include "shell/Services/RelicPaybackScreen.h"

namespace fen {
class GameObject;
class Label;
class Sprite;
}  // namespace fen

namespace ui {

class UIAcquire : public ::RelicAcquiredScreen {
  public:
    static constexpr float kShowTime = 3.0f;

    bool IS_DIR_END() const override { return m_bIsDirEnd; }
    void Init(const std::string& strSpriteName, RELIC_GRADE eGrade) override;
    // The display time, counted again from 0; nothing calls it.
    void SetTimer(float fTimer);
    // The time is up or OK was pressed: ready for the next relic, and closed when none waits.
    void OnClickClose();

    fen::Ref<fen::GameObject> m_btnClose;
    fen::Ref<fen::Sprite> m_spImage;
    fen::Ref<fen::Sprite> m_spLight;
    float m_fAccumTime = 0.0f;
    float m_fTimer = 0.0f;
    bool m_bIsDirEnd = true;

  protected:
    void Awake() override;
    void FixedUpdate() override;
};

class UIAcquireHonor : public ::HonorAcquiredScreen {
  public:
    static constexpr float kShowTime = 10.0f;

    bool IS_DIR_END() const override { return m_bIsDirEnd; }
    void Init(std::int64_t i64Acquire) override;
    // The display time, counted again from 0; nothing calls it.
    void SetTimer(float fTimer);
    // The time is up or OK was pressed: done with this amount, and closed.
    void OnClickClose();

    fen::Ref<fen::GameObject> m_btnClose;
    fen::Ref<fen::Sprite> m_spImage;
    fen::Ref<fen::Label> m_lbValue;
    float m_fAccumTime = 0.0f;
    float m_fTimer = 0.0f;
    bool m_bIsDirEnd = true;

  protected:
    void Awake() override;
    void FixedUpdate() override;
};

class UIRelicReward : public ::RelicPaybackScreen {
  public:
    // The gold with thousands separators.
    void Init(int iReward) override;
    // Closes the popup; later taps do nothing.
    void OnClickOK();

    fen::Ref<fen::GameObject> m_btnOK;
    fen::Ref<fen::Label> m_lbRewardValue;

  protected:
    void Awake() override;
};

}  // namespace ui
