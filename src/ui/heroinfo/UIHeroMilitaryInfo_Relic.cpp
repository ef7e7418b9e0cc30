/*
 * Lays out the relics in a scrolling grid, six to a line, and shows a relic's star comments while
 * its button is held. On waking, the tab registers itself as the current instance, binds and hides
 * the comment panel, then cuts the relic list into lines for the grid. Each grid row receives one
 * line through SetGridData and draws it, leaving on every button the table row that a later press
 * will need. The press listener is static: it reads that row back from the button and reaches the
 * tab only through the shared instance reference, which may be null.
 */
#include "ui/heroinfo/UIHeroMilitaryInfo_Relic.h"

#include <memory>
#include <utility>

#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/tables/TableRelicManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/resources/Resources.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "platform/widgets/UIEventListener.h"
#include "shell/Services/UIManager.h"
#include "shell/Util/UtilManager.h"
#include "ui/core/UIHelpers.h"
#include "ui/heroinfo/UIHeroMilitaryInfo.h"
#include "ui/popups/PopUpWidgets.h"
#include "ui/scrollgrid/CustomGrid.h"

namespace ui {

namespace {

constexpr const char* kLineLayout = "UI/Prefab/UI_MILITARY_INFO/UIRelicItem";

// Reads back the row that DrawItem stored on the button. The cast matches the exact type const
// TableRelicData*, so a parameter never set or stored as another type gives null instead of
// throwing.
const TableRelicData* PressRowOf(fen::GameObject& button) {
    const std::any& parameter = fen::UIEventListener::Get(button).Parameter();
    const auto* row = std::any_cast<const TableRelicData*>(&parameter);
    return row != nullptr ? *row : nullptr;
}

}  // namespace

// The tab.

fen::Ref<UIHeroMilitaryInfo_Relic>& UIHeroMilitaryInfo_Relic::m_sInstance() {
    // Created on first use and never deleted, so the pointer captured by the reset callback stays
    // valid; a reset empties the reference but keeps the object.
    static auto* instance = [] {
        auto* ref = new fen::Ref<UIHeroMilitaryInfo_Relic>();
        fen::ProcessState::RegisterReset("ui.UIHeroMilitaryInfo_Relic",
                                         [ref] { *ref = fen::Ref<UIHeroMilitaryInfo_Relic>(); });
        return ref;
    }();
    return *instance;
}

UIHeroMilitaryInfo_Relic* UIHeroMilitaryInfo_Relic::GetInstance() {
    return m_sInstance().Get();
}

void UIHeroMilitaryInfo_Relic::Awake() {
    m_sInstance() = fen::Ref<UIHeroMilitaryInfo_Relic>(this);
    fen::Transform& root = GetTransform();
    constexpr const char* screen = "UIHeroMilitaryInfo_Relic";
    m_gRelicInfoRoot = BindChild(root, "ROOT/SCROLL_VIEW", screen);
    m_gRelicCommentRoot = BindChild(root, "ROOT/SCROLL_VIEW/COMMENT", screen);
    if (fen::GameObject* comment = m_gRelicCommentRoot.Get()) {
        for (std::size_t k = 0; k < 3; ++k) {
            // The children are named from 1 and the arrays count from 0: k = 0 binds
            // STAR_1/LBComment and STAR_1/SPLight.
            const std::string star = "STAR_" + std::to_string(k + 1);
            m_lbRelicComment[k] = BindWidget<fen::Label>(comment->GetTransform(), star + "/LBComment", screen);
            m_spRelicLight[k] = BindWidget<fen::Sprite>(comment->GetTransform(), star + "/SPLight", screen);
        }
    }
    SetShown(m_gRelicCommentRoot, false);
    m_RelicGrid = BindWidget<ScrollGrid::CustomGrid>(root, "ROOT/SCROLL_VIEW/Grid", screen);
    // Comes after the grid is bound, because without m_RelicGrid it returns with nothing filled.
    InitRelicDataList();
}

void UIHeroMilitaryInfo_Relic::OnDestroy() {
    // A tab that woke after this one keeps its own registration.
    if (m_sInstance().Get() == this) {
        m_sInstance() = fen::Ref<UIHeroMilitaryInfo_Relic>();
    }
}

// Cuts the ordered list into lines: 14 relics, for example, give lines of 6, 6 and 2.
void UIHeroMilitaryInfo_Relic::InitRelicDataList() {
    ScrollGrid::CustomGrid* grid = m_RelicGrid.Get();
    if (grid == nullptr) {
        return;
    }
    auto lines = std::make_shared<ScrollGrid::GridDataList>();
    UIRelicItem::Line line;
    for (const TableRelicData* relic : TableRelicManager::Instance().GetRelicDataListByUIOrder_LEVEL_1()) {
        line.push_back(relic);
        if (static_cast<std::int32_t>(line.size()) == UIRelicItem::RELIC_ITEM_COUNT_PER_LINE) {
            lines->emplace_back(std::move(line));
            // A moved-from vector is valid but not guaranteed to be empty, so it is cleared before
            // the next relic goes in.
            line.clear();
        }
    }
    // The shorter last line. The check keeps an empty line out of the grid when the total divides
    // by six or there are no relics.
    if (!line.empty()) {
        lines->emplace_back(std::move(line));
    }
    grid->Init(std::move(lines), fen::Resources::Load<fen::Template>(kLineLayout));
}

void UIHeroMilitaryInfo_Relic::SetRelicComment(bool bActive, const TableRelicData* relicData, fen::GameObject* gRoot) {
    (void)gRoot;
    SetShown(m_gRelicCommentRoot, bActive);
    // A null row, as passed on release, leaves the three texts as they were; only the lights below
    // are still reset.
    if (relicData != nullptr) {
        for (std::int32_t k = 1; k <= 3; ++k) {
            // The table is asked for the same item at stars 1 to 3. A star without a row gets an
            // empty text, so the comment of the relic held before does not remain.
            const TableRelicData* star = TableRelicManager::Instance().GetRelicData(relicData->iItemid, k);
            SetLabel(m_lbRelicComment[k - 1], star != nullptr ? TextOf(star->iCommentText) : std::string());
        }
    }
    // All lights go out first, so the one lit for the previous relic cannot stay on beside the new
    // one.
    for (const auto& light : m_spRelicLight) {
        if (fen::Sprite* sprite = light.Get()) {
            sprite->GetGameObject().SetActive(false);
        }
    }
    // The press row carries the owned star count, so the lit line is the player's star level.
    if (relicData != nullptr && LocalDBRelicManager::Instance().GetRelicCount(relicData->iItemid) >= 1 &&
        relicData->iStartCount >= 1 && relicData->iStartCount <= 3) {
        // A star count of 2 lights index 1; the range test above keeps the index inside the array.
        // The owned count is tested as well because an unowned relic's button can carry a fallback
        // row with a star count of its own.
        if (fen::Sprite* sprite = m_spRelicLight[relicData->iStartCount - 1].Get()) {
            sprite->GetGameObject().SetActive(true);
        }
    }
    if (!bActive) {
        return;
    }
    // Over the stat panel; it stays there once hidden, so the next press shows it there again.
    UIHeroMilitaryInfo* info = UIHeroMilitaryInfo::GetInstance();
    fen::GameObject* statPanel = info != nullptr ? info->HERO_INFO_ROOT() : nullptr;
    fen::GameObject* comment = m_gRelicCommentRoot.Get();
    if (statPanel != nullptr && comment != nullptr) {
        // The parent changes before the position is zeroed, so zero is measured from the stat
        // panel. The labels and lights were bound as references in Awake and are still reached
        // after the move.
        comment->GetTransform().SetParent(&statPanel->GetTransform(), false);
        comment->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    }
}

// One line.

void UIRelicItem::Awake() {
    fen::Transform& root = GetTransform();
    for (std::size_t k = 0; k < m_arrItem.size(); ++k) {
        m_arrItem[k] = BindChild(root, "ITEM_" + std::to_string(k + 1), "UIRelicItem");
        if (fen::GameObject* item = m_arrItem[k].Get()) {
            if (fen::GameObject* button = FindPath(item->GetTransform(), "BtnBackground")) {
                // The listener is tied to no relic and looks up its row from the sender, so this
                // one registration serves whatever line the row shows later.
                fen::UIEventListener::Get(*button).onPress.AddListener(&UIRelicItem::OnPressItem);
            }
        }
    }
}

void UIRelicItem::SetGridData(const ScrollGrid::GridArgs* args) {
    const ScrollGrid::GridItem* item = ScrollGrid::BeginGridRow(*this, args);
    if (item == nullptr) {
        return;
    }
    const auto* line = std::any_cast<Line>(item);
    // The line is copied, but it holds only pointers, so the table rows must outlive it. An item
    // of another type becomes an empty line.
    m_TableRelicDataList = line != nullptr ? *line : Line();
    Refresh();
}

void UIRelicItem::Refresh() {
    if (m_TableRelicDataList.empty()) {
        return;
    }
    // m_arrItem has exactly this many entries and is indexed by the line below, so a longer line
    // is refused whole before anything is drawn.
    if (static_cast<std::int32_t>(m_TableRelicDataList.size()) > RELIC_ITEM_COUNT_PER_LINE) {
        fen::Log::Error(
            "ERROR, Data is Exceed. RELIC_ITEM_COUNT_PER_LINE : " + std::to_string(RELIC_ITEM_COUNT_PER_LINE) +
            ", 유물 데이터 갯수 : " + std::to_string(m_TableRelicDataList.size()));
        return;
    }
    // Rows can be filled again with a shorter line: if 2 relics replace 6, items 3 to 6 must not
    // keep showing the old ones.
    for (const auto& item : m_arrItem) {
        SetShown(item, false);
    }
    for (std::size_t i = 0; i < m_TableRelicDataList.size(); ++i) {
        fen::GameObject* item = m_arrItem[i].Get();
        const TableRelicData* row = m_TableRelicDataList[i];
        if (item == nullptr || row == nullptr) {
            continue;
        }
        item->SetActive(true);
        DrawItem(*item, *row);
    }
}

void UIRelicItem::DrawItem(fen::GameObject& item, const TableRelicData& row) {
    fen::Transform& at = item.GetTransform();
    const glm::vec4 color = UtilManager::Instance().GetRelicColor(row.eGrade);
    if (auto* title = FindComponent<fen::Label>(at, "LBTitle")) {
        title->SetText(TextOf(row.iNameTxt));
        title->SetColor(color);
    }
    if (auto* portrait = FindComponent<fen::Sprite>(at, "SPPortrait")) {
        portrait->SetSpriteName(std::string(row.strUIPortrait.View()));
    }
    if (fen::GameObject* mark = FindPath(at, "LBNew")) {
        mark->SetActive(UtilManager::Instance().IsNewRelic(row.iItemid));
    }
    const std::int32_t owned = LocalDBRelicManager::Instance().GetRelicCount(row.iItemid);
    // The owned count doubles as the star level: 2 owned shows stars 1 and 2 and hides 3, and 0
    // hides all three.
    for (int star = 1; star <= 3; ++star) {
        if (fen::GameObject* mark = FindPath(at, "STAR/EXIST/" + std::to_string(star))) {
            mark->SetActive(star <= owned);
        }
    }
    // The row of the owned star count, so a press lights the player's level; unowned relics press their first row.
    const TableRelicData* pressRow = TableRelicManager::Instance().GetRelicData(row.iItemid, owned);
    if (pressRow == nullptr) {
        pressRow = &row;
    }
    if (fen::GameObject* button = FindPath(at, "BtnBackground")) {
        // Set on every draw, so the press follows the line now shown. The pointer must be stored
        // with this exact type, or PressRowOf returns null.
        fen::UIEventListener::Get(*button).SetParameter(pressRow);
        if (auto* face = button->GetComponent<fen::Button>()) {
            // Every state gets the grade colour, so hovering over or pressing the button does not
            // change its tint.
            face->SetNormalColor(color);
            face->SetHoverColor(color);
            face->SetPressedColor(color);
            face->SetDisabledColor(color);
            face->UpdateColor(true);
        }
    }
}

void UIRelicItem::OnPressItem(fen::GameObject& sender, bool state) {
    const TableRelicData* row = PressRowOf(sender);
    UIHeroMilitaryInfo_Relic* tab = UIHeroMilitaryInfo_Relic::GetInstance();
    if (row == nullptr || tab == nullptr) {
        return;
    }
    // The mark goes at the first touch, press or release.
    if (UtilManager::Instance().IsNewRelic(row->iItemid)) {
        // The button sits directly under its item, so its parent is where the mark is found. It is
        // hidden here because no redraw follows the press.
        if (fen::Transform* item = sender.GetTransform().Parent()) {
            if (fen::GameObject* mark = FindPath(*item, "LBNew")) {
                mark->SetActive(false);
            }
        }
        UtilManager::Instance().RemoveNewRelicID(row->iItemid);
    }
    if (state) {
        tab->SetRelicComment(true, row, &sender);
        return;
    }
    tab->SetRelicComment(false, nullptr, nullptr);
    ::UIManager::Instance().Close(UI_POPUP::UI_ARROW, true);
}

}  // namespace ui
