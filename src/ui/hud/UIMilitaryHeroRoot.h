#pragma once
// The HUD's hero column: eight cards, one per hero slot, built from the save, with one empty-slot card at the first
// free slot while the king may lead another hero; and the card itself, whose hero's level, hit points and
// explorations the column polls every frame, from what the card kept while nothing they come from changed.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "gamedata/savedb/BuffRevision.h"
#include "platform/core/Ref.h"
#include "shell/Services/UIHud.h"

namespace fen {
class GameObject;
class Label;
class Sprite;
}  // namespace fen
class BATTLE_DEFENDER_INFO;
class TutorialArrowScreen;
struct DBTableHeroInfo;
struct TableHeroData;

namespace ui {

class UIMainHeroInfo;

class UIMilitaryHeroRoot : public ::HudHeroColumn {
  public:
    static constexpr int kCardCount = 8;

    std::string m_strHeroNotExist = "NOT_EXIST";
    std::string m_strHeroExist = "EXIST";
    std::array<fen::Ref<fen::GameObject>, kCardCount> m_gArrUIHeroInfo;
    fen::Ref<fen::GameObject> m_gUIStartPos;

    // Hides every card, shows each placed hero's, then the empty-slot card at the first gap while it is below the
    // number of heroes the king may lead.
    void RefreshHeroBtn() override;
    bool ShowHeroSlot() override { return PlaySlide("UIHeroSlotShow"); }
    bool HideHeroSlot() override { return PlaySlide("UIHeroSlotHide"); }

  protected:
    void Awake() override;
    // The cards' own Update and LateUpdate, in slot order, for each card the engine would update.
    void Update() override;
    void LateUpdate() override;

  private:
    bool PlaySlide(std::string_view clip);
    // The bound cards; the raw pointers are good while no object was removed since they were taken.
    std::array<UIMainHeroInfo*, kCardCount> BoundCards();

    std::array<fen::Ref<UIMainHeroInfo>, kCardCount> m_cards;
    std::array<UIMainHeroInfo*, kCardCount> m_cardsSeen{};
    std::uint64_t m_cardsSeenAt = ~std::uint64_t{0};
};

class UIMainHeroInfo : public fen::Component {
  private:
    // What the column's polls read every frame comes first, beside the component's own fields, so that a card asks
    // for as few cache lines as it can.
    struct KeptRow {
        std::uint64_t saved = 0;
        std::int32_t slot = -1;
        const DBTableHeroInfo* row = nullptr;
    };
    // The table row of the hero's kind and level and its buffed maximum hit points, worked out again only when the
    // kind or the level or the buff sums' inputs change.
    struct ShownData {
        std::int64_t kind = 0;
        std::int32_t level = 0;
        BuffRevision::Inputs inputs;
        const TableHeroData* data = nullptr;
        std::int64_t maxHP = 0;
    };
    // The hero's explorations as the card last showed them.
    struct ShownExplore {
        bool relic = false;
        std::int32_t relicRemain = 0;
        bool promotion = false;
        std::int32_t promotionRemain = 0;
        std::int32_t relicTurn = 0;
        std::int32_t promotionTurn = 0;
        bool operator==(const ShownExplore&) const = default;
    };

  public:
    // What every card reads alike in a frame: the buff sums' inputs and the explorations' lengths.
    struct FrameInputs {
        BuffRevision::Inputs buffs;
        std::int32_t relicTurn = 0;
        std::int32_t promotionTurn = 0;
        bool operator==(const FrameInputs&) const = default;
    };

  private:
    // Everything a poll shows comes from these: while they are as they were at the last poll that found the hero's
    // table row, a poll has nothing to write.
    struct PolledFrom {
        std::int64_t kind = 0;
        std::int32_t level = 0;
        bool hasRecord = false;
        std::int64_t hp = 0;
        bool relic = false;
        std::int32_t relicRemain = 0;
        bool promotion = false;
        std::int32_t promotionRemain = 0;
        FrameInputs inputs;
        bool operator==(const PolledFrom&) const = default;
    };
    std::optional<PolledFrom> m_polledFrom;
    std::optional<KeptRow> m_heroRow;
    // The hit points the label shows, so unchanged numbers are not written out again every frame.
    std::int64_t m_i64ShownHP = -1;
    std::int64_t m_i64ShownMaxHP = -1;
    std::optional<ShownData> m_shownData;
    std::optional<ShownExplore> m_shownExplore;
    bool m_bBound = false;
    bool m_bStarted = false;

  public:
    std::int32_t m_iUIPosIdx = -1;
    fen::Ref<fen::Sprite> m_spHeroPortrait;
    fen::Ref<fen::GameObject> m_btnNotExsitHeroShop;
    fen::Ref<fen::GameObject> m_btnExistHeroPortrait;
    fen::Ref<fen::GameObject> m_btnExistHeroMilitaryBtn;
    fen::Ref<fen::Label> m_lbLevel;
    fen::Ref<fen::Label> m_lbHP;
    fen::Ref<fen::Sprite> m_spHPSlider;
    fen::Ref<fen::GameObject> m_gRelicExploreInfoRoot;
    fen::Ref<fen::GameObject> m_btnRelicExploreEnd;
    fen::Ref<fen::Sprite> m_spRelicExlore_Back;
    fen::Ref<fen::Sprite> m_spRelicExlore_Gage;
    fen::Ref<fen::GameObject> m_gPromotionExploreInfoRoot;
    fen::Ref<fen::GameObject> m_btnPromotionExploreEnd;
    fen::Ref<fen::Sprite> m_spPromotionExlore_Back;
    fen::Ref<fen::Sprite> m_spPromotionExlore_Gage;
    fen::Ref<fen::GameObject> m_gCOMPLETE_EFFECT_ROOT;

    std::int32_t UI_POS_IDX() const { return m_iUIPosIdx; }
    void SetUI_POS_IDX(std::int32_t value) { m_iUIPosIdx = value; }
    // The portrait and level of the hero's table row; nothing without a row, an error line without a table row.
    void RefreshHeroInfo(const DBTableHeroInfo* heroInfo);

    void OnClickHeroShop();
    void OnClickHeroMilitary();
    void OnClickHeroInfo();
    void OnClickRelicExploreEnd();
    void OnClickPromotionExploreEnd();

    // Finds the widgets and binds the buttons, once; the column may use a card before the card woke.
    void Bind();
    std::string TypeName() const override { return "UIMainHeroInfo"; }

  protected:
    void Awake() override { Bind(); }
    void Start() override { m_bStarted = true; }

  private:
    friend class UIMilitaryHeroRoot;
    // Whether the engine would run the card's updates now: started, enabled and active.
    bool Polled() const { return m_bStarted && IsActiveAndEnabled(); }
    // A frame's hit points and explorations of the hero row, with its commander's record (null while away).
    void Poll(const DBTableHeroInfo& hero, const BATTLE_DEFENDER_INFO* record, const FrameInputs& inputs);
    // After every update of the frame: the tutorial arrow beside a finished relic exploration.
    void PollArrow(::TutorialArrowScreen& arrow);
    // The first hero row of the card's slot, searched again only once the save's hero rows were written (hired,
    // placed, levelled, reloaded: BuffRevision counts those writes, `saved` is its count now), the card's slot
    // changed or the kept row left it.
    const DBTableHeroInfo* HeroRow(std::uint64_t saved);
    const ShownData& HeroData(const DBTableHeroInfo& hero, const BuffRevision::Inputs& inputs);
};

}  // namespace ui
