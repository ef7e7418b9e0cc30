/*
 * Lists the king buffs and sells their levels. The tab gives the grid one level-1 table row per
 * buff, and the grid hands each row to a UIKingBuffItem through SetGridData. The item keeps only
 * that row and looks up the saved level anew on each redraw and purchase, so the save stays the
 * single source of the current level. A purchase writes the level and the price in one SaveAction,
 * then redraws the line.
 */
#include "ui/heroinfo/UIHeroMilitaryInfo_KingBuff.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "gamedata/savedb/LocalDBKingBuffManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/SaveAction.h"
#include "gamedata/tables/TableBuffKingManager.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/resources/Resources.h"
#include "platform/widgets/Label.h"
#include "shell/Services/UIBase.h"
#include "shell/Services/UIManager.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"
#include "ui/popups/PopUpWidgets.h"
#include "ui/scrollgrid/CustomGrid.h"
#include "ui/scrollgrid/UIScrollViewEx.h"

namespace ui {

namespace {

constexpr const char* kLineLayout = "UI/Prefab/UI_MILITARY_INFO/KING_BUFF/UIKingBuffItem";
constexpr int kTextGemShort = 8;
constexpr int kTextGoldShort = 67;
constexpr float kToastSeconds = 3.0f;

// Cut towards zero; out-of-range values saturate and NaN reads as 0.
std::int64_t TruncateValue(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    // The largest 64-bit integer, 9223372036854775807, has no exact float and rounds up to 2^63.
    // Comparing with >= therefore catches the first value whose cast would overflow, which would
    // be undefined behaviour.
    constexpr auto kMax = static_cast<float>(std::numeric_limits<std::int64_t>::max());
    if (value >= kMax) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= -kMax) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

// Null means that the buff has no saved row, which the callers treat as level 0.
const DBTableKingBuffInfo* SavedBuff(std::int32_t id) {
    return LocalDBKingBuffManager::Instance().GetKingBuffInfo(id);
}

}  // namespace

// The tab.

fen::Ref<UIHeroMilitaryInfo_KingBuff>& UIHeroMilitaryInfo_KingBuff::m_sInstance() {
    // The reference lives on the heap for the whole process, so the reset callback may keep its
    // pointer and clear it at any time.
    static auto* instance = [] {
        auto* ref = new fen::Ref<UIHeroMilitaryInfo_KingBuff>();
        fen::ProcessState::RegisterReset("ui.UIHeroMilitaryInfo_KingBuff",
                                         [ref] { *ref = fen::Ref<UIHeroMilitaryInfo_KingBuff>(); });
        return ref;
    }();
    return *instance;
}

UIHeroMilitaryInfo_KingBuff* UIHeroMilitaryInfo_KingBuff::GetInstance() {
    return m_sInstance().Get();
}

void UIHeroMilitaryInfo_KingBuff::Awake() {
    m_sInstance() = fen::Ref<UIHeroMilitaryInfo_KingBuff>(this);
    fen::Transform& root = GetTransform();
    constexpr const char* screen = "UIHeroMilitaryInfo_KingBuff";
    m_ScrollView = BindWidget<ScrollGrid::UIScrollViewEx>(root, "ROOT/SCROLL_VIEW", screen);
    m_Grid = BindWidget<ScrollGrid::CustomGrid>(root, "ROOT/SCROLL_VIEW/Grid", screen);
    // Needs m_Grid, so it must follow the binding above.
    InitKingBuffDataList();
}

void UIHeroMilitaryInfo_KingBuff::OnDestroy() {
    // A tab that woke after this one keeps its own registration.
    if (m_sInstance().Get() == this) {
        m_sInstance() = fen::Ref<UIHeroMilitaryInfo_KingBuff>();
    }
}

void UIHeroMilitaryInfo_KingBuff::InitKingBuffDataList() {
    ScrollGrid::CustomGrid* grid = m_Grid.Get();
    if (grid == nullptr) {
        return;
    }
    auto list = std::make_shared<ScrollGrid::GridDataList>();
    for (const TableBuffKingData* buff : TableBuffKingManager::Instance().GetDataListByUIOrder_LEVEL_1()) {
        // Stored as a const TableBuffKingData*. SetGridData asks for exactly this type, so a
        // change here must be made there too.
        list->emplace_back(buff);
    }
    grid->Init(std::move(list), fen::Resources::Load<fen::Template>(kLineLayout));
}

// One line.

void UIKingBuffItem::Awake() {
    fen::Transform& root = GetTransform();
    constexpr const char* screen = "UIKingBuffItem";
    m_lbBuffComment = BindWidget<fen::Label>(root, "ROOT/COMMENT/LBValue", screen);
    m_lbBuffLevel = BindWidget<fen::Label>(root, "ROOT/LEVEL_TITLE/LBValue", screen);
    m_lbBuffValue = BindWidget<fen::Label>(root, "ROOT/BUFF_VALUE/LBValue", screen);
    m_BtnLevelUP_Gem = BindChild(root, "ROOT/LEVEL_UP_BTN/BtnLevelUp_GEM", screen);
    m_lbLevelUp_NeedGem = BindWidget<fen::Label>(root, "ROOT/LEVEL_UP_BTN/BtnLevelUp_GEM/ROOT/LBPrice", screen);
    m_BtnLevelUP_Gold = BindChild(root, "ROOT/LEVEL_UP_BTN/BtnLevelUp_GOLD", screen);
    m_lbLevelUp_NeedGold = BindWidget<fen::Label>(root, "ROOT/LEVEL_UP_BTN/BtnLevelUp_GOLD/ROOT/LBPrice", screen);
    BindClick(m_BtnLevelUP_Gem.Get(), [this] { OnClickLevelUP_GEM(); });
    BindClick(m_BtnLevelUP_Gold.Get(), [this] { OnClickLevelUP_GOLD(); });
}

void UIKingBuffItem::SetGridData(const ScrollGrid::GridArgs* args) {
    const ScrollGrid::GridItem* item = ScrollGrid::BeginGridRow(*this, args);
    if (item == nullptr) {
        return;
    }
    // The pointer form of any_cast returns null for another stored type and does not throw. The
    // line then holds no buff, and Refresh leaves its labels alone.
    const auto* row = std::any_cast<const TableBuffKingData*>(item);
    m_TableBuffKingData = row != nullptr ? *row : nullptr;
    Refresh();
}

const TableBuffKingData* UIKingBuffItem::GetNextLevelData() const {
    const TableBuffKingData* levelOne = m_TableBuffKingData;
    if (levelOne == nullptr) {
        return nullptr;
    }
    const DBTableKingBuffInfo* saved = SavedBuff(levelOne->iKingBuffID);
    // A saved level 4 asks for level 5, and a buff never bought asks for level 1. Past the last
    // level the table has no row, and the null result stands for the maximum.
    const std::int32_t next = saved != nullptr ? saved->BUFF_LEVEL + 1 : 1;
    return TableBuffKingManager::Instance().GetData(levelOne->iKingBuffID, next);
}

void UIKingBuffItem::Refresh() {
    const TableBuffKingData* levelOne = m_TableBuffKingData;
    if (levelOne == nullptr) {
        return;
    }
    const DBTableKingBuffInfo* saved = SavedBuff(levelOne->iKingBuffID);
    // Stays null for a buff without a saved row, which shows as "LV 0" and "+0" beside the price
    // of level 1.
    const TableBuffKingData* current =
        saved != nullptr ? TableBuffKingManager::Instance().GetData(levelOne->iKingBuffID, saved->BUFF_LEVEL) : nullptr;
    SetLabel(m_lbBuffComment, TextOf(levelOne->iBufftxt));
    SetLabel(m_lbBuffLevel, "LV " + std::to_string(current != nullptr ? current->iBuffLevel : 0));
    SetLabel(m_lbBuffValue, "+" + std::to_string(current != nullptr ? TruncateValue(current->GetBuffValue()) : 0));
    const TableBuffKingData* next = GetNextLevelData();
    // Without a next level both prices read "MAX", and a click on either button ends in LevelUp
    // before any price is compared.
    SetLabel(m_lbLevelUp_NeedGem, next != nullptr ? std::to_string(next->i64UpgradeNeedGem) : std::string("MAX"));
    SetLabel(m_lbLevelUp_NeedGold, next != nullptr ? std::to_string(next->i64UpgradeNeedGold) : std::string("MAX"));
}

void UIKingBuffItem::OnClickLevelUP_GEM() {
    LevelUp(Currency::Gem);
}

void UIKingBuffItem::OnClickLevelUP_GOLD() {
    LevelUp(Currency::Gold);
}

void UIKingBuffItem::LevelUp(Currency currency) {
    // A popup on its way out takes no more purchases.
    if (const UIBase* popUp = GetComponentInParent<UIBase>(); popUp != nullptr && popUp->IsClosing()) {
        return;
    }
    const TableBuffKingData* next = GetNextLevelData();
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    if (next == nullptr || player == nullptr) {
        return;
    }
    const bool gem = currency == Currency::Gem;
    // Read before the level is written: afterwards GetNextLevelData would return the following
    // level with its own price.
    const std::int64_t price = gem ? next->i64UpgradeNeedGem : next->i64UpgradeNeedGold;
    // A balance equal to the price is enough: 500 buys a level that costs 500, while 499 brings
    // the notice.
    if ((gem ? player->USER_GEM : player->USER_GOLD) < price) {
        ::UIManager::Instance().ShowNotify(TextOf(gem ? kTextGemShort : kTextGoldShort), kToastSeconds);
        return;
    }
    // The level and its price are saved as one: a failed write costs nothing.
    SaveAction action("a king buff's level-up");
    // Leaving here skips both the payment and the Commit, so a level that failed to save is not
    // charged.
    if (!LocalDBKingBuffManager::Instance().UpdageKingBuffLevelUP(next->iKingBuffID, -1)) {
        fen::Log::Error("ERROR, UIKingBuffItem, LevelUp() : the level was not saved : " +
                        std::to_string(next->iKingBuffID));
        return;
    }
    if (gem) {
        LocalDBPlayerInfo::Instance().UpdateGem(-price);
    } else {
        LocalDBPlayerInfo::Instance().UpdateGold(-price);
    }
    if (!action.Commit()) {
        return;
    }
    // Sound and redraw wait for the commit, so the player sees the new level only once it is saved
    // together with its payment.
    PlayUISound(gem ? SOUND_EFFECT_SORT::UI_SHOP_OK_GEM : SOUND_EFFECT_SORT::UI_SHOP_OK_GOLD);
    Refresh();
}

}  // namespace ui
