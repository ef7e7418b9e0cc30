/*
 * Keeps a list of labelled rectangles with actions and builds a small widget view for each. Add
 * makes the view at once; a hook at the start of each frame then drops buttons whose owner is
 * gone, shows or hides the others and places them for the current view size. Clicks and Press both
 * end in Run, which finds the button by id and checks again that it shows. The views hang below
 * one root object with its own camera and panel, made with the first button.
 */
#include "platform/widgets/DebugButtons.h"

#include <algorithm>
#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/widgets/BoxCollider2D.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/Sprite.h"
#include "platform/widgets/UICamera.h"
#include "platform/widgets/UIEventListener.h"
#include "platform/widgets/WidgetSystem.h"

namespace fen {
namespace {

// Far from every scene's UI, so no other camera's view reaches the buttons.
constexpr glm::vec3 kRootPosition{0.0f, -100000.0f, 0.0f};
// Above every game camera and panel.
constexpr float kCameraDepth = 1000.0f;
constexpr int kPanelDepth = 100000;
constexpr glm::vec4 kBackColor{0.18f, 0.18f, 0.2f, 0.85f};
constexpr int kFontSize = 18;

// One white texel, made on first use and shared by the backs of all buttons; the quad's colour
// tints it.
std::shared_ptr<const Texture> WhiteTexture() {
    static const std::shared_ptr<const Texture> white =
        std::make_shared<Texture>("DebugButtons/White", TextureData{1, 1, {255, 255, 255, 255}, {}});
    return white;
}

}  // namespace

DebugButtons& DebugButtons::Install(Engine& engine) {
    if (DebugButtons* found = Find(engine)) {
        return *found;
    }
    // Comes first because the views are built from widgets.
    WidgetSystem::Install(engine);
    return engine.AddModule(std::unique_ptr<DebugButtons>(new DebugButtons(engine)));
}

DebugButtons* DebugButtons::Find(const Engine& engine) {
    return engine.FindModule<DebugButtons>();
}

DebugButtons::DebugButtons(Engine& engine) : m_engine(engine) {
    m_hook = engine.AddHook(HookPoint::FrameStart, [this] { Sync(); });
}

DebugButtons::~DebugButtons() {
    // The hook's function holds this module's address, so it must not outlive it.
    m_engine.RemoveHook(m_hook);
}

int DebugButtons::Add(Component& owner, std::string label, Rect rect, std::function<void()> action) {
    Button button;
    button.id = m_nextId++;
    button.owner = Ref<Component>(&owner);
    button.label = std::move(label);
    button.rect = rect;
    button.action = std::move(action);
    // The view's click listener keeps the id and not the address, so the button can still be moved
    // into the list afterwards.
    MakeView(button);
    m_buttons.push_back(std::move(button));
    return m_buttons.back().id;
}

void DebugButtons::Remove(int id) {
    auto found = std::find_if(m_buttons.begin(), m_buttons.end(), [id](const Button& b) { return b.id == id; });
    if (found == m_buttons.end()) {
        return;
    }
    // Destroyed before the erase, which drops the entry's reference to the view.
    m_engine.Destroy(found->view.Get());
    m_buttons.erase(found);
}

bool DebugButtons::Shows(const Button& button) {
    // An owner already gone counts as not showing, so its button stops answering even before Sync
    // removes it.
    const Component* owner = button.owner.Get();
    return owner != nullptr && owner->IsActiveAndEnabled();
}

int DebugButtons::Press(std::string_view label) {
    // "Owner/Label" names one behaviour's button where several share the label.
    const std::size_t slash = label.find('/');
    // "Shop/Reset" splits into owner "Shop" and label "Reset", at the first slash. Without a slash
    // both parts stay empty and only the whole label is compared.
    const std::string_view owner = slash == std::string_view::npos ? std::string_view() : label.substr(0, slash);
    const std::string_view own = slash == std::string_view::npos ? std::string_view() : label.substr(slash + 1);
    std::vector<int> ids;
    for (const Button& button : m_buttons) {
        if (!Shows(button)) {
            continue;
        }
        const Component* by = button.owner.Get();
        // The whole text is tried too, so a label that itself contains a slash can still be
        // pressed.
        if (button.label == label ||
            (!owner.empty() && button.label == own && by != nullptr && by->TypeName() == owner)) {
            ids.push_back(button.id);
        }
    }
    // An action may add or remove buttons: run by id.
    for (int id : ids) {
        // Run looks each id up again, so a button that an earlier action removed or hid is passed
        // over.
        Run(id);
    }
    return static_cast<int>(ids.size());
}

std::vector<DebugButtons::Shown> DebugButtons::Showing() const {
    std::vector<Shown> out;
    for (const Button& button : m_buttons) {
        if (Shows(button)) {
            out.push_back({button.label, button.rect});
        }
    }
    return out;
}

void DebugButtons::Run(int id) {
    auto found = std::find_if(m_buttons.begin(), m_buttons.end(), [id](const Button& b) { return b.id == id; });
    if (found == m_buttons.end() || !Shows(*found) || !found->action) {
        return;
    }
    // A copy: the action may remove its own button.
    const std::function<void()> action = found->action;
    action();
}

void DebugButtons::Sync() {
    for (auto it = m_buttons.begin(); it != m_buttons.end();) {
        if (!it->owner) {
            m_engine.Destroy(it->view.Get());
            // The erase gives the next entry, so this path must not advance the iterator as well.
            it = m_buttons.erase(it);
            continue;
        }
        if (GameObject* view = it->view.Get()) {
            view->SetActive(Shows(*it));
            // Placed each frame, hidden or not, so the button follows a change of the view's size
            // and is in position when it shows.
            Place(*it);
        }
        ++it;
    }
}

void DebugButtons::MakeView(Button& button) {
    // Also true when an earlier root has been destroyed: the next button then makes a new one.
    if (!m_root) {
        GameObject& root = m_engine.CreateObject("DebugButtons");
        // Buttons may belong to owners that outlast a scene, so the root is kept through scene
        // loads.
        m_engine.DontDestroyOnLoad(&root);
        root.GetTransform().SetPosition(kRootPosition);
        root.AddComponent<UICamera>().GetCamera().SetDepth(kCameraDepth);
        root.GetComponent<Camera>()->SetClear(ClearMode::Depth);
        root.AddComponent<Panel>().SetDepth(kPanelDepth);
        m_root = Ref<GameObject>(&root);
    }
    GameObject& view = m_engine.CreateObject(button.label);
    view.GetTransform().SetParent(&m_root->GetTransform(), false);
    view.SetLayer(m_root->Layer());
    auto& back = view.AddComponent<TextureQuad>();
    back.SetTexture(WhiteTexture());
    back.SetColor(kBackColor);
    // Place positions the view by its top left corner, which needs this pivot.
    back.SetPivot(Widget::PivotPoint::TopLeft);
    view.AddComponent<BoxCollider2D>();
    // Copied because the button passed in is a local of Add, gone by the time of a click.
    const int id = button.id;
    UIEventListener::Get(view).onClick.AddListener([this, id](GameObject&) { Run(id); });
    // Place finds the text by this name.
    GameObject& text = m_engine.CreateObject("Label");
    text.GetTransform().SetParent(&view.GetTransform(), false);
    auto& label = text.AddComponent<Label>();
    label.SetText(button.label);
    label.SetAlignment(TextAlignment::Center);
    label.SetFontSize(kFontSize);
    // Its height follows the lines, so the text stays centred in the button.
    label.SetOverflow(Label::Overflow::ResizeHeight);
    label.SetPivot(Widget::PivotPoint::Center);
    label.SetDepth(1);
    // Set before Place, which reads the view from the button.
    button.view = Ref<GameObject>(&view);
    view.SetActive(Shows(button));
    Place(button);
}

void DebugButtons::Place(Button& button) {
    GameObject* view = button.view.Get();
    const UICamera* camera = m_root ? m_root->GetComponent<UICamera>() : nullptr;
    if (view == nullptr || camera == nullptr) {
        return;
    }
    // Screen pixels from the top left to design units about the camera's centre.
    const float perUnit = std::max(camera->PixelsPerUnit(), 1e-3f);
    const glm::vec2 half = camera->ViewSize() * 0.5f;
    // With 2 pixels per unit and a view of 1280 by 720 units, a rectangle at pixel 100, 60 starts
    // at 50 - 640 = -590 and 360 - 30 = 330; y turns over because screen rows count downwards.
    const glm::vec2 topLeft{button.rect.x / perUnit - half.x, half.y - button.rect.y / perUnit};
    // Rounded to the nearest unit and at least 1: 200 by 80 pixels at 2 per unit become 100 by 40.
    const int width = std::max(1, static_cast<int>(button.rect.z / perUnit + 0.5f));
    const int height = std::max(1, static_cast<int>(button.rect.w / perUnit + 0.5f));
    // The back stops a pixel short of each edge, so buttons side by side stay apart; the collider takes all.
    const int inset = width > 2 && height > 2 ? 1 : 0;
    view->GetTransform().SetLocalPosition({topLeft + glm::vec2(inset, -inset), 0.0f});
    auto* back = view->GetComponent<TextureQuad>();
    // This runs every frame, so sizes are set only on a change. For 100 by 40 the back is 98 by 38
    // and the collider the full 100 by 40.
    if (back->Width() != width - 2 * inset || back->Height() != height - 2 * inset) {
        back->SetDimensions(width - 2 * inset, height - 2 * inset);
        auto* collider = view->GetComponent<BoxCollider2D>();
        collider->SetSize({static_cast<float>(width), static_cast<float>(height)});
        // Measured from the inset corner: half of 100 by 40, less the inset, gives 49, -19, the
        // centre of the full rectangle.
        collider->SetOffset({static_cast<float>(width) * 0.5f - inset, -static_cast<float>(height) * 0.5f + inset});
    }
    if (Transform* text = view->GetTransform().Find("Label")) {
        text->SetLocalPosition(
            {static_cast<float>(width) * 0.5f - inset, -static_cast<float>(height) * 0.5f + inset, 0.0f});
        auto* label = text->GetGameObject().GetComponent<Label>();
        if (label->Width() != width - 6) {
            // Leaves 3 units free on each side, so 100 gives 94; a button of 7 units or less gets
            // a width of 1.
            label->SetWidth(std::max(1, width - 6));
        }
    }
}

}  // namespace fen
