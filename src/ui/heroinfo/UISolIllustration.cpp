/*
 * Builds the catalogue list and fills each row with two soldier places and their stats. Awake
 * binds the widgets and hands the fixed lines to the grid, so the grid must be bound before
 * InitDataList runs; Init then orders the panels. The grid passes each line back through
 * SetGridData, which draws the two halves with Refresh, and that calls SetStat once per stat
 * entry. Bonuses depend on the commander of the open information popup, looked up again for each
 * stat drawn, so no commander is stored here.
 */
#include "ui/heroinfo/UISolIllustration.h"

#include <memory>
#include <utility>

#include "battle/buffs/BuffManager.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Format.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/Sprite.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"
#include "ui/heroinfo/UIHeroMilitaryInfo.h"
#include "ui/popups/PopUpWidgets.h"
#include "ui/scrollgrid/CustomGrid.h"
#include "ui/scrollgrid/UIScrollViewEx.h"

namespace ui {

namespace {

constexpr const char* kLineLayout = "UI/Prefab/UI_SOL_ILLUSTRATION/UISolIllustrationItem";
constexpr int kTextClose = 49;

using STAT = UI_SOL_ILLUSTARTION_STAT_SORT;

// Ties a stat to the child path below a soldier place where its title and value labels sit.
struct StatEntry {
    STAT sort;
    const char* path;
};
// The six entries of a place, in drawing order.
constexpr StatEntry kStatEntries[] = {
    {STAT::HP, "STAT/HP"},
    {STAT::BLOCK, "STAT/BLOCK"},
    {STAT::KNOCKBACK, "STAT/KNOCKBACK"},
    {STAT::ATTACK, "STAT/ATTACK"},
    {STAT::ATTACK_SPEED, "STAT/ATTACK_SPEED"},
    {STAT::ATTACK_RANGE, "STAT/ATTACK_RANGE"},
};

// Maps a stat to the text index of its title. NONE leaves the switch and returns 0, as would a
// value outside the enum.
int TitleTextOf(STAT sort) {
    switch (sort) {
        case STAT::HP:
            return 15;
        case STAT::BLOCK:
            return 91;
        case STAT::KNOCKBACK:
            return 20;
        case STAT::ATTACK:
            return 16;
        case STAT::ATTACK_SPEED:
            return 17;
        case STAT::ATTACK_RANGE:
            return 18;
        case STAT::NONE:
            break;
    }
    return 0;
}

// The kind whose military the bonuses are for: the information popup's commander, through its saved row and that
// row's table level. A commander without a saved row (or no popup at all) still names its own kind.
std::int64_t CommanderKind() {
    // Without the popup the kind is -1. That value still goes through the saved-hero lookup and is
    // returned unchanged if no record matches, so the buff queries receive -1 as the commander.
    const UIHeroMilitaryInfo* info = UIHeroMilitaryInfo::GetInstance();
    const std::int64_t kind = info != nullptr ? info->HERO_KIND() : -1;
    if (const DBTableHeroInfo* saved = LocalDBHeroManager::Instance().GetHeroInfo(kind)) {
        // The lookup needs the kind and the saved level together. If the table has no row for that
        // pair, control falls through to the popup's own kind.
        if (const TableHeroData* row = TableHeroManager::Instance().GetHeroData(saved->HERO_KIND, saved->HERO_LEVEL)) {
            return row->i64Kind;
        }
    }
    return kind;
}

// The table value and the buffed one, both as 32-bit floats.
std::pair<float, float> ValuesOf(STAT sort, const TableSoldierData& row, std::int64_t commander) {
    // Each case passes the same soldier filter (SOLDIER, no hero type, the row's sort, the
    // commander) and differs only in the stat and its buff query. The second value is the buffed
    // total, not the increase; SetStat subtracts the first from it.
    const BuffManager& buffs = BuffManager::Instance();
    constexpr DEFENDER_TYPE kSoldier = DEFENDER_TYPE::SOLDIER;
    constexpr HERO_TYPE kNone = HERO_TYPE::NONE;
    switch (sort) {
        case STAT::HP:
            // HP is buffed as an integer and only then converted, so the buff query works on the
            // exact table value. Attack is handled the same way.
            return {static_cast<float>(row.i64HP),
                    static_cast<float>(buffs.GetHPValueByBuff(row.i64HP, kSoldier, kNone, row.sortType, commander))};
        case STAT::BLOCK:
            return {row.fBlockRate,
                    buffs.GetBlockValueByBuff(row.fBlockRate, kSoldier, kNone, row.sortType, commander)};
        case STAT::KNOCKBACK:
            return {row.fAttackKnockBack,
                    buffs.GetKnockValueByBuff(row.fAttackKnockBack, kSoldier, kNone, row.sortType, commander)};
        case STAT::ATTACK:
            return {static_cast<float>(row.i64Attack), static_cast<float>(buffs.GetAttackValueByBuff(
                                                           row.i64Attack, kSoldier, kNone, row.sortType, commander))};
        case STAT::ATTACK_SPEED:
            return {row.fAttackSpeed,
                    buffs.GetAttackSpeedValueByBuff(row.fAttackSpeed, kSoldier, kNone, row.sortType, commander)};
        case STAT::ATTACK_RANGE:
            return {row.fAttackRange,
                    buffs.GetAttackRangeValueByBuff(row.fAttackRange, kSoldier, kNone, row.sortType, commander)};
        case STAT::NONE:
            break;
    }
    // Reached for NONE: equal values give a bonus of 0.
    return {0.0f, 0.0f};
}

}  // namespace

// The popup.

const std::array<UISolIllustration::Line, UISolIllustration::kLineCount>& UISolIllustration::Lines() {
    // Each pair is one row, left place then right, and the numbers are keys into the soldier
    // table. In {3, 101} both places show; in {501, 0} the right one is hidden by Refresh. The
    // array size is kLineCount, so adding a row means raising that constant too; a shorter list
    // would leave {0, 0} rows with both places hidden.
    static const std::array<Line, kLineCount> lines = {{
        {3, 101},   {4, 102},   {5, 103},   {6, 104},   {7, 301},   {8, 302},   {9, 303},   {10, 304},  {11, 305},
        {201, 401}, {202, 402}, {203, 403}, {204, 404}, {205, 405}, {206, 406}, {207, 407}, {208, 408}, {209, 409},
        {501, 0},   {502, 0},   {503, 0},   {504, 0},   {505, 0},   {506, 0},   {507, 0},   {508, 0},   {509, 0},
    }};
    return lines;
}

void UISolIllustration::Awake() {
    fen::Transform& root = GetTransform();
    constexpr const char* screen = "UISolIllustration";
    m_btnClose = BindChild(root, "ROOT/BtnClose", screen);
    BindClick(m_btnClose.Get(), [this] { OnClickClose(); });
    SetLabel(BindWidget<fen::Label>(root, "ROOT/BtnClose/Background/LBTitle", screen), TextOf(kTextClose));
    m_lbTitle = BindWidget<fen::Label>(root, "ROOT/TITLE/LBTitle", screen);
    const UIHeroMilitaryInfo* info = UIHeroMilitaryInfo::GetInstance();
    // The title is copied from the information popup at this moment; with no such popup it is an
    // empty string.
    SetLabel(m_lbTitle, info != nullptr ? info->TITLE() : std::string());
    m_ScrollView = BindWidget<ScrollGrid::UIScrollViewEx>(root, "ROOT/SOL_ILLUSTRATION/ROOT/SCROLL_VIEW", screen);
    m_Grid = BindWidget<ScrollGrid::CustomGrid>(root, "ROOT/SOL_ILLUSTRATION/ROOT/SCROLL_VIEW/Grid", screen);
    InitDataList();
}

// Must run after Awake, because it reaches the list's panel through m_ScrollView. Without a root
// panel there is no depth to copy, and nothing changes.
void UISolIllustration::Init() {
    fen::Panel* rootPanel = GetComponent<fen::Panel>();
    if (rootPanel == nullptr) {
        return;
    }
    // One depth serves both panels: with a root depth of 30, the root and the scroll view both get
    // explicit order 30. The list then stays level with its popup instead of keeping an order of
    // its own.
    const int depth = rootPanel->Depth();
    rootPanel->SetRenderOrder(fen::Panel::RenderOrder::Explicit);
    rootPanel->SetExplicitOrder(depth);
    if (ScrollGrid::UIScrollViewEx* view = m_ScrollView.Get()) {
        if (fen::Panel* viewPanel = view->GetComponent<fen::Panel>()) {
            viewPanel->SetRenderOrder(fen::Panel::RenderOrder::Explicit);
            viewPanel->SetExplicitOrder(depth);
        }
    }
}

void UISolIllustration::OnClickClose() {
    // A second click while the popup is already closing must not call Close again.
    if (IsClosing()) {
        return;
    }
    Close();
}

void UISolIllustration::InitDataList() {
    ScrollGrid::CustomGrid* grid = m_Grid.Get();
    if (grid == nullptr) {
        return;
    }
    auto list = std::make_shared<ScrollGrid::GridDataList>();
    for (const Line& line : Lines()) {
        // Each entry holds a copy of the Line itself. SetGridData casts back to exactly this type,
        // so changing what is stored here means changing the cast there as well.
        list->emplace_back(line);
    }
    grid->Init(std::move(list), fen::Resources::Load<fen::Template>(kLineLayout));
}

// One line.

void UISolIllustrationItem::Awake() {
    // The lines draw in the scroll view's panel, clipped with it.
    if (fen::Panel* own = GetComponent<fen::Panel>()) {
        fen::Destroy(own);
    }
    fen::Transform& root = GetTransform();
    m_tFirstSolRoot = BindChild(root, "1", "UISolIllustrationItem");
    m_tSecondSolRoot = BindChild(root, "2", "UISolIllustrationItem");
}

// Called with the data for this row; a later call overwrites both indices and redraws both places.
// BeginGridRow returns null when there is nothing to draw, and the row then keeps its current
// contents.
void UISolIllustrationItem::SetGridData(const ScrollGrid::GridArgs* args) {
    const ScrollGrid::GridItem* item = ScrollGrid::BeginGridRow(*this, args);
    if (item == nullptr) {
        return;
    }
    // The pointer form of any_cast returns null on a type mismatch instead of throwing, so an
    // entry of another type is skipped.
    const auto* line = std::any_cast<UISolIllustration::Line>(item);
    if (line == nullptr) {
        return;
    }
    m_iFirstSolIdx = (*line)[0];
    m_iSecondSolIdx = (*line)[1];
    Refresh(m_iFirstSolIdx, m_tFirstSolRoot.Get());
    Refresh(m_iSecondSolIdx, m_tSecondSolRoot.Get());
}

void UISolIllustrationItem::Refresh(std::int32_t iSolIdx, fen::GameObject* tSolInfoRoot) {
    if (tSolInfoRoot == nullptr) {
        return;
    }
    // Set on every call, not only when hiding, so a place hidden by an earlier line with 0 is
    // shown again when the row receives a real kind.
    tSolInfoRoot->SetActive(iSolIdx > 0);
    if (iSolIdx <= 0) {
        return;
    }
    const TableSoldierData* row = TableSoldierManager::Instance().GetSoldierData(iSolIdx);
    if (row == nullptr) {
        return;
    }
    fen::Transform& place = tSolInfoRoot->GetTransform();
    // The portrait is optional: a place without that child still gets its name and stats.
    if (auto* portrait = FindComponent<fen::Sprite>(place, "TITLE/SPPortrait")) {
        portrait->SetSpriteName(std::string(row->strSolPortrait.View()));
    }
    SetLabel(FindComponent<fen::Label>(place, "TITLE/LBTitle"), TextOf(row->iNameTxtIdx));
    for (const StatEntry& entry : kStatEntries) {
        // Find may return null for a missing entry; SetStat accepts that and skips it, so the
        // other stats are still drawn.
        SetStat(place.Find(entry.path), entry.sort, *row);
    }
}

void UISolIllustrationItem::SetStat(fen::Transform* tSTAT_ROOT, UI_SOL_ILLUSTARTION_STAT_SORT eTARGET_SORT,
                                    const TableSoldierData& solData) {
    if (tSTAT_ROOT == nullptr) {
        return;
    }
    SetLabel(FindComponent<fen::Label>(*tSTAT_ROOT, "TITLE/LBTitle"), TextOf(TitleTextOf(eTARGET_SORT)));
    // The commander is resolved on each call, so the bonus follows the popup's commander and its
    // saved row as they are at drawing time.
    const auto [base, buffed] = ValuesOf(eTARGET_SORT, solData, CommanderKind());
    // The label shows the increase, not the total: a table value of 100 buffed to 120 gives 100 in
    // white and 20 after the plus sign in red.
    const float bonus = buffed - base;
    SetLabel(FindComponent<fen::Label>(*tSTAT_ROOT, "VALUE/LBTitle"),
             "[FFFFFF]" + fen::FormatValue(base) + "[-][FF0000]  +" + fen::FormatValue(bonus, "N1") + "[-]");
}

}  // namespace ui
