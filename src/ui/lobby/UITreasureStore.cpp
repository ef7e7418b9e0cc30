/*
 * Draws the treasure storage popup from the local player record and the storage table, and hands
 * its two gem actions to LocalDBPlayerInfo. Awake binds the widgets and sets the fixed captions,
 * Refresh fills what depends on the level, and Update rewrites the waiting gems and the countdown.
 * A level-up runs from the button through a confirmation box to the player database and back into
 * Refresh, while a successful collect ends with the popup closed. Level and balance are not kept
 * here, so each handler reads them anew.
 */
#include "ui/lobby/UITreasureStore.h"

#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/tables/TableTreasureStoargeManager.h"
#include "platform/runtime/Text.h"
#include "platform/widgets/Label.h"
#include "shell/Services/MessageBoxScreen.h"
#include "shell/Services/UIManager.h"
#include "shell/Treasure/TreasureStorageManager.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"
#include "ui/popups/PopUpWidgets.h"

namespace ui {

namespace {

// One reading of the level with its table rows. The rows are borrowed from the table, and a null
// next is taken as the last level.
struct StoreLevels {
    std::int32_t level = 0;
    const TreasureStoargeData* current = nullptr;
    const TreasureStoargeData* next = nullptr;
};

// At level 4 this looks up rows 4 and 5. Without a player record the level stays 0, so rows 0 and
// 1 are asked for.
StoreLevels ReadLevels() {
    StoreLevels out;
    if (const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()) {
        out.level = player->TREASURE_STORAGE_LEVEL;
    }
    const TableTreasureStoargeManager& table = TableTreasureStoargeManager::Instance();
    out.current = table.GetTreasureStoargeData(out.level);
    out.next = table.GetTreasureStoargeData(out.level + 1);
    return out;
}

// A missing player record counts as 0 gems, which sends any positive price to the not-enough box.
std::int64_t UserGem() {
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    return player != nullptr ? player->USER_GEM : 0;
}

::UIMessageBox_Custom* OpenMessageBox() {
    // The cast gives null when no screen opened and also when it is of another type, so callers
    // test the result once.
    return dynamic_cast<::UIMessageBox_Custom*>(UIManager::Instance().Open(UI_POPUP::MESSAGE_BOX, true));
}

}  // namespace

void UITreasureStore::Awake() {
    fen::Transform& root = GetTransform();
    constexpr const char* screen = "UITreasureStore";
    m_btnClose = BindChild(root, "ROOT/BtnClose", screen);
    m_btnLevelUp = BindChild(root, "ROOT/LEVEL/BTN_INFO/BtnLevelUp", screen);
    m_btnAcquireGem = BindChild(root, "ROOT/ACCUM/BtnAcquire", screen);
    BindClick(m_btnClose.Get(), [this] { OnClose(); });
    BindClick(m_btnLevelUp.Get(), [this] { OnClickLevelUp(); });
    BindClick(m_btnAcquireGem.Get(), [this] { OnClickAcquire(); });
    SetLabel(BindWidget<fen::Label>(root, "ROOT/LBTitle", screen), TextOf(41));
    SetLabel(BindWidget<fen::Label>(root, "ROOT/LEVEL/TITLE_INFO/LBTitle", screen), TextOf(42));
    SetLabel(BindWidget<fen::Label>(root, "ROOT/GIVE/LBTitle", screen), TextOf(43));
    SetLabel(BindWidget<fen::Label>(root, "ROOT/ACCUM/TITLE_INFO/LBTitle", screen), TextOf(44));
    SetLabel(BindWidget<fen::Label>(root, "ROOT/ACCUM/BtnAcquire/ROOT/LBValue", screen), TextOf(45));
    m_gLevelInfo = BindChild(root, "ROOT/LEVEL/BTN_INFO", screen);
    m_lbLevelUpPrice = BindWidget<fen::Label>(root, "ROOT/LEVEL/BTN_INFO/BtnLevelUp/ROOT/LBPrice", screen);
    m_lbCurrentLevel = BindWidget<fen::Label>(root, "ROOT/LEVEL/TITLE_INFO/LBValue", screen);
    m_lbCurrent_Give_Gem = BindWidget<fen::Label>(root, "ROOT/GIVE/LBValue", screen);
    m_gNextLevel_GiveInfo = BindChild(root, "ROOT/GIVE/NEXT", screen);
    m_lbNext_Give_Gem = BindWidget<fen::Label>(root, "ROOT/GIVE/NEXT/LBValue", screen);
    m_lbAccumGem = BindWidget<fen::Label>(root, "ROOT/ACCUM/REWARD_INFO/LBValue", screen);
    m_lbGiveCoolTime = BindWidget<fen::Label>(root, "ROOT/TIME/LBValue", screen);
}

void UITreasureStore::Update() {
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    // Refresh leaves these two labels alone; they get their values here, with 0 gems when there is
    // no player record.
    SetLabel(m_lbAccumGem, FormatCount(player != nullptr ? player->TREASURE_STORAGE_ACCUM_GEM : 0));
    SetLabel(m_lbGiveCoolTime, FormatRemainTime(TreasureStorageManager::Instance().GetRemainGiveTime()));
}

std::string UITreasureStore::FormatRemainTime(std::int64_t i64Seconds) {
    // Minutes are not split into hours: 59 gives "0:59" and 3600 gives "60:0".
    return std::to_string(i64Seconds / 60) + ":" + std::to_string(i64Seconds % 60);
}

void UITreasureStore::Refresh() {
    const StoreLevels levels = ReadLevels();
    // The price belongs to the level being bought, so at level 4 it comes from row 5. With no next
    // row the label keeps its old text, but it sits under BTN_INFO, which is hidden below.
    if (levels.next != nullptr) {
        SetLabel(m_lbLevelUpPrice, FormatCount(levels.next->i64UpgradeNeedGem));
    }
    std::string level = std::to_string(levels.level);
    SetLabel(m_lbCurrent_Give_Gem, FormatCount(levels.current != nullptr ? levels.current->i64GiveGem : 0));
    const bool hasNext = levels.next != nullptr;
    if (hasNext) {
        SetLabel(m_lbNext_Give_Gem, FormatCount(levels.next->i64GiveGem));
    } else {
        // The mark goes on a second line of the same label: level 10 without a row 11 shows "10"
        // with "(MAX)" beneath it.
        level += "\n(MAX)";
    }
    // Both are set in either case, so a level-up that reaches the last level hides the next drop
    // and the button on the following Refresh.
    SetShown(m_gNextLevel_GiveInfo, hasNext);
    SetShown(m_gLevelInfo, hasNext);
    SetLabel(m_lbCurrentLevel, level);
}

void UITreasureStore::OnClickLevelUp() {
    if (IsClosing()) {
        return;
    }
    const StoreLevels levels = ReadLevels();
    // The button is hidden at the last level, but the price below is read through next, so the
    // pointer must be tested here as well.
    if (levels.next == nullptr) {
        return;
    }
    auto* box = OpenMessageBox();
    if (box == nullptr) {
        return;
    }
    const std::int64_t price = levels.next->i64UpgradeNeedGem;
    // This test just picks the box to show and takes no gems. A balance equal to the price passes:
    // 500 gems are enough for a price of 500.
    if (UserGem() < price) {
        box->SetMsgBox(46, 8, 2, -1, nullptr, nullptr, MSGBOX_SORT::OK);
        return;
    }
    const std::string content = fen::ReplacePlaceholder(TextOf(47), fen::Placeholder::Count, FormatCount(price));
    // The box can outlive this popup, so its callback holds a Ref instead of this and does nothing
    // once Get gives null.
    fen::Ref<UITreasureStore> self(this);
    box->SetMsgBox(
        TextOf(46), content, 2, 3,
        [self] {
            if (UITreasureStore* store = self.Get()) {
                store->OnLevelUP_TreasureStorage();
            }
        },
        nullptr, MSGBOX_SORT::OK_CANCEL);
}

void UITreasureStore::OnLevelUP_TreasureStorage() {
    // The balance is checked again by the level-up itself; a refused one changes nothing and plays nothing.
    if (LocalDBPlayerInfo::Instance().OnTreasureStorage_LevelUP()) {
        PlayUISound(SOUND_EFFECT_SORT::UI_GEM_LEVEL_UP);
    }
    // Needed after a success for the new level, price and drop; after a refusal it redraws the
    // same values.
    Refresh();
}

void UITreasureStore::OnClickAcquire() {
    if (IsClosing()) {
        return;
    }
    // The gems are moved before any screen opens. If the message box is missing, just the message
    // is lost; the sound and the closing still follow.
    const std::int64_t moved = LocalDBPlayerInfo::Instance().OnTreasureStorage_AcquireAccumGem();
    if (moved < 1) {
        return;
    }
    if (auto* box = OpenMessageBox()) {
        const std::string content = fen::ReplacePlaceholder(TextOf(48), fen::Placeholder::Count, FormatCount(moved));
        box->SetMsgBox(TextOf(41), content, 2, -1, nullptr, nullptr, MSGBOX_SORT::OK);
    }
    PlayUISound(SOUND_EFFECT_SORT::UI_GEM_ACQUIRE_OK);
    UIManager::Instance().Close(UI_POPUP::UI_TREASURE_STORE, true);
}

void UITreasureStore::OnClose() {
    if (IsClosing()) {
        return;
    }
    Close();
}

}  // namespace ui
