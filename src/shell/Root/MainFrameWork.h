#pragma once
// The root object's behaviour: sets the application up, hands the title stage to the stage system, starts the
// sign-in, and passes the engine's frame, late-frame, fixed-step, focus, pause and quit callbacks on.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class StageInit;

class MainFrameWork : public fen::Component {
  public:
    // The root component, or null before it woke or after it was removed.
    static MainFrameWork* GetMainFrameWork();

    fen::GameObject* GetLogo() const;
    void SetLogo(bool bActive);
    // The target frame rate becomes 30.
    static void ApplySmartFPS();

    // The sign-in; run as an engine routine on the root object.
    fen::Routine PlatformLogin(bool bOpenLoading);
    void OnAuthentication(bool success);

    std::string TypeName() const override { return "MainFrameWork"; }

    static inline int MAX_FPS = 30;
    static inline int MIN_FPS = 30;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;

  private:
    fen::Ref<fen::GameObject> m_gLogo;
};
