#pragma once
// A headless engine with the widget module and one grid in a clipped scroll view under a UI camera:
// "UI Root" (UICamera) / "SCROLL_VIEW" (Panel with a clip region, UIScrollViewEx) / "Grid" (CustomGrid).
// The row layout "UI/TestRow" carries a 200 x 200 widget and a TestRow that keeps what it was handed; "UI/PlainRow"
// carries nothing; "UI/DragRow" is a TestRow with a collider and a drag forwarder.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/UICamera.h"
#include "platform/widgets/Widget.h"
#include "platform/widgets/WidgetSystem.h"
#include "support/EngineHarness.h"
#include "ui/scrollgrid/CustomGrid.h"
#include "ui/scrollgrid/GridRow.h"
#include "ui/scrollgrid/UIScrollViewEx.h"

namespace ScrollGrid::test {

// A row that draws an int item: keeps the index and item of its last binding.
class TestRow : public fen::Component, public IGridRow {
  public:
    void SetGridData(const GridArgs* args) override {
        ++calls;
        const GridItem* item = BeginGridRow(*this, args);
        if (item == nullptr) {
            return;
        }
        index = std::any_cast<int>((*args)[0]);
        value = std::any_cast<int>(*item);
    }
    int calls = 0;
    int index = -1;
    int value = -1;
};

struct GridSetup {
    Arrangement arrangement = Arrangement::Vertical;
    glm::vec4 region{0.0f, 0.0f, 200.0f, 600.0f};
    float cellWidth = 200.0f;
    float cellHeight = 200.0f;
    int maxPerLine = 1;
    bool scrollView = true;
    glm::vec2 clipOffset{0.0f};
};

// 0, 1, ... n - 1 as items (offset added).
inline std::shared_ptr<GridDataList> Items(int n, int offset = 0) {
    auto list = std::make_shared<GridDataList>();
    for (int i = 0; i < n; ++i) {
        list->push_back(i + offset);
    }
    return list;
}

class GridHarness : public fen::test::EngineHarness {
  public:
    explicit GridHarness(const GridSetup& setup = {}) {
        WriteAsset("Empty.json", R"({"name": "Empty"})");
        WriteAsset("UI/TestRow.json", R"({"name": "TestRow", "components": [
            {"type": "TestRow"}, {"type": "Widget", "width": 200, "height": 200}]})");
        WriteAsset("UI/PlainRow.json", R"({"name": "PlainRow"})");
        WriteAsset("UI/DragRow.json", R"({"name": "DragRow", "components": [{"type": "TestRow"},
            {"type": "Widget", "width": 200, "height": 200}, {"type": "BoxCollider2D", "size": [200, 200]},
            {"type": "DragForwarder"}]})");
        fen::ComponentRegistry::Register<TestRow>("TestRow");
        fen::Engine& engine = Start();
        fen::WidgetSystem::Install(engine);
        fen::GameObject& root = engine.CreateObject("UI Root");
        root.AddComponent<fen::UICamera>().SetMain(true);
        fen::GameObject& view = engine.CreateObject("SCROLL_VIEW");
        view.GetTransform().SetParent(&root.GetTransform(), false);
        panel = &view.AddComponent<fen::Panel>();
        panel->SetClipping(fen::Panel::Clipping::SoftClip);
        panel->SetBaseClipRegion(setup.region);
        panel->SetClipOffset(setup.clipOffset);
        if (setup.scrollView) {
            scrollView = &view.AddComponent<UIScrollViewEx>();
            scrollView->SetMovement(setup.arrangement == Arrangement::Vertical ? UIScrollViewEx::Movement::Vertical
                                                                               : UIScrollViewEx::Movement::Horizontal);
        }
        gridObject = &engine.CreateObject("Grid");
        gridObject->GetTransform().SetParent(&view.GetTransform(), false);
        grid = &gridObject->AddComponent<CustomGrid>();
        SerializeInfo& info = grid->Info();
        info.arrangement = setup.arrangement;
        info.cellWidth = setup.cellWidth;
        info.cellHeight = setup.cellHeight;
        info.maxPerLine = setup.maxPerLine;
    }

    std::shared_ptr<const fen::Template> RowLayout() { return fen::Resources::Load<fen::Template>("UI/TestRow"); }
    void Init(std::shared_ptr<GridDataList> items) { grid->Init(std::move(items), RowLayout()); }

    // What a drag does: the panel moves by delta and its clip offset the opposite way.
    void Scroll(glm::vec2 delta) {
        fen::Transform& t = panel->GetTransform();
        t.SetLocalPosition(t.LocalPosition() + glm::vec3(delta, 0.0f));
        panel->SetClipOffset(panel->ClipOffset() - delta);
    }

    // The data indices the active rows hold, ascending.
    std::vector<int> ShownIndices() const {
        std::vector<int> out;
        for (const RollingObject& row : grid->Pool()) {
            if (row._obj && row._obj->ActiveSelf()) {
                out.push_back(row._idx);
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    fen::ScopedLogCapture log;
    fen::Panel* panel = nullptr;
    UIScrollViewEx* scrollView = nullptr;
    fen::GameObject* gridObject = nullptr;
    CustomGrid* grid = nullptr;
};

inline std::vector<int> Range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) {
        out.push_back(i);
    }
    return out;
}

}  // namespace ScrollGrid::test
