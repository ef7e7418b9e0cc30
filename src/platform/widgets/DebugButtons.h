#pragma once
// DebugButtons: the developers' immediate-mode buttons. A behaviour adds a labelled screen rectangle with an action;
// the button shows, and answers, while its owner is enabled on an active object, and goes with the owner. In the
// window the buttons are drawn over everything by a UI camera of their own and a click runs the action; headless
// (and from a script) Press runs them by label. Nothing is made until the first button is added.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace fen {

class DebugButtons : public EngineModule {
  public:
    // x, y, width, height in screen pixels from the top left corner.
    using Rect = glm::vec4;

    // Installs the widgets when they are not yet, then the module (once; a second call gives the first).
    static DebugButtons& Install(Engine& engine);
    // The engine's module, or null.
    static DebugButtons* Find(const Engine& engine);

    ~DebugButtons() override;
    DebugButtons(const DebugButtons&) = delete;
    DebugButtons& operator=(const DebugButtons&) = delete;

    // Adds a button owned by owner; the id removes it.
    int Add(Component& owner, std::string label, Rect rect, std::function<void()> action);
    void Remove(int id);
    // Runs once the action of every showing button with the label, in the order added; how many ran. "Type/Label"
    // runs only the buttons of that label whose owner's type name is Type.
    int Press(std::string_view label);

    struct Shown {
        std::string label;
        Rect rect;
    };
    // The buttons showing now, in the order added.
    std::vector<Shown> Showing() const;

  private:
    explicit DebugButtons(Engine& engine);
    struct Button {
        int id = 0;
        Ref<Component> owner;
        std::string label;
        Rect rect{0.0f};
        std::function<void()> action;
        Ref<GameObject> view;
    };
    static bool Shows(const Button& button);
    // Drops the buttons whose owner went and shows each view as its owner is.
    void Sync();
    void MakeView(Button& button);
    void Place(Button& button);
    void Run(int id);

    Engine& m_engine;
    int m_hook = 0;
    int m_nextId = 1;
    std::vector<Button> m_buttons;
    Ref<GameObject> m_root;
};

}  // namespace fen
