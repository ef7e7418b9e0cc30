#pragma once
// The HUD's hero column: eight cards, one per hero slot, built from the save, with one empty-slot card at the first
// free slot while the king may lead another hero; and the card itself, whose hero's level, hit points and
// explorations the column polls every frame, from what it kept while nothing they come from changed.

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

// What every card reads alike in a frame: the buff sums' inputs and the explorations' lengths.
struct HeroCardInputs {
    BuffRevision::Inputs buffs;
    std::int32_t relicTurn = 0;
    std::int32_t promotionTurn = 0;
    bool operator==(const HeroCardInputs&) const = default;
};

// Everything a card's poll shows comes from these and the frame's inputs: while they are as they were at the last
// poll that found the hero's table row, a poll has nothing to write.
struct HeroCardPolledFrom {
    std::int64_t kind = 0;
    std::int64_t hp = 0;
    std::int32_t level = 0;
    std::int32_t relicRemain = 0;
    std::int32_t promotionRemain = 0;
    bool hasRecord = false;
    bool relic = false;
    bool promotion = false;
    bool operator==(const HeroCardPolledFrom&) const = default;
    static HeroCardPolledFrom Of(const DBTableHeroInfo& hero, const BATTLE_DEFENDER_INFO* record);
};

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
    // A slot's card, whether the engine would update it now, the first hero row of the slot and its hero's kind as
    // of the save's hero row writes `saved` (hired, placed, levelled, reloaded: BuffRevision counts them) and what
    // the card's last kept poll showed: a frame that changes nothing reads only these, the rows and the records.
    struct PolledCard {
        UIMainHeroInfo* card = nullptr;
        bool polled = false;
        std::int32_t slot = -1;
        const DBTableHeroInfo* row = nullptr;
        std::int64_t kind = 0;
        std::uint64_t saved = ~std::uint64_t{0};
        std::optional<HeroCardPolledFrom> from;
        // Searches the slot's row again.
        void FindRow();
    };
    // What the cards were listed at: the engine's removal count and the cards' count of starts and shows.
    struct ListedAt {
        std::uint64_t removed = 0;
        std::uint64_t shown = 0;
        bool operator==(const ListedAt&) const = default;
    };

    bool PlaySlide(std::string_view clip);
    // The slots in order, their cards listed again once an object was removed or a card started, showed or hid,
    // their rows searched again once the save's hero rows were written. A row may still leave its slot without a
    // write the save counts: the caller reads the row and searches again then.
    std::array<PolledCard, kCardCount>& PolledCards(std::uint64_t saved);

    std::array<fen::Ref<UIMainHeroInfo>, kCardCount> m_cards;
    std::array<PolledCard, kCardCount> m_polled;
    std::optional<ListedAt> m_listedAt;
    // The inputs the kept polls were made with: they are kept while these are unchanged.
    std::optional<HeroCardInputs> m_polledInputs;
};

class UIMainHeroInfo : public fen::Component {
  private:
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

    // The hit points the label shows, so unchanged numbers are not written out again every frame.
    std::int64_t m_i64ShownHP = -1;
    std::int64_t m_i64ShownMaxHP = -1;
    std::optional<ShownData> m_shownData;
    std::optional<ShownExplore> m_shownExplore;
    bool m_bBound = false;
    bool m_bStarted = false;
    bool m_bShown = false;
    // Counts every card's start, enable and disable, so the column knows when to list its cards again.
    inline static std::uint64_t s_uShownChanges = 0;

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
    void OnEnable() override { SetShown(true); }
    void Start() override;
    void OnDisable() override { SetShown(false); }

  private:
    friend class UIMilitaryHeroRoot;
    void SetShown(bool shown);
    // Whether the engine would run the card's updates now: started, enabled and active.
    bool Polled() const { return m_bStarted && m_bShown; }
    // A frame's hit points and explorations of the hero row, with its commander's record (null while away); false
    // when the hero's table row is missing, so that the next frame polls again.
    bool Poll(const DBTableHeroInfo& hero, const BATTLE_DEFENDER_INFO* record, const HeroCardInputs& inputs);
    // After every update of the frame: the tutorial arrow beside the hero's finished relic exploration.
    void PollArrow(::TutorialArrowScreen& arrow, const DBTableHeroInfo& hero);
    const ShownData& HeroData(const DBTableHeroInfo& hero, const BuffRevision::Inputs& inputs);
};

}  // namespace ui
