/*
 * Fills the hero cards from the save's hero rows and keeps their hit points, exploration gauges
 * and the tutorial arrow up to date. RefreshHeroBtn decides which cards show and hands each placed
 * hero's row to its card, which writes portrait and level. From then on Update finds the rows and
 * commander records of the cards the engine would run, and calls a card's Poll only when something
 * it draws from has changed. The click handlers look the hero up by slot again instead of using
 * the polled rows, and the shop gets its slot through a process-wide value.
 */
#include "ui/hud/UIMilitaryHeroRoot.h"

#include "battle/ai/BATTLE_DEFENDER_INFO.h"
#include "battle/buffs/BuffManager.h"
#include "battle/waves/BattleUtilManager.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "shell/Explore/PromotionExploreManager.h"
#include "shell/Explore/RelicExploreManager.h"
#include "shell/Services/TutorialArrowScreen.h"
#include "shell/Services/UIManager.h"
#include "shell/Util/UtilManager.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"
#include "ui/hud/HudBind.h"
#include "ui/hud/HudMilitaries.h"
#include "ui/hud/HudPopUps.h"

namespace ui {

using hud::BindComponent;
using hud::BindObject;
using hud::SetActive;

namespace {

constexpr std::string_view kColumn = "UIMilitaryHeroRoot";
constexpr std::string_view kCard = "UIMainHeroInfo";

// The relic and promotion backs of an exploration that waits to be collected.
constexpr glm::vec4 kRelicDoneColor{0.0f, 1.0f, 60.0f / 255.0f, 1.0f};
constexpr glm::vec4 kPromotionDoneColor{254.0f / 255.0f, 185.0f / 255.0f, 2.0f / 255.0f, 1.0f};
constexpr glm::vec4 kWhite{1.0f};
// Where the tutorial arrow sits beside a relic gauge.
constexpr glm::vec3 kArrowOffset{110.0f, 0.0f, 0.0f};

void CloseArrow() {
    ::UIManager::Instance().Close(UI_POPUP::UI_ARROW, true);
}

// Only the state NONE counts as the lobby. The hero shop and the hero's info popup are held to it;
// selecting a commander and ending an exploration are not.
bool InLobby() {
    return BattleUtilManager::Instance().STAGE_STATE() == STAGE_STATE::NONE;
}

void LogMissingHeroData(const DBTableHeroInfo& hero) {
    fen::Log::Error("ERROR, RefreshHeroInfo hero Data is Null. Kind : " + std::to_string(hero.HERO_KIND) +
                    ", Level : " + std::to_string(hero.HERO_LEVEL));
}

// The share of a gauge to fill: 3 of 12 gives 0.25. A maximum of 0 gives an empty gauge instead of
// a division by zero.
float Ratio(double value, double max) {
    return max > 0.0 ? static_cast<float>(value / max) : 0.0f;
}

void SetFill(const fen::Ref<fen::Sprite>& sprite, float amount) {
    if (fen::Sprite* shown = sprite.Get()) {
        shown->SetFillAmount(amount);
    }
}

void SetColor(const fen::Ref<fen::Sprite>& sprite, glm::vec4 color) {
    if (fen::Sprite* shown = sprite.Get()) {
        shown->SetColor(color);
    }
}

// Null goes through: a card that was not found, or one without such a child, gives null.
fen::GameObject* ChildOf(fen::GameObject* card, const std::string& name) {
    if (card == nullptr) {
        return nullptr;
    }
    fen::Transform* found = card->GetTransform().Find(name);
    return found != nullptr ? &found->GetGameObject() : nullptr;
}

}  // namespace

// Column.

void UIMilitaryHeroRoot::Awake() {
    ::UIMilitaryHeroRoot::Awake();
    m_gUIStartPos = BindObject(GetTransform(), "BTN_START_POS", kColumn);
    if (fen::GameObject* start = m_gUIStartPos.Get()) {
        // The objects are named from 1 while slots count from 0: UIHeroInfo_1 is slot 0 and
        // UIHeroInfo_8 is slot 7. The index given to the card is what its click handlers and
        // PolledCards search the save with.
        for (int i = 0; i < kCardCount; ++i) {
            const std::string name = "UIHeroInfo_" + std::to_string(i + 1);
            m_gArrUIHeroInfo[static_cast<std::size_t>(i)] = BindObject(start->GetTransform(), name, kColumn);
            if (auto* card = BindComponent<UIMainHeroInfo>(start->GetTransform(), name, kColumn)) {
                card->SetUI_POS_IDX(i);
                m_cards[static_cast<std::size_t>(i)] = card;
            }
        }
    }
    RefreshHeroBtn();
}

void UIMilitaryHeroRoot::RefreshHeroBtn() {
    // Both halves of every card go dark first, so a slot whose hero left, or whose gap moved, does
    // not keep its old half showing.
    for (const fen::Ref<fen::GameObject>& card : m_gArrUIHeroInfo) {
        SetActive(card.Get(), false);
        SetActive(ChildOf(card.Get(), m_strHeroExist), false);
        SetActive(ChildOf(card.Get(), m_strHeroNotExist), false);
    }
    const LocalDBHeroManager& heroes = LocalDBHeroManager::Instance();
    int firstGap = -1;
    for (int i = 0; i < kCardCount; ++i) {
        const DBTableHeroInfo* hero = heroes.GetHeroInfoByUIPosIdx(i);
        if (hero == nullptr) {
            if (firstGap < 0) {
                firstGap = i;
            }
            continue;
        }
        fen::GameObject* card = m_gArrUIHeroInfo[static_cast<std::size_t>(i)].Get();
        SetActive(card, true);
        SetActive(ChildOf(card, m_strHeroExist), true);
        if (UIMainHeroInfo* info = card != nullptr ? card->GetComponent<UIMainHeroInfo>() : nullptr) {
            info->RefreshHeroInfo(hero);
        }
    }
    // With heroes in slots 0, 1 and 3 and a limit of 4, the first gap is 2 and card 2 offers a
    // hire. With slots 0 to 2 taken and a limit of 3, the gap is 3 and no card does.
    if (firstGap >= 0 && firstGap < UtilManager::Instance().GetTotalKingHeroCount()) {
        fen::GameObject* card = m_gArrUIHeroInfo[static_cast<std::size_t>(firstGap)].Get();
        SetActive(card, true);
        SetActive(ChildOf(card, m_strHeroNotExist), true);
    }
}

// A slot without a hero gets a null row and kind 0; Update and LateUpdate then pass over its card.
void UIMilitaryHeroRoot::PolledCard::FindRow() {
    row = LocalDBHeroManager::Instance().GetHeroInfoByUIPosIdx(slot);
    kind = row != nullptr ? row->HERO_KIND : 0;
}

std::array<UIMilitaryHeroRoot::PolledCard, UIMilitaryHeroRoot::kCardCount>& UIMilitaryHeroRoot::PolledCards(
    std::uint64_t saved) {
    if (const ListedAt now{fen::Object::RemovedCount(), UIMainHeroInfo::s_uShownChanges}; m_listedAt != now) {
        // The raw pointers are good while no object was removed since they were taken.
        m_listedAt = now;
        for (std::size_t i = 0; i < m_cards.size(); ++i) {
            UIMainHeroInfo* card = m_cards[i].Get();
            PolledCard& p = m_polled[i];
            // Another card object in the slot has drawn nothing yet: clearing the entry drops the
            // last kept poll, so that the new card is polled in full.
            if (card != p.card) {
                p = PolledCard{};
                p.card = card;
            }
            p.polled = card != nullptr && card->Polled();
            if (p.polled && p.slot != card->m_iUIPosIdx) {
                p.slot = card->m_iUIPosIdx;
                // The complement can never equal the count it is made from, so the loop below is
                // sure to search the row for the new slot.
                p.saved = ~saved;
            }
        }
    }
    // A hidden card keeps its old count, so writes made meanwhile cost it one search when it is
    // polled again. Until then its row may be out of date: test polled before reading it.
    for (PolledCard& p : m_polled) {
        if (p.polled && p.saved != saved) {
            p.saved = saved;
            p.FindRow();
        }
    }
    return m_polled;
}

void UIMilitaryHeroRoot::Update() {
    // What the buff sums and the explorations read is the same for every card: their writes to their widgets
    // change none of it.
    const DefineManager& define = DefineManager::Instance();
    const HeroCardInputs inputs{BuffRevision::Current(), define.RELIC_EXPLORE_TURN, define.PROMOTION_EXPLORE_TURN};
    std::array<PolledCard, kCardCount>& polled = PolledCards(inputs.buffs.saved);
    // These inputs can change a maximum or a gauge while the hero's own row stays as it was, so
    // every kept poll is dropped. The optional starts empty, so the first frame passes here too.
    if (m_polledInputs != inputs) {
        m_polledInputs = inputs;
        for (PolledCard& p : polled) {
            p.from.reset();
        }
    }
    // One pass for the cards instead of a call each. The rows and the commanders' records lie all over memory: all
    // are asked for before any is read, so that the waits for them overlap.
    std::array<PolledCard*, kCardCount> shown{};
    std::array<std::int64_t, kCardCount> kinds{};
    std::size_t count = 0;
    for (PolledCard& p : polled) {
        // The cards to draw are packed without gaps: slots 0, 2 and 5 become entries 0, 1 and 2.
        // Entry i of shown, kinds and records must stay the same card's.
        if (p.polled && p.row != nullptr) {
            __builtin_prefetch(p.row);
            shown[count] = &p;
            kinds[count++] = p.kind;
        }
    }
    std::array<const BATTLE_DEFENDER_INFO*, kCardCount> records{};
    HudMilitaries& militaries = HudMilitaries::Instance();
    militaries.CommanderRecords(std::span(kinds.data(), count), std::span(records.data(), count));
    for (std::size_t i = 0; i < count; ++i) {
        __builtin_prefetch(records[i]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        PolledCard& p = *shown[i];
        // The slot in the row itself is checked every frame, since a hero can leave it without
        // raising the save's count. After a new search the record fetched above belongs to the
        // former hero, so it is fetched again for the new kind.
        if (p.row->HERO_UI_POS_IDX != p.slot) {
            p.FindRow();
            if (p.row == nullptr) {
                continue;
            }
            records[i] = militaries.CommanderRecord(p.kind);
        }
        // The kind is part of the comparison, so another hero in the slot is drawn even if all the
        // other numbers match.
        const HeroCardPolledFrom from = HeroCardPolledFrom::Of(*p.row, records[i]);
        if (p.from == from) {
            continue;
        }
        // A hero without its table row is logged at every poll: such a poll is not kept.
        p.from.reset();
        if (p.card->Poll(*p.row, records[i], inputs)) {
            p.from = from;
        }
    }
}

void UIMilitaryHeroRoot::LateUpdate() {
    // Only the tutorial's arrow is placed here: without it the cards' rows need not be read.
    auto* arrow = dynamic_cast<::UIArrow*>(::UIManager::Instance().Get(UI_POPUP::UI_ARROW));
    if (arrow == nullptr) {
        return;
    }
    // A hero may have moved since Update, so the save's count and each row's own slot are checked
    // again before the row is used.
    for (PolledCard& p : PolledCards(BuffRevision::Count())) {
        if (p.polled && p.row != nullptr && p.row->HERO_UI_POS_IDX != p.slot) {
            p.FindRow();
        }
        if (p.polled && p.row != nullptr) {
            p.card->PollArrow(*arrow, *p.row);
        }
    }
}

bool UIMilitaryHeroRoot::PlaySlide(std::string_view clip) {
    fen::ClipPlayer* player = GetComponent<fen::ClipPlayer>();
    // A slide asked for while a clip still plays is refused, not queued: the caller gets false and
    // has to ask again.
    if (player == nullptr || player->IsPlaying()) {
        return false;
    }
    return player->Play(clip);
}

// Card.

void UIMainHeroInfo::Bind() {
    if (m_bBound) {
        return;
    }
    // Set before the lookups, so that no later call binds the buttons twice; a widget missing now
    // is not searched for again either.
    m_bBound = true;
    fen::Transform& card = GetTransform();
    m_spHeroPortrait = BindComponent<fen::Sprite>(card, "EXIST/SPPortrait", kCard);
    m_btnNotExsitHeroShop = BindObject(card, "NOT_EXIST/BtnHeroShop", kCard);
    m_btnExistHeroPortrait = BindObject(card, "EXIST/BtnHeroMilitary", kCard);
    m_btnExistHeroMilitaryBtn = BindObject(card, "EXIST/HERO_INFO/BTN_INFO/BtnHeroInfo", kCard);
    m_lbLevel = BindComponent<fen::Label>(card, "EXIST/HERO_INFO/LEVEL/LBValue", kCard);
    m_lbHP = BindComponent<fen::Label>(card, "EXIST/HERO_INFO/HP/LBHp", kCard);
    m_spHPSlider = BindComponent<fen::Sprite>(card, "EXIST/HERO_INFO/HP/Slider", kCard);
    m_gRelicExploreInfoRoot = BindObject(card, "EXIST/RELIC", kCard);
    // The gauge's root is its own button, so it can be clicked while the exploration still runs.
    // OnClickRelicExploreEnd turns such clicks away.
    m_btnRelicExploreEnd = m_gRelicExploreInfoRoot;
    m_gPromotionExploreInfoRoot = BindObject(card, "EXIST/PROMOTION", kCard);
    m_btnPromotionExploreEnd = m_gPromotionExploreInfoRoot;
    if (fen::GameObject* relic = m_gRelicExploreInfoRoot.Get()) {
        m_spRelicExlore_Back = BindComponent<fen::Sprite>(relic->GetTransform(), "SPBack", kCard);
        m_spRelicExlore_Gage = BindComponent<fen::Sprite>(relic->GetTransform(), "SPFront", kCard);
    }
    if (fen::GameObject* promotion = m_gPromotionExploreInfoRoot.Get()) {
        m_spPromotionExlore_Back = BindComponent<fen::Sprite>(promotion->GetTransform(), "SPBack", kCard);
        m_spPromotionExlore_Gage = BindComponent<fen::Sprite>(promotion->GetTransform(), "SPFront", kCard);
    }
    m_gCOMPLETE_EFFECT_ROOT = BindObject(card, "EXIST/COMPLETE_EFFECT", kCard);
    SetActive(m_gCOMPLETE_EFFECT_ROOT.Get(), false);

    BindClick(m_btnNotExsitHeroShop.Get(), [this] { OnClickHeroShop(); });
    BindClick(m_btnExistHeroPortrait.Get(), [this] { OnClickHeroMilitary(); });
    BindClick(m_btnExistHeroMilitaryBtn.Get(), [this] { OnClickHeroInfo(); });
    BindClick(m_btnRelicExploreEnd.Get(), [this] { OnClickRelicExploreEnd(); });
    BindClick(m_btnPromotionExploreEnd.Get(), [this] { OnClickPromotionExploreEnd(); });
}

// Poll writes neither the portrait nor the level, so a hero who levels up shows it only after
// another call of this.
void UIMainHeroInfo::RefreshHeroInfo(const DBTableHeroInfo* heroInfo) {
    Bind();
    if (heroInfo == nullptr) {
        return;
    }
    const TableHeroData* data = TableHeroManager::Instance().GetHeroData(heroInfo->HERO_KIND, heroInfo->HERO_LEVEL);
    if (data == nullptr) {
        LogMissingHeroData(*heroInfo);
        return;
    }
    if (fen::Sprite* portrait = m_spHeroPortrait.Get()) {
        portrait->SetSpriteName(data->strUIPortrait.str());
    }
    if (fen::Label* level = m_lbLevel.Get()) {
        level->SetText(std::to_string(data->i32Level));
    }
}

// Polled needs both a start and an enable. Each raises the count, since the column would otherwise
// go on with the list it made before the card was ready.
void UIMainHeroInfo::Start() {
    m_bStarted = true;
    ++s_uShownChanges;
}

void UIMainHeroInfo::SetShown(bool shown) {
    m_bShown = shown;
    ++s_uShownChanges;
}

// Without a record the hit points are 0, as they are for a commander who has none left. hasRecord
// tells the two apart, since Poll shows 500/500 for the first and 0/500 for the second. Values go
// to members by position, so their order must follow the struct.
HeroCardPolledFrom HeroCardPolledFrom::Of(const DBTableHeroInfo& hero, const BATTLE_DEFENDER_INFO* record) {
    return HeroCardPolledFrom{hero.HERO_KIND,
                              record != nullptr ? record->i64HP : 0,
                              hero.HERO_LEVEL,
                              hero.RELIC_EXPLORE_REMAIN_COUNT,
                              hero.PROMOTION_EXPLORE_REMAIN_COUNT,
                              record != nullptr,
                              hero.IS_RELIC_EXPLORE,
                              hero.IS_PROMOTION_EXPLORE};
}

// The reference points into m_shownData and is good until the next call. A missing table row is
// kept as well, as null data: it is not looked up again until the kind, the level or the inputs
// change.
const UIMainHeroInfo::ShownData& UIMainHeroInfo::HeroData(const DBTableHeroInfo& hero,
                                                          const BuffRevision::Inputs& inputs) {
    // The maximum is the buff sums' answer for the table row: the same while their inputs are.
    if (!m_shownData || m_shownData->kind != hero.HERO_KIND || m_shownData->level != hero.HERO_LEVEL ||
        !(m_shownData->inputs == inputs)) {
        ShownData next{hero.HERO_KIND, hero.HERO_LEVEL, inputs,
                       TableHeroManager::Instance().GetHeroData(hero.HERO_KIND, hero.HERO_LEVEL), 0};
        if (const TableHeroData* data = next.data) {
            // The king's buffs are summed under a type of their own. The king's kind is one of the
            // inputs, so a change of king also ends the kept maximum.
            const HERO_TYPE type = data->i64Kind == inputs.kingKind ? HERO_TYPE::KING : HERO_TYPE::HERO;
            next.maxHP = BuffManager::Instance().GetHPValueByBuff(data->i64HP, DEFENDER_TYPE::HERO, type,
                                                                  data->sortType, data->i64Kind);
        }
        m_shownData = next;
    }
    return *m_shownData;
}

// The two halves do not depend on each other: without a table row the hit points stay as they are
// and the result is false, but the explorations are still drawn.
bool UIMainHeroInfo::Poll(const DBTableHeroInfo& hero, const BATTLE_DEFENDER_INFO* record,
                          const HeroCardInputs& inputs) {
    bool kept = false;
    // Hit points: the buffed maximum, and the commander's own record while its character stands on the field.
    if (const ShownData& shown = HeroData(hero, inputs.buffs); shown.data != nullptr) {
        kept = true;
        const std::int64_t max = shown.maxHP;
        // A hero away from the field shows as unhurt: with a maximum of 500 and no record the
        // label reads 500/500. A record at 125 gives 125/500 and a fill of 0.25.
        const std::int64_t current = record != nullptr ? record->i64HP : max;
        // Only this card writes its hit point widgets: unchanged numbers leave them as they are.
        if (current != m_i64ShownHP || max != m_i64ShownMaxHP) {
            m_i64ShownHP = current;
            m_i64ShownMaxHP = max;
            if (fen::Label* hp = m_lbHP.Get()) {
                hp->SetText(std::to_string(current) + "/" + std::to_string(max));
            }
            SetFill(m_spHPSlider, Ratio(static_cast<double>(current), static_cast<double>(max)));
        }
    } else {
        LogMissingHeroData(hero);
    }

    // The two lengths belong to the comparison because the gauges divide by them: a new length
    // moves the fill though the remaining count is the same.
    const ShownExplore explore{hero.IS_RELIC_EXPLORE,     hero.RELIC_EXPLORE_REMAIN_COUNT,
                               hero.IS_PROMOTION_EXPLORE, hero.PROMOTION_EXPLORE_REMAIN_COUNT,
                               inputs.relicTurn,          inputs.promotionTurn};
    // Nor does anything else write the explorations' widgets: they are set again only when what they show changes.
    if (m_shownExplore == explore) {
        return kept;
    }
    m_shownExplore = explore;
    const bool bRelic = explore.relic;
    const bool bPromotion = explore.promotion;
    // Done means still flagged as exploring with nothing remaining. The gauge shows what remains,
    // so it runs down: 3 left of 12 fills 0.25, and 0 left is an empty gauge over the coloured
    // back.
    const bool bRelicDone = bRelic && explore.relicRemain == 0;
    const bool bPromotionDone = bPromotion && explore.promotionRemain == 0;
    SetActive(m_gRelicExploreInfoRoot.Get(), bRelic);
    SetFill(m_spRelicExlore_Gage, bRelic ? Ratio(explore.relicRemain, explore.relicTurn) : 0.0f);
    SetColor(m_spRelicExlore_Back, bRelicDone ? kRelicDoneColor : kWhite);
    SetActive(m_gPromotionExploreInfoRoot.Get(), bPromotion);
    SetFill(m_spPromotionExlore_Gage, bPromotion ? Ratio(explore.promotionRemain, explore.promotionTurn) : 0.0f);
    SetColor(m_spPromotionExlore_Back, bPromotionDone ? kPromotionDoneColor : kWhite);
    // Both explorations share one effect, so it goes out only when neither waits to be collected.
    SetActive(m_gCOMPLETE_EFFECT_ROOT.Get(), bRelicDone || bPromotionDone);
    return kept;
}

void UIMainHeroInfo::PollArrow(::TutorialArrowScreen& arrow, const DBTableHeroInfo& hero) {
    if (!hero.IS_RELIC_EXPLORE || hero.RELIC_EXPLORE_REMAIN_COUNT > 0) {
        return;
    }
    fen::GameObject* relicButton = m_btnRelicExploreEnd.Get();
    if (relicButton == nullptr) {
        return;
    }
    const PlayerLocalInfoManager& played = PlayerLocalInfoManager::Instance();
    // The arrow follows the button only once tutorial 40 has been played and until 42 has;
    // otherwise it is left where it is.
    if (played.IsScenarioTutorialPlayed(40) && !played.IsScenarioTutorialPlayed(42)) {
        arrow.UpdatePos(relicButton->GetTransform().Position(), kArrowOffset);
    }
}

void UIMainHeroInfo::OnClickHeroShop() {
    if (!InLobby()) {
        return;
    }
    CloseArrow();
    // Stored before the shop opens, so the slot is in place for anything that reads it during Open
    // or Show.
    UIShop_Hero::SetSELECTED_HERO_UI_POS_IDX(m_iUIPosIdx);
    if (auto* shop = dynamic_cast<ShopTabShow*>(::UIManager::Instance().Open(UI_POPUP::UI_SHOP, true))) {
        shop->Show(UI_SHOP_TAP::TAP_HERO);
    }
}

void UIMainHeroInfo::OnClickHeroMilitary() {
    CloseArrow();
    HudMilitaries& militaries = HudMilitaries::Instance();
    // Without a commander object for the slot the click does no more than close the arrow.
    if (fen::GameObject* commander = militaries.CommanderObjectByUIPos(m_iUIPosIdx)) {
        militaries.Select(*commander);
    }
}

void UIMainHeroInfo::OnClickHeroInfo() {
    const DBTableHeroInfo* hero = LocalDBHeroManager::Instance().GetHeroInfoByUIPosIdx(m_iUIPosIdx);
    if (!InLobby() || hero == nullptr) {
        return;
    }
    // Copied out first, so the row pointer is not needed once the popup has opened.
    const std::int64_t kind = hero->HERO_KIND;
    if (auto* info =
            dynamic_cast<HeroMilitaryInfoInit*>(::UIManager::Instance().Open(UI_POPUP::UI_HERO_MILITARY_INFO, true))) {
        info->Init(kind);
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    CloseArrow();
}

void UIMainHeroInfo::OnClickRelicExploreEnd() {
    fen::Log::Information("OnClickRelicExploreEnd");
    const DBTableHeroInfo* hero = LocalDBHeroManager::Instance().GetHeroInfoByUIPosIdx(m_iUIPosIdx);
    // The row is read anew at the click, so what the gauge showed last does not count: the flag
    // must still be set and nothing may remain.
    if (hero == nullptr || !hero->IS_RELIC_EXPLORE || hero->RELIC_EXPLORE_REMAIN_COUNT > 0) {
        return;
    }
    const std::int64_t kind = hero->HERO_KIND;
    CloseArrow();
    RelicExploreManager::Instance().OnEndRelicExplore(kind);
}

void UIMainHeroInfo::OnClickPromotionExploreEnd() {
    const DBTableHeroInfo* hero = LocalDBHeroManager::Instance().GetHeroInfoByUIPosIdx(m_iUIPosIdx);
    if (hero == nullptr || !hero->IS_PROMOTION_EXPLORE || hero->PROMOTION_EXPLORE_REMAIN_COUNT > 0) {
        return;
    }
    PromotionExploreManager::Instance().OnEndExplore(hero->HERO_KIND);
}

// The shop's hero tab's slot.

namespace {

// The value is made on first use and never freed, so the pointer held by the registered reset
// stays good. The reset puts back -1, the value it starts with.
std::int32_t& SelectedHeroSlot() {
    static auto* slot = [] {
        auto* value = new std::int32_t(-1);
        fen::ProcessState::RegisterReset("UIShop_Hero.SELECTED_HERO_UI_POS_IDX", [value] { *value = -1; });
        return value;
    }();
    return *slot;
}

}  // namespace

std::int32_t UIShop_Hero::SELECTED_HERO_UI_POS_IDX() {
    return SelectedHeroSlot();
}

void UIShop_Hero::SetSELECTED_HERO_UI_POS_IDX(std::int32_t value) {
    SelectedHeroSlot() = value;
}

}  // namespace ui
