#pragma once
// The HUD's roots as the shell sees them. The user interface's HUD roots derive from these and sit on the HUD's
// layout; the shell finds the HUD through their instances, by the names at the end.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

// The HUD's root behaviour, two levels under the HUD's top object.
class HudRootBehaviour : public fen::Component {
  public:
    // The HUD's root behaviour; null when no HUD exists.
    static HudRootBehaviour* GetInstance();
    // The HUD's top object, two levels above this behaviour's object (its own object when it has fewer parents).
    fen::GameObject* GetHudRoot();

    std::string TypeName() const override { return "UIMainRoot"; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    static fen::Ref<HudRootBehaviour>& m_Instance();
};

// The HUD's hero column.
class HudHeroColumn : public fen::Component {
  public:
    // The column registered when it woke; a weak handle, null once it is gone.
    static HudHeroColumn* GetInstance();
    // Redraws the column from the save.
    virtual void RefreshHeroBtn() {}
    // Slide the column in or out; false (nothing started) while a slide still plays.
    virtual bool ShowHeroSlot() { return false; }
    virtual bool HideHeroSlot() { return false; }

    std::string TypeName() const override { return "UIMilitaryHeroRoot"; }

  protected:
    void Awake() override;

  private:
    static fen::Ref<HudHeroColumn>& m_Instance();
};

// The names the shell calls them by.
using UIMainRoot = HudRootBehaviour;
using UIMilitaryHeroRoot = HudHeroColumn;
