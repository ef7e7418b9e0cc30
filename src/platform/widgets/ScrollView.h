#pragma once
// Scrolling a clipped panel. All three sit on the panel's object and move it by changing its local position and its
// clip offset by opposite amounts, so the clip region stays put on the screen while the content moves under it.
//  - ScrollView: dragged through the drag forwarders below it; moves along its movement axis, keeps momentum after
//    the release and springs back inside the content bounds (those of its active widgets). Pressed from the press
//    to the release; the drag-finished listeners hear each drag once, at its release.
//  - SpringPanel: eases the panel toward a local position, covering 1 - e^(-strength x delta time) of the way each
//    frame; within 0.001 of it, it lands there, switches itself off and tells its finished listeners.
//  - DragForwarder: on an object with a collider; hands its press and drags to its scroll view (set, else the
//    nearest one above it when pressed).
//  - GridLayout: Reposition places the children (active ones, or all) on a grid of cells, line by line.
// Template fields: ScrollView "movement" ("Horizontal"|"Vertical"|"Unrestricted"), "momentumAmount",
// "restrictWithinPanel"; SpringPanel "target" [x, y, z], "strength"; GridLayout "arrangement"
// ("Horizontal"|"Vertical"), "cellWidth", "cellHeight", "maxPerLine" (0: one line), "hideInactive".

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "platform/input/TouchEvent.h"
#include "platform/widgets/UIEventTarget.h"

namespace fen {

class Panel;
class GameObject;

// Moves the panel's object by offset (local space) and its clip offset by the opposite, when it has a panel.
void MovePanelRelative(GameObject& object, glm::vec3 offset);

class SpringPanel : public Component {
  public:
    static constexpr float kDefaultStrength = 13.0f;
    static constexpr float kArrival = 0.001f;

    // Starts (or retargets) the spring on the object, adding one when missing.
    static SpringPanel& Begin(GameObject& object, glm::vec3 target, float strength);

    glm::vec3 Target() const { return m_target; }
    void SetTarget(glm::vec3 target) { m_target = target; }
    float Strength() const { return m_strength; }
    void SetStrength(float strength) { m_strength = strength; }
    TouchEvent<> onFinished;

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Update() override;

  private:
    glm::vec3 m_target{0.0f};
    float m_strength = kDefaultStrength;
};

class ScrollView : public Component {
  public:
    enum class Movement : std::uint8_t { Horizontal, Vertical, Unrestricted };
    static constexpr float kSpringStrength = 13.0f;

    Movement GetMovement() const { return m_movement; }
    void SetMovement(Movement movement) { m_movement = movement; }
    bool IsPressed() const { return m_pressed; }
    glm::vec3 Momentum() const { return m_momentum; }
    void SetMomentum(glm::vec3 momentum) { m_momentum = momentum; }
    float MomentumAmount() const { return m_momentumAmount; }
    void SetMomentumAmount(float amount) { m_momentumAmount = amount; }
    bool RestrictWithinPanel() const { return m_restrict; }
    void SetRestrictWithinPanel(bool restrict) { m_restrict = restrict; }
    Panel* GetPanel() const;

    // The bounds of the active widgets below it, in the panel's space; false when there are none.
    bool Bounds(glm::vec2& min, glm::vec2& max) const;
    // Whether the content is larger than the clip region along the axis (and the movement allows it).
    bool CanMoveHorizontally() const;
    bool CanMoveVertically() const;
    // The axis mask of the movement.
    glm::vec3 AxisMask() const;

    // Moves the content by offset (local space, masked by nothing).
    void MoveRelative(glm::vec3 offset);
    // Brings the content back inside the clip region: at once, or with a spring. False when it was inside.
    bool RestrictWithinBounds(bool instant);

    // What a drag forwarder hands on.
    void Press(bool pressed);
    void Drag(const UITouch& touch);

    // Each drag once, at its release.
    TouchEvent<> onDragFinished;

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void OnDisable() override;
    void Update() override;

  private:
    Movement m_movement = Movement::Horizontal;
    float m_momentumAmount = 35.0f;
    bool m_restrict = true;
    bool m_pressed = false;
    bool m_dragged = false;  // this press moved the content
    bool m_movedThisFrame = false;
    glm::vec3 m_momentum{0.0f};  // local units a second
};

class DragForwarder : public UIEventTarget {
  public:
    ScrollView* GetScrollView() const { return m_scrollView.Get(); }
    void SetScrollView(ScrollView* view) { m_scrollView = Ref<ScrollView>(view); }

    void OnUIPress(bool pressed, const UITouch& touch) override;
    void OnUIDrag(const UITouch& touch) override;
    // "scrollView": the path, from the layout's root, of the object whose scroll view this forwards to.
    void ReadFields(const nlohmann::json& fields) override;

  private:
    ScrollView* Find();
    Ref<ScrollView> m_scrollView;
};

class GridLayout : public Component {
  public:
    enum class Arrangement : std::uint8_t { Horizontal, Vertical };

    Arrangement GetArrangement() const { return m_arrangement; }
    void SetArrangement(Arrangement arrangement) { m_arrangement = arrangement; }
    float CellWidth() const { return m_cellWidth; }
    float CellHeight() const { return m_cellHeight; }
    void SetCellWidth(float width) { m_cellWidth = width; }
    void SetCellHeight(float height) { m_cellHeight = height; }
    int MaxPerLine() const { return m_maxPerLine; }
    void SetMaxPerLine(int count) { m_maxPerLine = count; }
    bool HideInactive() const { return m_hideInactive; }
    void SetHideInactive(bool hide) { m_hideInactive = hide; }

    // Child i (counting the placed ones) goes to cell (i % maxPerLine, i / maxPerLine) of its arrangement: right
    // then down for Horizontal, down then right for Vertical.
    virtual void Reposition();

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Start() override;

  private:
    Arrangement m_arrangement = Arrangement::Horizontal;
    float m_cellWidth = 200.0f;
    float m_cellHeight = 200.0f;
    int m_maxPerLine = 0;
    bool m_hideInactive = true;
};

}  // namespace fen
