#pragma once
// BoxCollider2D: a rectangle in its object's x-y plane (offset of its centre, size) that takes UI touches and answers
// 2D point and ray queries. A size of 0 by 0 takes the rectangle of the widget on its object, as it is now.
// Template fields: "offset" [x, y], "size" [w, h].

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fen {

class Engine;
class Widget;

class BoxCollider2D : public Component {
  public:
    glm::vec2 Offset() const;
    void SetOffset(glm::vec2 offset) { m_offset = offset; }
    glm::vec2 Size() const;
    // Sizes below 0 count as 0.
    void SetSize(glm::vec2 size) { m_size = glm::max(size, glm::vec2(0.0f)); }

    // The rectangle in world x-y (the box the world corners span).
    void WorldRect(glm::vec2& min, glm::vec2& max) const;
    glm::vec3 WorldCenter() const;
    // Whether the world point's x and y lie inside (edges included).
    bool OverlapPoint(glm::vec2 world) const;

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class UIDispatch;

    // The offset and the size, the widget asked once for both.
    std::pair<glm::vec2, glm::vec2> Box() const;
    // The widget on its object, as GetComponent finds it.
    const Widget* OwnWidget() const;

    glm::vec2 m_offset{0.0f};
    glm::vec2 m_size{0.0f};
    mutable Ref<Widget> m_widget;
    std::uint64_t m_wakeSerial = 0;  // its place in the dispatch's waking order; 0: not joined
};

// The enabled colliders active in the scene, in waking order.
std::vector<BoxCollider2D*> ActiveColliders2D(const Engine& engine);
// The first collider a 2D ray from origin along direction (length distance) meets, the nearest entry first; a zero
// direction asks for a collider over the origin itself. Null when none.
BoxCollider2D* Raycast2D(const Engine& engine, glm::vec2 origin, glm::vec2 direction, float distance);

}  // namespace fen
