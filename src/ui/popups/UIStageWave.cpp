/*
 * Fills a paged list of stages from the reward table and the saved clears, pays a page's star
 * reward and starts a battle once a box is confirmed. Init picks a page and hands it to
 * RefreshPage, which gives each grid slot its stage and each page button its number. A click on a
 * page button finds the list through the static instance and ends in RefreshPage again. The
 * current page is the shared state: it has to be set before the page buttons and the gauge are
 * refreshed, as both read it. Awake binds the widgets that the Init methods write to.
 */
#include "ui/popups/UIStageWave.h"

#include <string>

#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "gamedata/savedb/LocalDBStagePageRewardInfo.h"
#include "gamedata/savedb/SaveAction.h"
#include "gamedata/tables/TableStageRewardManager.h"
#include "gamedata/tables/TableStageSpawnManager.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/runtime/Text.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "shell/Services/BattleServices.h"
#include "shell/Services/MessageBoxScreen.h"
#include "shell/Services/UIManager.h"
#include "shell/Stage/StageChangeManager.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"
#include "ui/popups/PopUpWidgets.h"

namespace ui {

namespace {

constexpr const char* kNoRows = "ERROR, Stage Clear Reward Not Exist";
// Used both for the star objects bound per button and for a page's goal, so the two stay in step:
// a page of 10 stages asks for 30 stars.
constexpr int kStarsPerStage = 3;

// An empty result is normal for an unknown page, and the callers test for it before front(), which
// is undefined on an empty vector.
std::vector<const TableStageRewardData*> PageRows(int iPage) {
    return TableStageRewardManager::Instance().GetStageDataListByUIPage(iPage);
}

// Gives 0 without a player row, so that last + 1, the next stage to play, comes out as stage 1.
std::int32_t LastClearStage() {
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    return player != nullptr ? player->LAST_CLEAR_STAGE : 0;
}

// The answer of the start box: the list goes with its sound and the battle of the stage begins under the fog.
void StartStage(int iStage) {
    UIManager::Instance().Close(UI_POPUP::UI_STAGE_WAVE, true);
    StageChangeManager::Instance().OnStageStart(iStage);
    PlayUISound(SOUND_EFFECT_SORT::UI_STAGE_START_YES);
}

::UIMessageBox_Custom* OpenMessageBox() {
    // The cast gives null both when nothing opened and when the popup is of another type, so
    // callers need just one test.
    return dynamic_cast<::UIMessageBox_Custom*>(UIManager::Instance().Open(UI_POPUP::MESSAGE_BOX, true));
}

}  // namespace

// Stage list.

fen::Ref<UIStageWave>& UIStageWave::m_sInstance() {
    // The lambda runs on the first call only, so the reset is registered once. The handle lives on
    // the heap and is not deleted here, which keeps it out of the destruction order at exit.
    static auto* instance = [] {
        auto* ref = new fen::Ref<UIStageWave>();
        fen::ProcessState::RegisterReset("ui.UIStageWave.m_sInstance", [ref] { *ref = fen::Ref<UIStageWave>(); });
        return ref;
    }();
    return *instance;
}

UIStageWave* UIStageWave::GetInstance() {
    return m_sInstance().Get();
}

void UIStageWave::Awake() {
    m_sInstance() = fen::Ref<UIStageWave>(this);
    fen::Transform& root = GetTransform();
    constexpr const char* screen = "UIStageWave";
    m_btnClose = BindChild(root, "ROOT/BtnClose", screen);
    BindClick(m_btnClose.Get(), [this] { OnClickClose(); });
    m_lbWaveTitle = BindWidget<fen::Label>(root, "ROOT/LBTitle", screen);
    m_gStageGridRoot = BindChild(root, "ROOT/GRID", screen);
    m_gStagePageRoot = BindChild(root, "ROOT/PAGE_GRID", screen);
    m_gUIReinCarnationRoot = BindChild(root, "ROOT/REIN_CARNATION", screen);
    // The inner widgets are searched from this block's own transform, so they can be bound only
    // when the block exists.
    if (m_gUIReinCarnationRoot) {
        fen::Transform& reincarnation = m_gUIReinCarnationRoot->GetTransform();
        // This title never changes and is set once here, while the reward label is kept because
        // RefreshPage writes it again.
        SetLabel(BindWidget<fen::Label>(reincarnation, "LBTitle", "UIStageWave REIN_CARNATION"), TextOf(36));
        m_lbReinCarnationReward = BindWidget<fen::Label>(reincarnation, "LBReward", "UIStageWave REIN_CARNATION");
    }
    m_gUIClearRewardRoot = BindChild(root, "ROOT/CLEAR_REWARD", screen);
    if (m_gUIClearRewardRoot) {
        fen::Transform& reward = m_gUIClearRewardRoot->GetTransform();
        m_spPageClearGage = BindWidget<fen::Sprite>(reward, "SPGage", "UIStageWave CLEAR_REWARD");
        m_lbPageClearGem = BindWidget<fen::Label>(reward, "LBReward", "UIStageWave CLEAR_REWARD");
    }
}

void UIStageWave::OnClickClose() {
    // A second click during the closing must not call Close again.
    if (IsClosing()) {
        return;
    }
    Close();
}

void UIStageWave::Init() {
    const std::int32_t last = LastClearStage();
    const TableStageRewardManager& table = TableStageRewardManager::Instance();
    const TableStageRewardData* lastRow = table.GetStageRewardData(last);
    const TableStageRewardData* nextRow = table.GetStageRewardData(last + 1);
    // Without either row the list still opens, on its first page.
    int page = 1;
    // The next stage's row wins. If stage 10 ends page 1 and is the last clear, stage 11's row
    // opens page 2, and page 1 is still checked for its reward below.
    if (nextRow != nullptr) {
        page = nextRow->iUIPage;
    } else if (lastRow != nullptr) {
        page = lastRow->iUIPage;
    }
    RefreshPage(page);
    // Both rows often lie on the same page. The test for a claimed page in OnPageReward is what
    // keeps the second call from paying it again.
    if (lastRow != nullptr) {
        OnPageReward(lastRow->iUIPage);
    }
    if (nextRow != nullptr) {
        OnPageReward(nextRow->iUIPage);
    }
}

void UIStageWave::RefreshPage(int iPage) {
    // Stored first because UIStagePageItem::Init and RefreshPageClearReward read it further down.
    m_iCurrentWavePage = iPage;
    const std::vector<const TableStageRewardData*> rows = PageRows(iPage);
    if (rows.empty()) {
        // The title comes from the page's first row; a page without rows has none.
        SetLabel(m_lbWaveTitle, std::string());
        fen::Log::Error("ERROR, stageRewardDataList is null");
        return;
    }
    SetLabel(m_lbWaveTitle, TextOf(rows.front()->i32StageTitleIdx));
    fen::GameObject* grid = m_gStageGridRoot.Get();
    // The counts must be equal. With fewer rows than slots, the loop below would leave the last
    // slots on the stage of the page shown before.
    if (grid == nullptr || grid->GetTransform().ChildCount() != rows.size()) {
        fen::Log::Error("ERROR, UIStageWave Count is Not Match");
        return;
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // Slots are found by name and named from 1, so rows[0] goes to the child "1".
        fen::Transform* slot = grid->GetTransform().Find(std::to_string(k + 1));
        if (auto* item = slot != nullptr ? slot->GetGameObject().GetComponent<UIStageWaveItem>() : nullptr) {
            item->Init(rows[k]->iStageID);
        }
    }
    if (fen::GameObject* pages = m_gStagePageRoot.Get()) {
        // Every page button is set again, not just the new one, so that the button lit before goes
        // dark.
        for (int i = 1; i <= DefineManager::Instance().MAX_UI_STAGE_PAGE; ++i) {
            fen::Transform* button = pages->GetTransform().Find(std::to_string(i));
            if (auto* item = button != nullptr ? button->GetGameObject().GetComponent<UIStagePageItem>() : nullptr) {
                item->Init(i);
            }
        }
    }
    SetLabel(m_lbReinCarnationReward,
             FormatCount(BattleServices::Instance().GetReinCarnationRewardGem(REINCARNATION_SORT::NORMAL)));
    RefreshPageClearReward();
}

void UIStageWave::RefreshPageClearReward() {
    const std::vector<const TableStageRewardData*> rows = PageRows(m_iCurrentWavePage);
    if (rows.empty()) {
        fen::Log::Error(kNoRows);
        return;
    }
    SetLabel(m_lbPageClearGem, FormatCount(rows.front()->i64RewardClearWave));
    const int needed = GetPageStarRewardCount(m_iCurrentWavePage);
    // The cast comes before the division: 12 of 30 stars give 0.4, where whole numbers would give
    // 0. The test on needed keeps a zero out of the divisor.
    float fill =
        needed > 0 ? static_cast<float>(GetPageStarCount(m_iCurrentWavePage)) / static_cast<float>(needed) : 0.0f;
    // A claimed page shows a full gauge whatever its star count is now.
    if (LocalDBStagePageRewardInfo::Instance().IsRewardGetPage(m_iCurrentWavePage)) {
        fill = 1.0f;
    }
    if (fen::Sprite* gauge = m_spPageClearGage.Get()) {
        gauge->SetFillAmount(fill);
    }
}

void UIStageWave::OnPageReward(int iPage) {
    // The goal is 0 for a page without rows, and 0 stars would reach it. Testing for 0 first
    // refuses such a page and also skips the star count, which would log the same error again.
    const int needed = GetPageStarRewardCount(iPage);
    // A page without rows has nothing to complete.
    if (needed == 0 || GetPageStarCount(iPage) < needed ||
        LocalDBStagePageRewardInfo::Instance().IsRewardGetPage(iPage)) {
        return;
    }
    const std::int64_t gems = GetPageRewardCount(iPage);
    // The mark and the gems are saved as one: a mark that fails to save grants nothing.
    SaveAction action("a page reward");
    // The mark comes before the gems, so a return here leaves the gem count untouched.
    if (!LocalDBStagePageRewardInfo::Instance().AcquirePageReward(iPage)) {
        return;
    }
    LocalDBPlayerInfo::Instance().UpdateGem(gems);
    // The notice opens only after the commit, so it does not announce gems that were not saved.
    if (!action.Commit()) {
        return;
    }
    if (auto* notice =
            dynamic_cast<UIStagePageClear*>(UIManager::Instance().Open(UI_POPUP::UI_STAGE_PAGE_CLEAR, true))) {
        notice->Init(gems);
    }
}

int UIStageWave::GetPageStarCount(int iPage) const {
    const std::vector<const TableStageRewardData*> rows = PageRows(iPage);
    if (rows.empty()) {
        fen::Log::Error(kNoRows);
        return 0;
    }
    int stars = 0;
    for (const TableStageRewardData* row : rows) {
        // A stage without a clear record adds nothing: stages with 3 stars, 2 stars and no record
        // sum to 5.
        if (const DBTableStageInfo* clear = LocalDBStageInfo::Instance().GetClearStageInfo(row->iStageID)) {
            stars += clear->CLAER_STAR;
        }
    }
    return stars;
}

int UIStageWave::GetPageStarRewardCount(int iPage) const {
    const std::vector<const TableStageRewardData*> rows = PageRows(iPage);
    if (rows.empty()) {
        fen::Log::Error(kNoRows);
        return 0;
    }
    return kStarsPerStage * static_cast<int>(rows.size());
}

std::int64_t UIStageWave::GetPageRewardCount(int iPage) const {
    const std::vector<const TableStageRewardData*> rows = PageRows(iPage);
    if (rows.empty()) {
        fen::Log::Error(kNoRows);
        return 0;
    }
    // The reward belongs to the page but is read from its first row; the amounts in the other rows
    // are ignored.
    return rows.front()->i64RewardClearWave;
}

// Stage button.

void UIStageWaveItem::Awake() {
    fen::Transform& root = GetTransform();
    constexpr const char* screen = "UIStageWaveItem";
    m_gLockRoot = BindChild(root, "LOCK", screen);
    m_gUnLockRoot = BindChild(root, "UNLOCK", screen);
    m_gClearRoot = BindChild(root, "CLEAR", screen);
    m_lbUnLockStage = BindWidget<fen::Label>(root, "UNLOCK/LBStage", screen);
    m_lbClearStage = BindWidget<fen::Label>(root, "CLEAR/LBStage", screen);
    // Added in order, so m_gStars[0] is STAR_1. Init relies on index + 1 being the star's number.
    for (int k = 1; k <= kStarsPerStage; ++k) {
        m_gStars.emplace_back(BindChild(root, "CLEAR/STAR_" + std::to_string(k), screen));
    }
    // Only the unlocked and the cleared look get a click handler; a button showing just its lock
    // has none.
    BindClick(BindChild(root, "UNLOCK/BtnClick", screen), [this] { OnClickStage(); });
    BindClick(BindChild(root, "CLEAR/BtnClick", screen), [this] { OnClickStage(); });
}

void UIStageWaveItem::Init(int iStage) {
    m_iCurrentStage = iStage;
    // Buttons are reused from page to page, so all three looks are hidden first, or the one of the
    // previous stage would stay visible.
    SetShown(m_gLockRoot, false);
    SetShown(m_gUnLockRoot, false);
    SetShown(m_gClearRoot, false);
    const DBTableStageInfo* clear = LocalDBStageInfo::Instance().GetClearStageInfo(iStage);
    if (clear != nullptr) {
        SetShown(m_gClearRoot, true);
        SetLabel(m_lbClearStage, std::to_string(iStage));
        for (std::size_t k = 0; k < m_gStars.size(); ++k) {
            // With 2 stars, k = 0 and 1 pass (1 <= 2, 2 <= 2) and k = 2 fails (3 <= 2), so the
            // third star is hidden.
            SetShown(m_gStars[k], static_cast<int>(k) + 1 <= clear->CLAER_STAR);
        }
    } else {
        SetShown(m_gLockRoot, true);
    }
    // The next stage to play also shows its lock, and a cleared one its clear: the tests are apart.
    if (iStage == LastClearStage() + 1) {
        SetShown(m_gUnLockRoot, true);
        SetLabel(m_lbUnLockStage, std::to_string(iStage));
    }
}

void UIStageWaveItem::OnClickStage() {
    // A list already answered takes no second start.
    if (UIStageWave* list = UIStageWave::GetInstance(); list != nullptr && list->IsClosing()) {
        return;
    }
    // The callback below takes this copy by value. The button itself may show another stage, or be
    // gone, when the box is answered.
    const int stage = m_iCurrentStage;
    // The last playable stage itself passes: if it is 50, stage 50 goes on and stage 51 gets the
    // notice.
    if (stage > TableStageSpawnManager::Instance().GetPlayPossibleLastStage()) {
        if (::UIMessageBox_Custom* box = OpenMessageBox()) {
            box->SetMsgBox(-1, 2003, 2, 3, nullptr, nullptr, MSGBOX_SORT::OK);
        }
        return;
    }
    const TableStageRewardData* row = TableStageRewardManager::Instance().GetStageRewardData(stage);
    if (row == nullptr) {
        return;
    }
    // The page number fills the placeholder and the stage ID follows the dash. Stage 14 on page 2
    // therefore ends in "-14", not in its position within the page.
    const std::string title =
        fen::ReplacePlaceholder(TextOf(35), fen::Placeholder::Count, std::to_string(row->iUIPage)) + "-" +
        std::to_string(row->iStageID);
    if (::UIMessageBox_Custom* box = OpenMessageBox()) {
        box->SetMsgBox(
            title, TextOf(34), 2, 3, [stage] { StartStage(stage); }, nullptr, MSGBOX_SORT::OK_CANCEL);
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_STAGE_START);
    // Closed when the question is asked, not when it is answered, so cancelling does not bring it
    // back here.
    UIManager::Instance().Close(UI_POPUP::UI_ARROW, true);
}

// Page button.

void UIStagePageItem::Awake() {
    m_BGOn = BindChild(GetTransform(), "BgOn", "UIStagePageItem");
    BindClick(&GetGameObject(), [this] { OnClickPage(); });
}

void UIStagePageItem::Init(int iStagePage) {
    m_iCurrentPage = iStagePage;
    const UIStageWave* list = UIStageWave::GetInstance();
    // Compares with the page stored in the list, which is why RefreshPage sets that before it
    // calls this. Without a list no button is lit.
    SetShown(m_BGOn, list != nullptr && list->CURRENT_WAVE_PAGE() == iStagePage);
}

void UIStagePageItem::OnClickPage() {
    UIStageWave* list = UIStageWave::GetInstance();
    if (list == nullptr || list->IsClosing()) {
        return;
    }
    // This comes back to Init on this same button, which then lights itself.
    list->RefreshPage(m_iCurrentPage);
}

// Page reward notice.

void UIStagePageClear::Awake() {
    fen::Transform& root = GetTransform();
    constexpr const char* screen = "UIStagePageClear";
    m_btnOK = BindChild(root, "ROOT/BtnOK", screen);
    BindClick(m_btnOK.Get(), [this] { OnClickOK(); });
    // The fixed texts are set here; the reward label waits for Init, which gets the amount.
    SetLabel(BindWidget<fen::Label>(root, "ROOT/BtnOK/LBValue", screen), TextOf(33));
    SetLabel(BindWidget<fen::Label>(root, "ROOT/LBTitle", screen), TextOf(40));
    m_lbReward = BindWidget<fen::Label>(root, "ROOT/REWARD_INFO/LBValue", screen);
}

// Display only: OnPageReward has already saved the gems when it calls this, so closing the notice
// changes no balance.
void UIStagePageClear::Init(std::int64_t i64RewardGem) {
    SetLabel(m_lbReward, FormatCount(i64RewardGem));
}

void UIStagePageClear::OnClickOK() {
    if (IsClosing()) {
        return;
    }
    Close();
}

}  // namespace ui
