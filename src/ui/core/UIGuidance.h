#pragma once
// The guidance popups: the story and tutorial dialogs (a page at a time, a picture and a typed comment), the
// tutorial arrow that points at what the current step wants touched, and the help pages.

#include <deque>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "shell/Services/HelpPagesScreen.h"
#include "shell/Services/StoryScreen.h"
#include "shell/Services/TutorialArrowScreen.h"
#include "shell/Services/TutorialStoryScreen.h"

namespace fen {
class Label;
class Sprite;
class Typewriter;
}  // namespace fen

namespace ui {

// What the two dialogs share: the comment button, its back, the typed label and the numbered pictures.
struct DialogWidgets {
    fen::Ref<fen::GameObject> m_btnComment;
    fen::Ref<fen::Sprite> m_spCommentBack;
    fen::Ref<fen::Label> m_lbComment;
    fen::Ref<fen::Typewriter> m_twComment;
    fen::Ref<fen::GameObject> m_tSceneTexRoot;

    void Bind(fen::Transform& root);
    // Exactly the picture named by the number is active; the comment shows the text, typed from its start.
    void ShowPage(std::int32_t iScenarioTex, std::int32_t iTxtIdx);
    // A first click finishes the typing; true when it did.
    bool FinishTyping();
    void FitBack();
};

class UIScenario : public ::StoryScreen, public DialogWidgets {
  public:
    void Init(SCENARIO_SORT eSCENARIO_SORT, std::vector<SCENARIO_INFO> scenarioList) override;
    void OnClickComment();
    void Close() override;

    SCENARIO_SORT m_eCUR_SCENARIO = SCENARIO_SORT::NONE;
    std::deque<SCENARIO_INFO> m_ScenarioList;

  protected:
    void Awake() override;
    void Update() override;

  private:
    void NextPage();
};

class UIScenarioTutorial : public ::TutorialStoryScreen, public DialogWidgets {
  public:
    void Init(SCENARIO_TUTORIAL_SORT eSCENARIO_TUTORIAL_SORT,
              std::vector<SCENARIO_TUTORIAL_INFO> scenarioTutorialList) override;
    void OnClickComment();
    void Close() override;

    SCENARIO_TUTORIAL_SORT m_eCUR_TUTORIAL = SCENARIO_TUTORIAL_SORT::NONE;
    std::deque<SCENARIO_TUTORIAL_INFO> m_ScenarioTutorialList;

  protected:
    void Awake() override;
    void Update() override;

  private:
    void NextPage();
};

class UIArrow : public ::TutorialArrowScreen {
  public:
    // Where the arrow of a step goes and how its sprite sits there.
    struct Placement {
        enum class Under { Self, ScenePath, PopUpPath, KingCommander } under = Under::Self;
        std::string path;
        UI_POPUP popUp = UI_POPUP::MESSAGE_BOX;
        glm::vec3 spriteLocal{0.0f};
        float rotation = 0.0f;
        glm::vec3 targetExtra{0.0f};
    };
    static Placement PlacementOf(SCENARIO_TUTORIAL_SORT step);

    void Init(SCENARIO_TUTORIAL_SORT eTUTORIAL, bool bActiveColl) override;
    void UpdatePos(glm::vec3 target, glm::vec3 extra) override;

    SCENARIO_TUTORIAL_SORT m_eCUR_TUTORIAL = SCENARIO_TUTORIAL_SORT::NONE;
    fen::Ref<fen::Sprite> m_spArrow;
    fen::Ref<fen::GameObject> m_gTarget;
    glm::vec3 m_vTargetExtra{0.0f};
    fen::Ref<fen::GameObject> m_gColl;
    bool m_bActiveColl = true;

  protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
};

class UITutorial : public ::HelpPagesScreen {
  public:
    // The page shown, kept for the whole run of the program.
    static inline std::int32_t m_siCurPage = 1;

    void Init() override;
    void OnClose();
    void OnClickNextPage();
    void OnClickPrevPage();
    void Close() override;

    fen::Ref<fen::GameObject> m_btnClose;
    fen::Ref<fen::Label> m_lbTutorialTitle;
    fen::Ref<fen::Label> m_lbTutorialComment;
    fen::Ref<fen::Label> m_lbPage;
    fen::Ref<fen::GameObject> m_btnNext;
    fen::Ref<fen::GameObject> m_btnPrev;
    fen::Ref<fen::Sprite> m_spTitleIcon;
    fen::Ref<fen::GameObject> m_tKingUIRoot;

  protected:
    void Awake() override;

  private:
    void ShowPage(std::int32_t page);
};

}  // namespace ui
