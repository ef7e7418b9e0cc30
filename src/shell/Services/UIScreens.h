#pragma once
// The popups the shell drives, as the shell sees them: one interface each, which the user interface's popup of the
// same kind implements and registers for its layout. Shell code names them by their popup names (the aliases at
// the end) and casts what UIManager::Open gives to these.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "gamedata/Define/Enums.h"
#include "platform/core/Routine.h"
#include "shell/Services/UIBase.h"

// One page of a story or tutorial dialog: a picture, a text id and the story music (0 keeps what plays).
struct SCENARIO_INFO {
    SCENARIO_INFO() = default;
    SCENARIO_INFO(std::int32_t scenarioTex, std::int32_t txtIdx, std::int32_t bgmScenarioIdx)
        : iScenarioTex(scenarioTex), iTxtIdx(txtIdx), iBGMScenarioIdx(bgmScenarioIdx) {}
    std::int32_t iScenarioTex = -1;
    std::int32_t iTxtIdx = -1;
    std::int32_t iBGMScenarioIdx = -1;
};
struct SCENARIO_TUTORIAL_INFO {
    SCENARIO_TUTORIAL_INFO() = default;
    SCENARIO_TUTORIAL_INFO(std::int32_t scenarioTex, std::int32_t txtIdx, std::int32_t bgmScenarioIdx)
        : iScenarioTex(scenarioTex), iTxtIdx(txtIdx), iBGMScenarioIdx(bgmScenarioIdx) {}
    std::int32_t iScenarioTex = -1;
    std::int32_t iTxtIdx = -1;
    std::int32_t iBGMScenarioIdx = -1;
};

// The stage-change fog (UI_FOG).
class StageFogScreen : public UIBase {
  public:
    using ChangeStartAniEndCallback = std::function<fen::Routine()>;
    using OnFogEndCallback = std::function<void()>;
    // Fog in; once it covers the screen, the callback's routine runs on the fog.
    virtual void OnStageChangeStart(ChangeStartAniEndCallback callback) = 0;
    // Fog out; once it is gone, the callback runs and the fog closes.
    virtual void OnStageChangeEnd(OnFogEndCallback fogEndCallback) = 0;
    // The fully fogged state at once.
    virtual void PlayAniEnd() = 0;
};

// The shared message box (MESSAGE_BOX).
class MessageBoxScreen : public UIBase {
  public:
    // Texts by text id (an id the table lacks gives an empty text); both actions replace earlier ones.
    virtual void SetMsgBox(int iTitleKey, int iContentKey, int iOKTextKey, int iCancelTextKey, Callback Ok,
                           Callback Cancel, MSGBOX_SORT sort) = 0;
    virtual void SetMsgBox(const std::string& strTitle, const std::string& strContent, int iOKTextKey,
                           int iCancelTextKey, Callback Ok, Callback Cancel, MSGBOX_SORT sort) = 0;
    virtual void SetContentColor(glm::vec4 color) = 0;
    virtual void OnOK() = 0;
    virtual void OnCancel() = 0;
};

// The toast (UI_NOTI); it lasts as long as its clip, whatever the duration.
class ToastScreen : public UIBase {
  public:
    virtual void SetNotify(const std::string& strContent, float fDuration) = 0;
};

// The story dialog (UI_SCENARIO).
class StoryScreen : public UIBase {
  public:
    virtual void Init(SCENARIO_SORT eSCENARIO_SORT, std::vector<SCENARIO_INFO> scenarioList) = 0;
};

// The tutorial dialog (UI_SCENARIO_TUTORIAL).
class TutorialStoryScreen : public UIBase {
  public:
    virtual void Init(SCENARIO_TUTORIAL_SORT eSCENARIO_TUTORIAL_SORT,
                      std::vector<SCENARIO_TUTORIAL_INFO> scenarioTutorialList) = 0;
};

// The tutorial arrow (UI_ARROW).
class TutorialArrowScreen : public UIBase {
  public:
    virtual void Init(SCENARIO_TUTORIAL_SORT eTUTORIAL, bool bActiveColl) = 0;
    // Puts the arrow sprite on a world point, then moves it by extra in its own space.
    virtual void UpdatePos(glm::vec3 target, glm::vec3 extra) = 0;
};

// The help pages (UI_TUTORIAL).
class HelpPagesScreen : public UIBase {
  public:
    virtual void Init() = 0;
};

// The relic-acquired popup (UI_ACQUIRE): one relic at a time while the relic queue feeds it.
class RelicAcquiredScreen : public UIBase {
  public:
    // The current relic is done (also true for a popup just made): ready for the next one.
    virtual bool IS_DIR_END() const = 0;
    // Shows the relic's sprite with a light of the grade's colour for 3 s of fixed steps.
    virtual void Init(const std::string& strSpriteName, RELIC_GRADE eGrade) = 0;
};

// The honor-acquired popup (UI_ACQUIRE_HONOR).
class HonorAcquiredScreen : public UIBase {
  public:
    virtual bool IS_DIR_END() const = 0;
    // Shows the amount as a plain number for 10 s of fixed steps, then closes.
    virtual void Init(std::int64_t i64Acquire) = 0;
};

// The pay-back popup (UI_RELIC_REWARD): the gold paid for relics beyond the number one may keep.
class RelicPaybackScreen : public UIBase {
  public:
    virtual void Init(int iReward) = 0;
};

// The names the shell calls them by.
using UIFog = StageFogScreen;
using UIMessageBox_Custom = MessageBoxScreen;
using UINotification = ToastScreen;
using UIScenario = StoryScreen;
using UIScenarioTutorial = TutorialStoryScreen;
using UIArrow = TutorialArrowScreen;
using UITutorial = HelpPagesScreen;
using UIAcquire = RelicAcquiredScreen;
using UIAcquireHonor = HonorAcquiredScreen;
using UIRelicReward = RelicPaybackScreen;
