/*
 * Runs the stage HUD by polling: the widgets are bound once on waking, and each frame then
 * compares the save, the battle state and the game speed with what was last shown, formatting a
 * number or switching a button group only when it differs. The remembered values start empty, and
 * an empty optional differs from any value, so the first frame writes everything it has data for.
 * Clicks open popups or change state that the next frame displays, such as the game speed or the
 * side of the hero column. Raw widget pointers are reused between frames only until the engine
 * removes an object.
 */
#include "ui/hud/UIMainRoot.h"

#include <cmath>

#include "battle/ai/BATTLE_DEFENDER_INFO.h"
#include "battle/waves/BattleUtilManager.h"
#include "battle/waves/StageSpawnManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/BuffRevision.h"
#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBHonorInfo.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/tables/TextTableManager.h"
#include "platform/core/GameObject.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/runtime/Format.h"
#include "platform/services/GameServices.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "platform/widgets/Tween.h"
#include "shell/Scenario/ScenarioManager.h"
#include "shell/Services/MessageBoxScreen.h"
#include "shell/Services/UIManager.h"
#include "shell/Util/UtilManager.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"
#include "ui/core/UIManager.h"
#include "ui/hud/HudBind.h"
#include "ui/hud/HudMilitaries.h"
#include "ui/hud/HudPopUps.h"
#include "ui/hud/UIMilitaryHeroRoot.h"

