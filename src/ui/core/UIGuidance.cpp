/*
 * Drives the screens that guide the player: the scenario and tutorial dialogs, the pointing arrow
 * and the help pages. Both dialogs queue their pages in Init and share DialogWidgets, where a
 * click first completes the typing text and only the next one turns the page; an empty queue
 * closes the dialog. The arrow looks up a placement for its step, hangs itself under the target or
 * follows it each frame. Dialogs and arrow report to ScenarioTutorialManager as they go, so their
 * closing order matters. The help pages remember their page in a static that outlives the screen.
 */
#include "ui/core/UIGuidance.h"

#include <string>

#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/tables/TableTutorialManager.h"
#include "gamedata/tables/TextTableManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "platform/widgets/Typewriter.h"
#include "shell/Scenario/ScenarioTutorialManager.h"
#include "shell/Services/BattleServices.h"
#include "shell/Services/UIManager.h"
#include "shell/Sound/SoundManager.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"

namespace ui {

namespace {

std::string Text(int index) {
    return TextTableManager::Instance().GetTextByIndex(index);
}

bool NoStageCleared() {
    const auto* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    // A missing record counts as false, so no follow-up step is sent without a player.
    return player != nullptr && player->LAST_CLEAR_STAGE == 0;
}

// The constant exists only so that its initialiser runs and registers the reset; the page is
// static and would otherwise keep its value across a state reset.
const bool kPageReset = [] {
    fen::ProcessState::RegisterReset("ui.UITutorial.m_siCurPage", [] { UITutorial::m_siCurPage = 1; });
    return true;
}();

}  // namespace

// Dialogs.

void DialogWidgets::Bind(fen::Transform& root) {
    m_btnComment = FindPath(root, "ROOT/BtnComment");
    m_spCommentBack = FindComponent<fen::Sprite>(root, "ROOT/SPComment");
    m_lbComment = FindComponent<fen::Label>(root, "ROOT/LBComment");
    // The typewriter sits on the same object as the label, so ShowPage sets the text on one and
    // restarts the other.
    m_twComment = FindComponent<fen::Typewriter>(root, "ROOT/LBComment");
    m_tSceneTexRoot = FindPath(root, "ROOT/SCENE_TEX");
}

void DialogWidgets::ShowPage(std::int32_t iScenarioTex, std::int32_t iTxtIdx) {
    if (fen::GameObject* pictures = m_tSceneTexRoot.Get()) {
        // The pictures are children named by number: for 3, the child "3" is switched on and the
        // others off. A number without a child hides them all.
        const std::string name = std::to_string(iScenarioTex);
        fen::Transform& root = pictures->GetTransform();
        for (std::size_t i = 0; i < root.ChildCount(); ++i) {
            fen::GameObject& picture = root.GetChild(i)->GetGameObject();
            picture.SetActive(picture.Name() == name);
        }
    }
    if (fen::Label* comment = m_lbComment.Get()) {
        comment->SetText(Text(iTxtIdx));
    }
    if (fen::Typewriter* typewriter = m_twComment.Get()) {
        // Restarted after the text is set, so the new page types from its first letter.
        typewriter->Restart();
    }
}

// Returns true when the click was used up on completing the text, which tells the caller not to
// turn the page yet.
bool DialogWidgets::FinishTyping() {
    fen::Typewriter* typewriter = m_twComment.Get();
    if (typewriter != nullptr && typewriter->IsTyping()) {
        typewriter->Finish();
        return true;
    }
    return false;
}

void DialogWidgets::FitBack() {
    fen::Sprite* back = m_spCommentBack.Get();
    fen::Label* comment = m_lbComment.Get();
    if (back != nullptr && comment != nullptr) {
        // The result is dropped: the call is there for its effect on the label, so keep it ahead
        // of Height(). A label 100 high then gives a back of 170. Both dialogs call this in every
        // Update, so the back follows the text.
        comment->PrintedSize();
        back->SetHeight(comment->Height() + 70);
    }
}

void UIScenario::Awake() {
    Bind(GetTransform());
    BindClick(m_btnComment.Get(), [this] { OnClickComment(); });
}

void UIScenario::Init(SCENARIO_SORT eSCENARIO_SORT, std::vector<SCENARIO_INFO> scenarioList) {
    m_eCUR_SCENARIO = eSCENARIO_SORT;
    // The scene's music stays off for the whole scenario; NextPage brings it back after the last
    // page.
    SoundManager::Instance().StopBGM();
    m_ScenarioList.assign(scenarioList.begin(), scenarioList.end());
    // Shows the first page, or closes at once when the list is empty.
    NextPage();
}

void UIScenario::NextPage() {
    if (m_ScenarioList.empty()) {
        SoundManager::Instance().StopSubBGM();
        SoundManager::Instance().ReplayBGM();
        Close();
        return;
    }
    // A copy, because pop_front destroys the element it came from.
    const SCENARIO_INFO page = m_ScenarioList.front();
    m_ScenarioList.pop_front();
    // A page with index 0 leaves the tune of the page before it playing.
    if (page.iBGMScenarioIdx > 0) {
        SoundManager::Instance().StopSubBGM();
        SoundManager::Instance().PlaySubBGM("Sound/BGM/Scenario/" + std::to_string(page.iBGMScenarioIdx));
    }
    ShowPage(page.iScenarioTex, page.iTxtIdx);
}

void UIScenario::OnClickComment() {
    // Clicks can still arrive while the dialog is closing; they must not turn another page.
    if (IsClosing()) {
        return;
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    if (!FinishTyping()) {
        NextPage();
    }
}

void UIScenario::Close() {
    // A second call would send the follow-up event again.
    if (IsClosing()) {
        return;
    }
    // Only a player who has not cleared a stage gets the follow-ups: the military move comment
    // after the opening scenario, the wave arrow after the first wave's. The event goes out before
    // the base class closes the dialog.
    if (m_eCUR_SCENARIO == SCENARIO_SORT::GAME_START && NoStageCleared()) {
        ScenarioTutorialManager::Instance().OnEvent(SCENARIO_TUTORIAL_SORT::MILITARY_MOVE_COMMENT);
    } else if (m_eCUR_SCENARIO == SCENARIO_SORT::WAVE_START && NoStageCleared()) {
        ScenarioTutorialManager::Instance().OnEvent(SCENARIO_TUTORIAL_SORT::SHOW_ARROW_WAVE_STAGE_1);
    }
    UIBase::Close();
}

void UIScenario::Update() {
    FitBack();
}

void UIScenarioTutorial::Awake() {
    Bind(GetTransform());
    BindClick(m_btnComment.Get(), [this] { OnClickComment(); });
    if (fen::Sprite* back = m_spCommentBack.Get()) {
        // A low back to begin with, until the first FitBack measures the text.
        back->SetHeight(10);
    }
}

void UIScenarioTutorial::Init(SCENARIO_TUTORIAL_SORT eSCENARIO_TUTORIAL_SORT,
                              std::vector<SCENARIO_TUTORIAL_INFO> scenarioTutorialList) {
    m_eCUR_TUTORIAL = eSCENARIO_TUTORIAL_SORT;
    // Unlike UIScenario, this dialog leaves the music alone.
    m_ScenarioTutorialList.assign(scenarioTutorialList.begin(), scenarioTutorialList.end());
    NextPage();
}

void UIScenarioTutorial::NextPage() {
    if (m_ScenarioTutorialList.empty()) {
        Close();
        return;
    }
    const SCENARIO_TUTORIAL_INFO page = m_ScenarioTutorialList.front();
    m_ScenarioTutorialList.pop_front();
    ShowPage(page.iScenarioTex, page.iTxtIdx);
}

void UIScenarioTutorial::OnClickComment() {
    if (IsClosing()) {
        return;
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    if (!FinishTyping()) {
        NextPage();
    }
}

void UIScenarioTutorial::Close() {
    if (IsClosing()) {
        return;
    }
    // Reported once, thanks to the check above, with the step Init stored.
    ScenarioTutorialManager::Instance().OnTutorialEnd(m_eCUR_TUTORIAL);
    UIBase::Close();
}

void UIScenarioTutorial::Update() {
    FitBack();
}

// Arrow.

UIArrow::Placement UIArrow::PlacementOf(SCENARIO_TUTORIAL_SORT step) {
    using S = SCENARIO_TUTORIAL_SORT;
    using U = Placement::Under;
    // The side and the angle belong together: a sprite 80 to the left is turned by -45 and one 80
    // to the right by 135, half a turn apart, so the arrow faces its target from either side.
    const glm::vec3 left(-80.0f, 0.0f, 0.0f);
    const glm::vec3 right(80.0f, 0.0f, 0.0f);
    // The path is looked up in the whole scene. MESSAGE_BOX only fills the field here; Init reads
    // it for PopUpPath alone.
    const auto scene = [&](std::string path, glm::vec3 local, float rotation) {
        return Placement{U::ScenePath, std::move(path), UI_POPUP::MESSAGE_BOX, local, rotation, {}};
    };
    // The path starts at the root of the open pop-up of this kind.
    const auto popUp = [&](UI_POPUP kind, std::string path, glm::vec3 local, float rotation) {
        return Placement{U::PopUpPath, std::move(path), kind, local, rotation, {}};
    };
    // No new parent: the arrow stays where it was opened, and only the sprite is moved.
    const auto self = [&](glm::vec3 local, float rotation) {
        return Placement{U::Self, {}, UI_POPUP::MESSAGE_BOX, local, rotation, {}};
    };
    // The sprite's own offset is zero because LateUpdate overwrites its position; extra is added
    // there instead.
    const auto king = [&](glm::vec3 extra) {
        return Placement{U::KingCommander, {}, UI_POPUP::MESSAGE_BOX, glm::vec3(0.0f), -45.0f, extra};
    };
    const Placement boxOk = popUp(UI_POPUP::MESSAGE_BOX, "ROOT/Btn_OK", right, 135.0f);
    // The start of the path for three steps, which point at the card itself or at something inside
    // it.
    const std::string heroCard = "MILITARY_HERO_ROOT/BTN_START_POS/UIHeroInfo_1";
    switch (step) {
        case S::SHOW_ARROW_KING_UI_1:
            return scene("KING_INFO/PORTRAIT", right, 135.0f);
        case S::SHOW_ARROW_KING_MILITARY_1:
            return king(glm::vec3(-80.0f, 25.0f, 0.0f));
        case S::SHOW_ARROW_STORE:
            return scene("BtnShop", left, -45.0f);
        case S::SHOW_ARROW_GOLD_1000:
        case S::SHOW_ARROW_HERO_UI_GYUN_SUB_1:
            return self(glm::vec3(502.0f, 31.0f, 0.0f), -45.0f);
        case S::SHOW_ARROW_GOLD_1000_BUY:
        case S::SHOW_ARROW_SOL_EMPLOY_1:
        case S::SHOW_ARROW_SOL_UPGRADE_TARGET_1_OK:
        case S::SHOW_ARROW_HERO_UI_GYUN_SUB_1_OK:
        case S::SHOW_ARROW_RELIC_EXPLORE_OK_1:
        case S::SHOW_ARROW_WAVE_STAGE_OK_1:
            // All of these steps wait on the OK button of the message box.
            return boxOk;
        case S::SHOW_ARROW_SHOP_CLOSE:
            return popUp(UI_POPUP::UI_SHOP, "ROOT/BtnClose", left, -45.0f);
        case S::SHOW_ARROW_KING_MILITARY_2:
            return king(glm::vec3(-70.0f, 25.0f, 0.0f));
        case S::SHOW_ARROW_SOL_SLOT_1:
        case S::SHOW_ARROW_SOL_UPGRADE_1:
            return scene("MILITARY_SOLDIER_ROOT/BTN_START_POS/UI_MILITARY_SOL_1", left, -45.0f);
        case S::SHOW_ARROW_SOL_SLOT_2:
            return popUp(UI_POPUP::UI_DIVIDE_SOL_CLASS, "ROOT", left, -45.0f);
        case S::SHOW_ARROW_SOL_UPGRADE_TARGET_1:
            return popUp(UI_POPUP::UI_UPGRADE_SOL_CLASS, "ROOT/BTN_START_POS/UISolUpgradeClass", left, -45.0f);
        case S::SHOW_ARROW_HERO_UI_1:
            return scene(heroCard, right, 135.0f);
        case S::SHOW_ARROW_HERO_INFO_CLICK:
            return scene(heroCard + "/EXIST/HERO_INFO/BTN_INFO", right, 135.0f);
        case S::SHOW_ARROW_HERO_SPEACIAL_BTN_1:
            return popUp(UI_POPUP::UI_HERO_MILITARY_INFO, "ROOT/HERO_INFO/STAT_INFO/VALUE/EXPLAIN",
                         glm::vec3(80.0f, -10.0f, 0.0f), 135.0f);
        case S::SHOW_ARROW_RELIC_SWORD_1:
            return popUp(UI_POPUP::UI_HERO_MILITARY_INFO, "ROOT/TAP/RELIC/ROOT/SCROLL_VIEW/Grid/UIRelicItem_0/ITEM_3",
                         left, -45.0f);
        case S::SHOW_ARROW_HERO_LEVELUP_1:
            return popUp(UI_POPUP::UI_HERO_MILITARY_INFO, "ROOT/HERO_INFO/LEVEL_INFO/BtnLevelUp", right, 135.0f);
        case S::SHOW_ARROW_MILITARY_MANAGE_1:
            return popUp(UI_POPUP::UI_HERO_MILITARY_INFO, "ROOT/TAP/MILITARY", right, 135.0f);
        case S::SHOW_ARROW_RELIC_EXPLORE_1:
            return popUp(UI_POPUP::UI_HERO_MILITARY_INFO, "ROOT/TAP/MILITARY/ROOT/RELIC_EXPLORE", right, 135.0f);
        case S::SHOW_ARROW_WAVE_1:
            return scene("BtnWave", left, -45.0f);
        case S::SHOW_ARROW_WAVE_STAGE_1:
            return popUp(UI_POPUP::UI_STAGE_WAVE, "ROOT/GRID/1", left, -45.0f);
        case S::SHOW_ARROW_BATTLE_SPEED:
            return scene("BtnTimer", left, -45.0f);
        case S::SHOW_ARROW_RELIC_EXPLORE_END_1:
            return scene(heroCard + "/EXIST/RELIC", right, 135.0f);
        case S::SHOW_ARROW_TUTORIAL_1:
            return scene("BtnTutorial", left, -45.0f);
        // A step without an entry leaves the sprite unturned at the arrow's own origin.
        default:
            return self(glm::vec3(0.0f), 0.0f);
    }
}

void UIArrow::Awake() {
    m_spArrow = FindComponent<fen::Sprite>(GetTransform(), "ROOT/SPArrow");
    m_gColl = FindPath(GetTransform(), "ROOT/COLL");
}

void UIArrow::Init(SCENARIO_TUTORIAL_SORT eTUTORIAL, bool bActiveColl) {
    // Stored first, since OnDestroy reports this step even when the arrow closes a few lines
    // below.
    m_eCUR_TUTORIAL = eTUTORIAL;
    m_bActiveColl = bActiveColl;
    if (fen::GameObject* blocker = m_gColl.Get()) {
        blocker->SetActive(bActiveColl);
    }
    // An arrow used again for another step must not go on following the old target.
    m_gTarget.Reset();
    // This step points into the pop-up for dividing soldiers; when that is not open there is
    // nothing to point at, and the arrow goes.
    if (eTUTORIAL == SCENARIO_TUTORIAL_SORT::SHOW_ARROW_SOL_SLOT_2 &&
        !::UIManager::Instance().IsShow(UI_POPUP::UI_DIVIDE_SOL_CLASS)) {
        Close();
        return;
    }
    const Placement placement = PlacementOf(eTUTORIAL);
    // Stays null when the object or pop-up is not found, and the arrow then keeps its present
    // parent.
    fen::Transform* under = nullptr;
    switch (placement.under) {
        case Placement::Under::ScenePath:
            if (fen::GameObject* found = fen::GameObject::Find(placement.path)) {
                under = &found->GetTransform();
            }
            break;
        case Placement::Under::PopUpPath:
            if (UIBase* open = ::UIManager::Instance().Get(placement.popUp)) {
                under = open->GetTransform().Find(placement.path);
            }
            break;
        case Placement::Under::KingCommander:
            // Followed in LateUpdate instead of being made the parent.
            m_gTarget = BattleServices::Instance().GetKingCommanderObject();
            m_vTargetExtra = placement.targetExtra;
            break;
        case Placement::Under::Self:
            break;
    }
    if (under != nullptr) {
        GetTransform().SetParent(under, false);
        // The arrow's root lies on the target's origin and the sprite's offset makes the gap: for
        // BtnShop the sprite ends up 80 to the left of the button.
        GetTransform().SetLocalPosition(glm::vec3(0.0f));
    }
    if (fen::Sprite* arrow = m_spArrow.Get()) {
        arrow->GetTransform().SetLocalPosition(placement.spriteLocal);
        arrow->GetTransform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, placement.rotation));
    }
    if (eTUTORIAL == SCENARIO_TUTORIAL_SORT::SHOW_ARROW_KING_UI_1) {
        if (fen::GameObject* blocker = m_gColl.Get()) {
            // Moves only the right-hand part of the blocker, and only for this step.
            SetColliderOffset(FindDeep(blocker->GetTransform(), "COLL_RIGHT"), glm::vec2(1550.0f, 0.0f));
        }
    }
}

void UIArrow::UpdatePos(glm::vec3 target, glm::vec3 extra) {
    if (fen::Sprite* arrow = m_spArrow.Get()) {
        fen::Transform& transform = arrow->GetTransform();
        // World position first, then the extra in the parent's local units; the other way round,
        // the extra would be overwritten.
        transform.SetPosition(target);
        transform.SetLocalPosition(transform.LocalPosition() + extra);
    }
}

void UIArrow::LateUpdate() {
    fen::Sprite* arrow = m_spArrow.Get();
    if (arrow == nullptr) {
        return;
    }
    if (fen::GameObject* target = m_gTarget.Get()) {
        // Placed afresh from the target each time, so the extra does not add up. If the king lands
        // on local (100, 50), an extra of (-80, 25) puts the arrow at (20, 75).
        PlaceOverWorldPoint(arrow->GetTransform(), target->GetTransform().Position());
        arrow->GetTransform().SetLocalPosition(arrow->GetTransform().LocalPosition() + m_vTargetExtra);
    }
    if (m_bActiveColl) {
        if (fen::GameObject* blocker = m_gColl.Get()) {
            // The blocker and the sprite are both children of ROOT, so the local position can be
            // copied as it is. This happens for arrows without a followed target too.
            blocker->GetTransform().SetLocalPosition(arrow->GetTransform().LocalPosition());
        }
    }
}

void UIArrow::OnDestroy() {
    // However the arrow goes, its step ends.
    ScenarioTutorialManager::Instance().OnTutorialEnd(m_eCUR_TUTORIAL);
    UIBase::OnDestroy();
}

// Help pages.

void UITutorial::Awake() {
    fen::Transform& root = GetTransform();
    m_btnClose = FindPath(root, "ROOT/BtnClose");
    m_lbTutorialTitle = FindComponent<fen::Label>(root, "ROOT/LBTitle");
    m_lbTutorialComment = FindComponent<fen::Label>(root, "ROOT/LBComment");
    m_lbPage = FindComponent<fen::Label>(root, "ROOT/LBPage");
    m_btnNext = FindPath(root, "ROOT/BtnNext");
    m_btnPrev = FindPath(root, "ROOT/BtnPrev");
    m_spTitleIcon = FindComponent<fen::Sprite>(root, "ROOT/SPIcon");
    m_tKingUIRoot = FindPath(root, "ROOT/UI_KING");
    BindClick(m_btnClose.Get(), [this] { OnClose(); });
    BindClick(m_btnNext.Get(), [this] { OnClickNextPage(); });
    BindClick(m_btnPrev.Get(), [this] { OnClickPrevPage(); });
    if (fen::GameObject* king = m_tKingUIRoot.Get()) {
        // Hidden until ShowPage has picked a picture, so the prefab's pictures do not all show at
        // once.
        king->SetActive(false);
    }
    // The fixed heading of the screen; the label found above at ROOT/LBTitle changes with each
    // page.
    SetLabelText(FindPath(root, "ROOT/TITLE/LBTitle"), Text(99));
}

void UITutorial::Init() {
    // Opens on the page last looked at, since the number is static.
    ShowPage(m_siCurPage);
    SoundManager::Instance().StopBGM();
    SoundManager::Instance().PlaySubBGM("Sound/BGM/BGMTutorial");
}

void UITutorial::ShowPage(std::int32_t page) {
    const TableTutorialData* row = TableTutorialManager::Instance().GetData(page);
    // A page without a row changes nothing, and the stored number stays on a page that exists.
    if (row == nullptr) {
        return;
    }
    m_siCurPage = page;
    if (fen::Sprite* icon = m_spTitleIcon.Get()) {
        icon->SetSpriteName(row->strTitleIconName);
        icon->SetDimensions(row->iIconSizeX, row->iIconSizeY);
    }
    if (fen::Label* label = m_lbPage.Get()) {
        label->SetText(std::to_string(page) + " / " + std::to_string(TableTutorialManager::Instance().GetMaxCount()));
    }
    if (fen::Label* title = m_lbTutorialTitle.Get()) {
        title->SetText(Text(row->iTitleTxtIdx));
    }
    if (fen::Label* comment = m_lbTutorialComment.Get()) {
        comment->SetText(Text(row->iCommentTxtIdx));
    }
    if (fen::GameObject* king = m_tKingUIRoot.Get()) {
        king->SetActive(true);
        fen::Transform& kings = king->GetTransform();
        for (std::size_t i = 0; i < kings.ChildCount(); ++i) {
            fen::GameObject& picture = kings.GetChild(i)->GetGameObject();
            // One picture at most fits the row's name; when none does, the king's place stays
            // empty.
            picture.SetActive(picture.Name() == row->strKingSpriteName);
        }
    }
}

void UITutorial::OnClickNextPage() {
    if (IsClosing()) {
        return;
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    // With 5 pages, page 4 moves on to 5, while on 5 the test is 5 >= 6 and the page stays; the
    // click still sounds.
    if (TableTutorialManager::Instance().GetMaxCount() >= m_siCurPage + 1) {
        ShowPage(m_siCurPage + 1);
    }
}

void UITutorial::OnClickPrevPage() {
    if (IsClosing()) {
        return;
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_OPEN);
    // From page 2 this goes back to 1; on page 1 the result would be 0, so nothing moves.
    if (m_siCurPage - 1 > 0) {
        ShowPage(m_siCurPage - 1);
    }
}

void UITutorial::OnClose() {
    Close();
}

void UITutorial::Close() {
    if (IsClosing()) {
        return;
    }
    // Undoes the music change made in Init. The check above keeps a second call from restarting
    // the scene's music.
    SoundManager::Instance().StopSubBGM();
    SoundManager::Instance().ReplayBGM();
    UIBase::Close();
}

}  // namespace ui
