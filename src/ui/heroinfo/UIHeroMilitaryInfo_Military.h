#pragma once
// The MILITARY tab of the hero information popup: the commander's soldiers on the twelve formation spots, where a
// soldier is selected and moved to another spot or swapped with another soldier, or dismissed after a confirmation;
// and for a hero two exploration panels, each a gauge of the stage clears still to go that turns into a finish
// button when the exploration is over.

#include <cstdint>
#include <string>

#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fen {
class GameObject;
class Sprite;
}  // namespace fen
struct DBTableHeroInfo;
struct DBTableSoldierInfo;

namespace ui {

class UIHeroMilitaryInfo_Military : public fen::Component {
  public:
    // The commander's soldiers and its two exploration panels; the grid is drawn in the next late phase.
    void Init(std::int64_t i64HeroKind);
    // An occupant's click: selects it, deselects it on a second click, or swaps it with the selected soldier.
    void OnClickSol(fen::GameObject* gSolInfo, DBTableSoldierInfo* dbSolInfo);
    // An empty spot's click: the selected soldier moves there; gBtn is not used.
    void OnClickSolBack(fen::GameObject* gBtn, int iBattlePosIdx);
    // The fire button: asks to dismiss the selected soldier.
    void OnClickSolFire();
    // The confirmation's OK: the selected soldier leaves its military and the save, nothing refunded.
    void OnClickSolFireOK();
    // Numbers every slot and binds the empty slots' clicks.
    void InitGridSolUI();
    // Every slot emptied, then each soldier of the military on the field shown on its spot.
    void RefreshSolBattlePos();
    // The occupant view of one soldier, its click bound to that soldier.
    void RefreshSolInfo(fen::GameObject* gSolInfo, DBTableSoldierInfo* dbSolInfo);

    // The commander's saved row; null when none.
    DBTableHeroInfo* HeroDBInfo() const;
    // The selected soldier's saved row; null when none is selected or its row is gone.
    DBTableSoldierInfo* PrevSelectSolDBInfo() const;
    bool IsUpdateMilitarySol() const { return m_bUpdateMilitarySol; }

    std::string TypeName() const override { return "UIHeroMilitaryInfo_Military"; }

    std::int64_t m_i64HeroKind = -1;
    fen::Ref<fen::Sprite> m_spPortrait;
    fen::Ref<fen::GameObject> m_btnSolFire;
    bool m_bUpdateMilitarySol = false;
    std::string m_strSelectedSPName;

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    fen::GameObject* Slot(int iBattlePosIdx) const;
    void SetSelectedMarker(fen::GameObject* gSolInfo, bool bShown) const;
    void ClearSelection() { m_strPrevSelectSolID.clear(); }
    bool PopUpClosing() const;

    // The selected soldier by its unique id, so a dismissed soldier's row is never read.
    std::string m_strPrevSelectSolID;
};

// One exploration panel; the relic and the promotion panels differ only in their names and values.
class UIHeroMilitaryInfo_Military_ExploreBase : public fen::Component {
  public:
    struct Design {
        const char* screen;
        const char* buttonPath;
        int buttonText;
        int confirmText;
        glm::vec4 finishedColor;
        bool closesArrow;
    };

    // Stores the kind; the king's panel hides its button. Then the gauge and the colour once.
    void Init(std::int64_t i64HeroKind);

    // The hero's saved row; null when none.
    DBTableHeroInfo* HeroDBInfo() const;

    std::int64_t m_i64HeroKind = -1;

  protected:
    explicit UIHeroMilitaryInfo_Military_ExploreBase(const Design& design) : m_design(design) {}

    void Awake() override;
    void Update() override;

    // The remaining count over the length while running, else 0.
    void UpdateGage();
    // White, or the finished colour once the count is 0; on the button's states at once and on the back sprite.
    void UpdateBtnColor();
    // Finishes an exploration that is over (the popup closes), asks to start one when none runs.
    void OnClick();
    // The confirmation's OK: the hero leaves on this exploration and the popup closes.
    void OnClickOk();

    fen::Ref<fen::GameObject> m_btn;
    fen::Ref<fen::Sprite> m_spGage;
    fen::Ref<fen::Sprite> m_spBack;

  private:
    virtual bool IsRunning(const DBTableHeroInfo& hero) const = 0;
    virtual bool IsOtherRunning(const DBTableHeroInfo& hero) const = 0;
    virtual std::int32_t RemainCount(const DBTableHeroInfo& hero) const = 0;
    virtual std::int32_t Length() const = 0;
    virtual void Start(std::int64_t i64HeroKind) const = 0;
    virtual void Finish(std::int64_t i64HeroKind) const = 0;
    bool PopUpClosing() const;

    Design m_design;
};

class UIHeroMilitaryInfo_Military_RelicExplore : public UIHeroMilitaryInfo_Military_ExploreBase {
  public:
    static constexpr glm::vec4 kFinishedColor{0.0f, 1.0f, 60.0f / 255.0f, 1.0f};

    UIHeroMilitaryInfo_Military_RelicExplore();

    void UpdateRelicExploreGage() { UpdateGage(); }
    void UpdateRelicExploreBtnColor() { UpdateBtnColor(); }
    void OnClickRelicExplore() { OnClick(); }
    void OnClickRelicExploreOk() { OnClickOk(); }

    std::string TypeName() const override { return "UIHeroMilitaryInfo_Military_RelicExplore"; }

    fen::Ref<fen::GameObject>& m_btnRelicExplore = m_btn;
    fen::Ref<fen::Sprite>& m_spRelicExploreGage = m_spGage;
    fen::Ref<fen::Sprite>& m_spRelicExploreBack = m_spBack;

  private:
    bool IsRunning(const DBTableHeroInfo& hero) const override;
    bool IsOtherRunning(const DBTableHeroInfo& hero) const override;
    std::int32_t RemainCount(const DBTableHeroInfo& hero) const override;
    std::int32_t Length() const override;
    void Start(std::int64_t i64HeroKind) const override;
    void Finish(std::int64_t i64HeroKind) const override;
};

class UIHeroMilitaryInfo_Military_PromotionExplore : public UIHeroMilitaryInfo_Military_ExploreBase {
  public:
    static constexpr glm::vec4 kFinishedColor{254.0f / 255.0f, 185.0f / 255.0f, 2.0f / 255.0f, 1.0f};

    UIHeroMilitaryInfo_Military_PromotionExplore();

    void UpdateExploreGage() { UpdateGage(); }
    void UpdateExploreBtnColor() { UpdateBtnColor(); }
    void OnClickExplore() { OnClick(); }
    void OnClickExploreOk() { OnClickOk(); }

    std::string TypeName() const override { return "UIHeroMilitaryInfo_Military_PromotionExplore"; }

    fen::Ref<fen::GameObject>& m_btnExplore = m_btn;
    fen::Ref<fen::Sprite>& m_spExploreGage = m_spGage;
    fen::Ref<fen::Sprite>& m_spExploreBack = m_spBack;

  private:
    bool IsRunning(const DBTableHeroInfo& hero) const override;
    bool IsOtherRunning(const DBTableHeroInfo& hero) const override;
    std::int32_t RemainCount(const DBTableHeroInfo& hero) const override;
    std::int32_t Length() const override;
    void Start(std::int64_t i64HeroKind) const override;
    void Finish(std::int64_t i64HeroKind) const override;
};

}  // namespace ui