namespace ui {

using hud::BindComponent;
using hud::BindObject;
using hud::SetActive;

namespace {

constexpr std::string_view kRoot = "UIMainRoot";
constexpr std::string_view kKingCard = "UIMainKingInfo";

std::string Text(int index) {
    return TextTableManager::Instance().GetTextByIndex(index).str();
}

void SetText(const fen::Ref<fen::Label>& label, const std::string& text) {
    if (fen::Label* shown = label.Get()) {
        shown->SetText(text);
    }
}

void SetCaption(fen::GameObject* button, std::string_view path, int textIndex) {
    if (button != nullptr) {
        if (auto* label = BindComponent<fen::Label>(button->GetTransform(), path, kRoot)) {
            label->SetText(Text(textIndex));
        }
    }
}

// A missing button gives a missing label, so Awake can bind a label right after its button without
// checking.
fen::Label* LabelBelow(fen::GameObject* button, std::string_view path) {
    return button != nullptr ? BindComponent<fen::Label>(button->GetTransform(), path, kRoot) : nullptr;
}

// Asks for the first cache line of each object (null ones too: a prefetch does not fault).
template <class... T>
void Prefetch(const T*... objects) {
    (__builtin_prefetch(objects), ...);
}

void CloseArrow() {
    ::UIManager::Instance().Close(UI_POPUP::UI_ARROW, true);
}

bool InLobby() {
    return BattleUtilManager::Instance().STAGE_STATE() == STAGE_STATE::NONE;
}

// Opens the popup of the kind and hands it to call when it is of the class C.
template <class C, class Call>
void OpenThen(UI_POPUP kind, Call&& call) {
    if (auto* popUp = dynamic_cast<C*>(::UIManager::Instance().Open(kind, true))) {
        call(*popUp);
    }
}

}  // namespace

std::string FormatRemainAdvertise(double dSeconds) {
    // The components of a time span: whole seconds and minutes, each within the next unit.
    const auto total = static_cast<std::int64_t>(std::trunc(dSeconds));
    // 299.7 seconds is cut to 299: 299 / 60 = 4 and 299 % 60 = 59, so "04:59". Hours are dropped
    // by the minutes' own % 60: 3725 seconds show "02:05", not "62:05".
    return fen::Format("{0:00}:{1:00}", (total / 60) % 60, total % 60);
}

std::string FormatBattleSpeed(float fSpeed) {
    return "x" + fen::FormatValue(fSpeed);
}

void RegisterHudComponents() {
    using fen::ComponentRegistry;
    ComponentRegistry::Register<UIMainRoot>("UIMainRoot");
    ComponentRegistry::Register<UIMainKingInfo>("UIMainKingInfo");
    ComponentRegistry::Register<UIMainSolInfo>("UIMainSolInfo");
    ComponentRegistry::Register<UIMilitaryHeroRoot>("UIMilitaryHeroRoot");
    ComponentRegistry::Register<UIMainHeroInfo>("UIMainHeroInfo");
}

// HUD root.

void UIMainRoot::Awake() {
    ::UIMainRoot::Awake();
    fen::Transform& root = GetTransform();
    m_btnHonor = BindObject(root, "TOP_RIGHT/BtnHonor", kRoot);
    m_lbHonor = LabelBelow(m_btnHonor.Get(), "LBValue");
    m_btnGoldShop = BindObject(root, "TOP_RIGHT/BtnGoldShop", kRoot);
    m_lbGold = LabelBelow(m_btnGoldShop.Get(), "LBValue");
    m_btnGemShop = BindObject(root, "TOP_RIGHT/BtnGemShop", kRoot);
    m_lbGem = LabelBelow(m_btnGemShop.Get(), "LBValue");
    m_btnReincarnation = BindObject(root, "TOP_RIGHT/BtnReincarnation", kRoot);
    m_btnSetting = BindObject(root, "TOP_RIGHT/BtnSetting", kRoot);
    m_btnShop = BindObject(root, "TOP_RIGHT/BtnShop", kRoot);
    m_btnMap = BindObject(root, "TOP_RIGHT/BtnMap", kRoot);
    m_btnTutorial = BindObject(root, "TOP_RIGHT/BtnTutorial", kRoot);
    m_btnTreasrueStorage = BindObject(root, "TOP_RIGHT/BtnTreasure", kRoot);
    m_btnRank = BindObject(root, "TOP_RIGHT/BtnRank", kRoot);
    m_btnAdvertise = BindObject(root, "TOP_RIGHT/BtnAdvertise", kRoot);
    m_lbRemainAdvertise = LabelBelow(m_btnAdvertise.Get(), "Background/LBValue");
    m_twScaleAdvertise = m_btnAdvertise ? m_btnAdvertise->GetComponent<fen::TweenScale>() : nullptr;
    m_advertiseWidget = m_btnAdvertise ? m_btnAdvertise->GetComponent<fen::Button>() : nullptr;
    m_btnWave = BindObject(root, "TOP_RIGHT/BtnWave", kRoot);
    m_lbCurrentWave = BindComponent<fen::Label>(root, "TOP/LBWave", kRoot);
    m_btnKingPortrait = BindObject(root, "TOP_LEFT/KING_INFO/PORTRAIT/BtnPortrait", kRoot);
    m_btnBattleSpeed = BindObject(root, "TOP_RIGHT/BtnTimer", kRoot);
    m_lbBattleSpeed = LabelBelow(m_btnBattleSpeed.Get(), "Background/LBValue");
    m_btnBattleRetreat = BindObject(root, "TOP_RIGHT/BtnRetreat", kRoot);
    m_btnHero_Show = BindObject(root, "TOP_LEFT/BtnHeroShow", kRoot);
    m_btnHero_Hide = BindObject(root, "TOP_LEFT/BtnHeroHide", kRoot);

    SetCaption(m_btnReincarnation.Get(), "Background/LBValue", 3004);
    SetCaption(m_btnSetting.Get(), "Background/LBValue", 3005);
    SetCaption(m_btnShop.Get(), "Background/LBValue", 3007);
    SetCaption(m_btnMap.Get(), "Background/LBValue", 3006);
    SetCaption(m_btnTutorial.Get(), "Background/LBValue", 3003);
    SetCaption(m_btnTreasrueStorage.Get(), "Background/LBValue", 3008);
    SetCaption(m_btnRank.Get(), "Background/LBValue", 3009);
    SetCaption(m_btnWave.Get(), "Background/Label", 29);
    SetCaption(m_btnBattleRetreat.Get(), "Background/LBValue", 2004);
    // Empties the label until UpdateStageWidgets writes the stage number on the first frame.
    SetText(m_lbCurrentWave, "");

    // The handlers keep a bare this. They are bound to objects found below this HUD's own
    // transform, which is what ties their lifetime to it.
    BindClick(m_btnHonor.Get(), [this] { OnClickHonor(); });
    BindClick(m_btnGoldShop.Get(), [this] { OnClickGoldShop(); });
    BindClick(m_btnGemShop.Get(), [this] { OnClickGemShop(); });
    BindClick(m_btnShop.Get(), [this] { OnClickShop(); });
    BindClick(m_btnReincarnation.Get(), [this] { OnClickReincarnation(); });
    BindClick(m_btnSetting.Get(), [this] { OnClickSetting(); });
    BindClick(m_btnMap.Get(), [this] { OnClickMap(); });
    BindClick(m_btnTreasrueStorage.Get(), [this] { OnClickTreasure(); });
    BindClick(m_btnTutorial.Get(), [this] { OnClickTutorial(); });
    BindClick(m_btnRank.Get(), [this] { OnClickRank(); });
    BindClick(m_btnAdvertise.Get(), [this] { OnClickAdvertise(); });
    BindClick(m_btnWave.Get(), [this] { OnClickStartWave(); });
    BindClick(m_btnBattleSpeed.Get(), [this] { OnClickTimer(); });
    BindClick(m_btnBattleRetreat.Get(), [this] { OnClickRetreat(); });
    BindClick(m_btnKingPortrait.Get(), [this] { OnClickKingPortrait(); });
    BindClick(m_btnHero_Show.Get(), [this] { OnClickHeroShow(); });
    BindClick(m_btnHero_Hide.Get(), [this] { OnClickHeroHide(); });
}

void UIMainRoot::Update() {
    // The widgets read every frame lie apart in memory: all are asked for before the steps read any.
    const FrameWidgets& widgets = Widgets();
    Prefetch(widgets.stage, widgets.advertButton, widgets.advertWidget, widgets.advertRemainObject,
             widgets.advertTween);
    // One reading serves the stage widgets and the retreat box, so both agree on whether a battle
    // runs. Two flags are passed on because a state other than STAGE_ING and NONE would have to
    // hide both button groups.
    const STAGE_STATE state = BattleUtilManager::Instance().STAGE_STATE();
    const bool bInBattle = state == STAGE_STATE::STAGE_ING;
    UpdateStageWidgets(bInBattle, state == STAGE_STATE::NONE);
    if (const float speed = UtilManager::Instance().GAME_SPEED(); m_fShownSpeed != speed) {
        m_fShownSpeed = speed;
        SetText(m_lbBattleSpeed, FormatBattleSpeed(speed));
    }
    // The buttons are the opposite of the state: a hidden column offers the show button, a shown
    // one the hide button. The click handlers change only the state, and the swap happens here.
    if (m_shownSlotState != m_HeroSlotState) {
        m_shownSlotState = m_HeroSlotState;
        SetActive(m_btnHero_Show.Get(), m_HeroSlotState == HERO_SLOT_STATE::HIDE);
        SetActive(m_btnHero_Hide.Get(), m_HeroSlotState == HERO_SLOT_STATE::SHOW);
    }
    UpdateResources();
    // Runs after UpdateStageWidgets, which shows or hides the advert button: UpdateAdvertise then
    // sees this frame's visibility and skips its work in a battle.
    UpdateAdvertise();
    // The battle ended under the retreat box (a defeat, a victory): the box has nothing left to answer.
    if (!bInBattle) {
        // IsClosing keeps a box that is already on its way out from being closed a second time.
        // Outside a battle the handle is dropped each frame, so a later retreat starts from an
        // empty one.
        if (UIMessageBox_Custom* box = m_retreatBox.Get(); box != nullptr && !box->IsClosing()) {
            box->Close();
        }
        m_retreatBox.Reset();
    }
}

const UIMainRoot::FrameWidgets& UIMainRoot::Widgets() {
    // Any change of the removal count makes the kept pointers doubtful, so all are read from their
    // handles again; the field's starting value, all bits set, forces the first read. A handle
    // assigned anew without a removal would go unnoticed, so the handles must be bound before the
    // first call, as Awake does.
    if (const std::uint64_t removed = fen::Object::RemovedCount(); m_frameWidgets.removedAt != removed) {
        fen::Label* remain = m_lbRemainAdvertise.Get();
        m_frameWidgets = FrameWidgets{removed,
                                      m_lbCurrentWave.Get(),
                                      m_btnAdvertise.Get(),
                                      m_advertiseWidget.Get(),
                                      remain,
                                      remain != nullptr ? &remain->GetGameObject() : nullptr,
                                      m_twScaleAdvertise.Get()};
    }
    return m_frameWidgets;
}

void UIMainRoot::UpdateStageWidgets(bool bInBattle, bool bInLobby) {
    // Only the HUD shows and hides these: they are set again only when the battle starts or ends.
    const std::pair shown{bInBattle, bInLobby};
    const bool changed = m_shownStageState != shown;
    m_shownStageState = shown;
    if (fen::Label* stage = Widgets().stage) {
        if (changed) {
            SetActive(&stage->GetGameObject(), bInBattle);
        }
        // The number is compared every frame, apart from the battle state, and is written even
        // while the label is hidden, so it is already right when the battle shows it.
        if (const auto current = StageSpawnManager::Instance().CURRENT_STAGE(); m_iShownStage != current) {
            m_iShownStage = current;
            stage->SetText("Stage " + std::to_string(current));
        }
    }
    if (!changed) {
        return;
    }
    SetActive(m_btnBattleRetreat.Get(), bInBattle);
    SetActive(m_btnBattleSpeed.Get(), bInBattle);
    // The lobby's buttons go together. The king portrait and the hero column's two buttons are in
    // neither group and are not touched here.
    for (const fen::Ref<fen::GameObject>* button :
         {&m_btnWave, &m_btnGoldShop, &m_btnGemShop, &m_btnReincarnation, &m_btnSetting, &m_btnShop, &m_btnMap,
          &m_btnTreasrueStorage, &m_btnHonor, &m_btnRank, &m_btnTutorial, &m_btnAdvertise}) {
        SetActive(button->Get(), bInLobby);
    }
}

namespace {

// Writes the label only for a new amount. A first amount of 12500 shows "12,500" and is kept; the
// same 12500 in the next frame ends at the comparison. The amount counts as shown even when the
// label is gone.
void ShowAmount(const fen::Ref<fen::Label>& label, std::int64_t amount, std::optional<std::int64_t>& shown) {
    if (shown != amount) {
        shown = amount;
        SetText(label, fen::Format("{0:n0}", amount));
    }
}

}  // namespace

void UIMainRoot::UpdateResources() {
    // Without a save row the labels keep what they show; the honor comes from a row of its own and
    // is checked apart.
    if (const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()) {
        ShowAmount(m_lbGold, player->USER_GOLD, m_i64ShownGold);
        ShowAmount(m_lbGem, player->USER_GEM, m_i64ShownGem);
    }
    if (const DBTableHonorInfo* honor = LocalDBHonorInfo::Instance().DB_HONOR_INFO()) {
        ShowAmount(m_lbHonor, honor->USER_HONOR, m_i64ShownHonor);
    }
}

void UIMainRoot::UpdateAdvertise() {
    const FrameWidgets& widgets = Widgets();
    fen::GameObject* button = widgets.advertButton;
    const fen::Button* widget = widgets.advertWidget;
    // A hidden or disabled button is left as it is, label, tween and scale included. A button
    // object without the widget counts as enabled.
    if (button == nullptr || !button->ActiveInHierarchy() || (widget != nullptr && !widget->IsEnabled())) {
        return;
    }
    // The cool-down is read once a frame: it says both whether an advert may play and what the label shows.
    const double remainSeconds = UtilManager::Instance().GetRemainAdvertisePossibleTime();
    // Zero already counts as ready. A rest of 0.4 seconds does not: it is cut to 0 for the label,
    // which reads "00:00" until the time is really up.
    const bool bPossible = remainSeconds <= 0.0;
    if (fen::Label* remain = widgets.advertRemain) {
        SetActive(widgets.advertRemainObject, !bPossible);
        if (!bPossible) {
            // The label shows whole seconds: it is formatted again only when they change.
            if (const auto whole = static_cast<std::int64_t>(std::trunc(remainSeconds));
                m_i64ShownAdvertiseSeconds != whole) {
                // 59.9 and 59.2 are both cut to 59, so "00:59" is formatted once; the next text,
                // "00:58", comes when the rest falls below 59.
                m_i64ShownAdvertiseSeconds = whole;
                remain->SetText(FormatRemainAdvertise(remainSeconds));
            }
        }
    }
    // Read on the tween itself: the engine is asked only for a change.
    if (fen::TweenScale* tween = widgets.advertTween; tween != nullptr && tween->Enabled() != bPossible) {
        tween->SetEnabled(bPossible);
    }
    if (!bPossible) {
        // A tween stopped midway leaves the button at whatever size it had reached, so the
        // cool-down sets it back to full size, on every frame it lasts.
        button->GetTransform().SetLocalScale(glm::vec3(1.0f));
    }
}

void UIMainRoot::OpenShop(UI_SHOP_TAP tab) {
    OpenThen<ShopTabShow>(UI_POPUP::UI_SHOP, [tab](ShopTabShow& shop) { shop.Show(tab); });
}

void UIMainRoot::OnClickGoldShop() {
    OpenShop(UI_SHOP_TAP::TAP_GOLD);
}

void UIMainRoot::OnClickGemShop() {
    OpenShop(UI_SHOP_TAP::TAP_GEM);
}

void UIMainRoot::OnClickShop() {
    OpenShop(UI_SHOP_TAP::TAP_GOLD);
}

void UIMainRoot::OnClickReincarnation() {
    ::UIManager::Instance().Open(UI_POPUP::UI_REIN_CARNATION, true);
}

void UIMainRoot::OnClickSetting() {
    ::UIManager::Instance().Open(UI_POPUP::UI_SETTING, true);
}

void UIMainRoot::OnClickMap() {
    OpenThen<MapSelectInit>(UI_POPUP::UI_MAP_SELECT, [](MapSelectInit& map) { map.Init(); });
}

void UIMainRoot::OnClickTreasure() {
    OpenThen<TreasureStoreRefresh>(UI_POPUP::UI_TREASURE_STORE, [](TreasureStoreRefresh& store) { store.Refresh(); });
}

void UIMainRoot::OnClickTutorial() {
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    UtilManager::Instance().ShowTutorial();
    CloseArrow();
}

void UIMainRoot::OnClickRank() {
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    fen::GameServices& services = fen::GameServices::Current();
    // Signed out, the tap does nothing but play its sound.
    if (services.IsAuthenticated()) {
        services.ShowLeaderboard();
    }
}

void UIMainRoot::OnClickAdvertise() {
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    // Nothing here disables the button during the cool-down, so the tap asks again; while no
    // advert is possible it only plays its sound.
    if (UtilManager::Instance().IsAdvertisePossible()) {
        ::UIManager::Instance().Open(UI_POPUP::UI_ADVERTISE, true);
    }
}

void UIMainRoot::OnClickStartWave() {
    // No wave starts here: the tap opens the stage list and fills it, and only then plays the
    // scenario.
    OpenThen<StageWaveInit>(UI_POPUP::UI_STAGE_WAVE, [](StageWaveInit& list) { list.Init(); });
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    ScenarioManager::Instance().PlayScenario(SCENARIO_SORT::WAVE_START);
    CloseArrow();
}

void UIMainRoot::OnClickTimer() {
    CloseArrow();
    UtilManager& util = UtilManager::Instance();
    // Any speed but exactly 1 goes back to 1, so 1.5 becomes 1 and 1 becomes 1.5. The button's
    // label follows in the next Update, which sees the changed speed.
    util.SetGAME_SPEED(util.GAME_SPEED() != 1.0f ? 1.0f : 1.5f);
}

void UIMainRoot::OnClickRetreat() {
    auto* box = dynamic_cast<::UIMessageBox_Custom*>(::UIManager::Instance().Open(UI_POPUP::MESSAGE_BOX, true));
    if (box == nullptr) {
        return;
    }
    // Kept so that Update can close the box when the battle ends before the player answers.
    m_retreatBox = box;
    // The callback captures nothing, so it does not need this HUD to be alive when the player
    // answers.
    box->SetMsgBox(
        -1, 2007, 2, 3,
        [] {
            // The battle may have ended while the box was open: a retreat then would end the lobby.
            if (BattleUtilManager::Instance().STAGE_STATE() == STAGE_STATE::STAGE_ING) {
                BattleUtilManager::Instance().OnStageEnd(STAGE_RESULT::NONE);
            }
        },
        nullptr, MSGBOX_SORT::OK_CANCEL);
}

void UIMainRoot::OnClickKingPortrait() {
    CloseArrow();
    HudMilitaries& militaries = HudMilitaries::Instance();
    // The king's kind serves as the id of his military here, and as his hero kind in the king
    // card's row lookup. Without a commander object in the scene the tap only closes the arrow.
    if (fen::GameObject* commander = militaries.CommanderObject(DefineManager::Instance().KING_SOL_KIND)) {
        militaries.Select(*commander);
    }
}

void UIMainRoot::OnClickHeroShow() {
    ::UIMilitaryHeroRoot* column = ::UIMilitaryHeroRoot::GetInstance();
    // The state changes only when the column reports the slide as done; a refusal or a missing
    // column leaves the show button in place for another try. Hiding follows the same rule.
    if (column != nullptr && column->ShowHeroSlot()) {
        m_HeroSlotState = HERO_SLOT_STATE::SHOW;
    }
}

void UIMainRoot::OnClickHeroHide() {
    ::UIMilitaryHeroRoot* column = ::UIMilitaryHeroRoot::GetInstance();
    if (column != nullptr && column->HideHeroSlot()) {
        m_HeroSlotState = HERO_SLOT_STATE::HIDE;
    }
}

void UIMainRoot::OnClickRemoveSolTemp() {
    HudMilitaries::Instance().RemoveSecondLastSol(DefineManager::Instance().KING_SOL_KIND);
}

// King card.

void UIMainKingInfo::Awake() {
    fen::Transform& card = GetTransform();
    m_lbLevel = BindComponent<fen::Label>(card, "LEVEL/LBValue", kKingCard);
    m_btnKingInfo = BindObject(card, "BTN_INFO/BtnHero", kKingCard);
    m_lbHP = BindComponent<fen::Label>(card, "HP/LBHp", kKingCard);
    m_spHPSlider = BindComponent<fen::Sprite>(card, "HP/Slider", kKingCard);
    BindClick(m_btnKingInfo.Get(), [this] { OnClickKingInfo(); });
    // The popup the button opens draws its glyphs ahead rather than all at its first opening.
    UIManager::DrawGlyphsAhead(UI_POPUP::UI_HERO_MILITARY_INFO);
}

void UIMainKingInfo::Update() {
    const std::int64_t king = DefineManager::Instance().KING_SOL_KIND;
    // The king's row is found again only once the save's hero rows were written or the king's kind changed.
    if (const std::uint64_t saved = BuffRevision::Count();
        !m_kingRow || m_kingRow->saved != saved || m_kingRow->kind != king) {
        // A null result is kept as well, so a save without the king is not searched every frame.
        // Keeping the pointer relies on the count moving with every write that could replace or
        // move the row.
        m_kingRow = KeptRow{saved, king, LocalDBHeroManager::Instance().GetHeroInfo(king)};
    }
    const DBTableHeroInfo* hero = m_kingRow->row;
    if (hero == nullptr) {
        return;
    }
    // The level comes from the save and is shown even when the king has no combat record, which
    // the hit points below need.
    if (m_iShownLevel != hero->HERO_LEVEL) {
        m_iShownLevel = hero->HERO_LEVEL;
        SetText(m_lbLevel, std::to_string(hero->HERO_LEVEL));
    }
    const BATTLE_DEFENDER_INFO* record = HudMilitaries::Instance().CommanderRecord(king);
    // Without a record the card keeps the hit points it last showed.
    if (record == nullptr) {
        return;
    }
    // Only this card writes its hit point widgets: unchanged numbers leave them as they are.
    if (const std::pair hp{record->i64HP, record->i64MaxHP}; m_shownHP != hp) {
        m_shownHP = hp;
        SetText(m_lbHP, std::to_string(hp.first) + "/" + std::to_string(hp.second));
        // 750 of 1000 hit points give the text "750/1000" and a fill of 0.75. The casts come
        // before the division: whole numbers would give 0 for anything below full.
        if (fen::Sprite* gauge = m_spHPSlider.Get()) {
            // A record without a maximum shows an empty gauge rather than a division by zero.
            gauge->SetFillAmount(
                hp.second > 0 ? static_cast<float>(static_cast<double>(hp.first) / static_cast<double>(hp.second))
                              : 0.0f);
        }
    }
}

void UIMainKingInfo::OnClickKingInfo() {
    // Nothing in this card hides the button during a battle, so the lobby is checked at the tap.
    if (!InLobby()) {
        return;
    }
    const std::int64_t king = DefineManager::Instance().KING_SOL_KIND;
    OpenThen<HeroMilitaryInfoInit>(UI_POPUP::UI_HERO_MILITARY_INFO,
                                   [king](HeroMilitaryInfoInit& info) { info.Init(king); });
}

}  // namespace ui
