#include "shell/Scenario/ScenarioTutorialManager.h"

#include "framework/Preference/PlayerLocalInfoManager.h"
#include "platform/core/GameObject.h"
#include "shell/Root/MainFrameWork.h"
#include "shell/Services/TutorialArrowScreen.h"
#include "shell/Services/TutorialStoryScreen.h"
#include "shell/Services/UIManager.h"
#include "shell/Util/UtilManager.h"

namespace {

using Step = SCENARIO_TUTORIAL_SORT;

// The arrows that block no touch: the player is to tap the king on the field (3, 11) or play on in the battle (39).
bool LeavesControlsFree(Step step) {
    return step == Step::SHOW_ARROW_KING_MILITARY_1 || step == Step::SHOW_ARROW_KING_MILITARY_2 ||
           step == Step::SHOW_ARROW_BATTLE_SPEED;
}

// The steps that end their chain; every other step from 1 to 42 starts the one numbered after it.
bool EndsChain(Step step) {
    switch (step) {
        case Step::MILITARY_TILE_TOUCH_COMMENT:
        case Step::SHOW_ARROW_WAVE_1:
        case Step::SHOW_ARROW_WAVE_STAGE_OK_1:
        case Step::SHOW_ARROW_BATTLE_SPEED:
            return true;
        default: {
            const int index = static_cast<int>(step);
            return index < 1 || index > 42;
        }
    }
}

// Without the root the game is ending (its popups go with it and end their steps), so nothing follows.
void StartOnRoot(fen::Routine routine) {
    if (MainFrameWork* root = MainFrameWork::GetMainFrameWork()) {
        root->StartCoroutine(std::move(routine));
    }
}

}  // namespace

void ScenarioTutorialManager::OnEvent(SCENARIO_TUTORIAL_SORT eTUTORIAL, const void* Param) {
    (void)Param;
    const int index = static_cast<int>(eTUTORIAL);
    PlayerLocalInfoManager& played = PlayerLocalInfoManager::Instance();
    if (played.IsScenarioTutorialPlayed(index)) {
        return;
    }
    // A tile touched before the touch was explained tries again at the next touch.
    if (eTUTORIAL == Step::MILITARY_TILE_MOVE_TOUCH &&
        !played.IsScenarioTutorialPlayed(static_cast<int>(Step::MILITARY_TILE_TOUCH_COMMENT))) {
        return;
    }
    if (eTUTORIAL == Step::COMMENT_BATTLE_START) {
        UtilManager::Instance().OnGameTimeScale(0.0f);
        m_bBattleStartFrozen = true;
        UIBase* dialog = PlayScenarioTutorial(eTUTORIAL);
        StartOnRoot(ThawWhenGone(dialog != nullptr ? &dialog->GetGameObject() : nullptr).Named("ThawWhenGone"));
    } else if (!GetScenarioTutorialList(eTUTORIAL).empty()) {
        PlayScenarioTutorial(eTUTORIAL);
    } else if (index >= 1 && index <= 43) {
        PlayArrowUITutorial(eTUTORIAL, !LeavesControlsFree(eTUTORIAL));
    }
    played.SetScenarioTutorialPlayed(index);
}

void ScenarioTutorialManager::OnTutorialEnd(SCENARIO_TUTORIAL_SORT eTUTORIAL) {
    if (EndsChain(eTUTORIAL)) {
        return;
    }
    if (eTUTORIAL == Step::COMMENT_BATTLE_START) {
        m_bBattleStartFrozen = false;
        UtilManager::Instance().OffGameTimeScale();
    }
    const auto next = static_cast<Step>(static_cast<int>(eTUTORIAL) + 1);
    StartOnRoot(OnEventCall(next).Named("OnEventCall"));
}

UIBase* ScenarioTutorialManager::PlayScenarioTutorial(SCENARIO_TUTORIAL_SORT eTUTORIAL) {
    std::vector<SCENARIO_TUTORIAL_INFO> pages = GetScenarioTutorialList(eTUTORIAL);
    if (pages.empty()) {
        return nullptr;
    }
    auto* dialog = dynamic_cast<UIScenarioTutorial*>(UIManager::Instance().Open(UI_POPUP::UI_SCENARIO_TUTORIAL, true));
    if (dialog != nullptr) {
        dialog->Init(eTUTORIAL, std::move(pages));
    }
    return dialog;
}

void ScenarioTutorialManager::PlayArrowUITutorial(SCENARIO_TUTORIAL_SORT eTUTORIAL, bool bActiveCall) {
    if (auto* arrow = dynamic_cast<UIArrow*>(UIManager::Instance().Open(UI_POPUP::UI_ARROW, true))) {
        arrow->Init(eTUTORIAL, bActiveCall);
    }
}

std::vector<SCENARIO_TUTORIAL_INFO> ScenarioTutorialManager::GetScenarioTutorialList(SCENARIO_TUTORIAL_SORT eTUTORIAL) {
    // Picture and text; the tutorial dialog plays no music of its own.
    switch (eTUTORIAL) {
        case Step::MILITARY_MOVE_COMMENT:
            return {{1, 3120, 0}, {1, 3121, 0}, {2, 3122, 0}};
        case Step::MILITARY_TILE_TOUCH_COMMENT:
            return {{1, 3123, 0}};
        case Step::MILITARY_TILE_MOVE_TOUCH:
            return {{1, 3124, 0}};
        case Step::MILITARY_SOL_EMPLOY_COMMENT:
            return {{1, 3125, 0}};
        case Step::HERO_EMPLOY_COMMENT_1:
            return {{1, 3126, 0}, {1, 3127, 0}};
        case Step::HERO_INFO_COMMENT_1:
            return {{2, 3128, 0}};
        case Step::HERO_INFO_SPEACIAL_COMMENT_1:
            return {{2, 3129, 0}};
        case Step::COMMENT_RELIC_1:
            return {{1, 3130, 0}};
        case Step::COMMENT_HERO_LEVELUP_1:
            return {{2, 3131, 0}};
        case Step::COMMENT_MILITARY_MANAGE_1:
            return {{2, 3132, 0}, {2, 3133, 0}, {1, 3134, 0}};
        case Step::COMMENT_WAVE_START_1:
            return {{1, 3135, 0}, {1, 3136, 0}};
        case Step::COMMENT_BATTLE_START:
            return {{1, 3137, 0}, {1, 3138, 0}, {1, 3139, 0}};
        case Step::COMMENT_RELIC_EXPLORE_END_1:
            return {{2, 3140, 0}};
        case Step::COMMENT_TUTORIAL_1:
            return {{1, 3141, 0}};
        default:
            return {};
    }
}

fen::Routine ScenarioTutorialManager::OnEventCall(SCENARIO_TUTORIAL_SORT eTUTORIAL) {
    co_yield nullptr;
    OnEvent(eTUTORIAL, nullptr);
}

fen::Routine ScenarioTutorialManager::ThawWhenGone(fen::Ref<fen::GameObject> dialog) {
    do {
        co_yield nullptr;
    } while (dialog);
    // The dialog's own end thaws too; a dialog closed some other way (the back key, a scene change, one that never
    // opened) must not leave the battle frozen.
    if (m_bBattleStartFrozen) {
        m_bBattleStartFrozen = false;
        UtilManager::Instance().OffGameTimeScale();
    }
}
