#pragma once
// TouchManager: turns taps on the battlefield into orders. A tap on a player character selects its military (tiles
// shown, time at a fifth, members pulse and take the military's colour), a second tap on it deselects, and a tile
// tapped next sends the military there. The main camera's picking reports the taps; the HUD portraits and the
// registry's start-up call the same entry points.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "framework/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/input/TouchPicking.h"
#include "platform/runtime/OrderedDictionary.h"

namespace fen {
class GameObject;
class Renderer;
class Transform;
}  // namespace fen

class TouchManager : public Singleton<TouchManager> {
    friend class Singleton<TouchManager>;
    TouchManager() = default;

  public:
    // The pulse swells a member by this much at its peak and lasts this long.
    static constexpr float PulseAmount = 0.2f;
    static constexpr float PulseSeconds = 0.25f;

    // Hands the six events to the main camera's picking and connects the handlers, replacing this manager's own
    // earlier connections, so a reload never runs a handler twice.
    void Init();
    // A tap on t (a character, its weapon, a tile or anything else).
    void OnSelectedObj(fen::Transform* t);
    void OnSelectedObjLongTap(fen::Transform* /*t*/) {}
    void OnSelectedObjMoveStart(fen::Transform* /*t*/) {}
    void OnSelectedObjMoveUpdate(fen::Transform* /*t*/) {}
    void OnSelectedObjMoveEnded(fen::Transform* /*t*/) {}
    // Deselects the character of that object; nothing for null.
    void OnDeSelectedObj(fen::Transform* t);
    void OnFixedUpdate() {}
    // The object's character belongs to a military whose hero is on an exploration.
    bool IsTouchCharExplore(fen::Transform* tTouched) const;
    void OnCharTouch(fen::Transform* t);
    void OnTileTouch(fen::Transform* t);
    void OnDeSelectChar(fen::Transform* t);
    // Every active renderer below the transform takes the colour; the colours before the first tint are kept.
    void SetItemColor(fen::Transform* itemTransform, glm::vec4 color);
    void RevertToOriginalItemColor(fen::Transform* itemTransform);
    // The selection pulse, one step a frame on the engine's game clock.
    static fen::Routine AnimateScaleForSelection(fen::Transform* pickableTransform, glm::vec3 v3OriginalScale);

    // The object of the last tap handled, or null.
    fen::GameObject* PrevSelectedTarget() const { return m_gPrevSelectedTarget.Get(); }
    // The six events as handed to the picking.
    fen::PickingEvents Events() const;

  private:
    struct ColorCache {
        fen::Ref<fen::Renderer> renderer;
        std::vector<glm::vec4> colors;
    };
    struct Connections {
        fen::PickSelectedEvent::ListenerId selected = 0;
        fen::PickSelectedLongTapEvent::ListenerId longTap = 0;
        fen::PickDeselectedEvent::ListenerId deselected = 0;
        fen::PickMoveEvent::ListenerId moveStart = 0;
        fen::PickMoveEvent::ListenerId moveUpdate = 0;
        fen::PickMoveEvent::ListenerId moveEnded = 0;
    };
    // The deselection the picking reports; an empty tap also forgets the deselected character.
    void OnPickDeselected(fen::Transform& t, bool bEmptyTap);
    void DropDestroyedColors();

    std::shared_ptr<fen::PickSelectedEvent> m_OnPickSelectedEvent;
    std::shared_ptr<fen::PickSelectedLongTapEvent> m_OnPickSelectedLongTapEvent;
    std::shared_ptr<fen::PickDeselectedEvent> m_OnPickableTransformDeselectedEvent;
    std::shared_ptr<fen::PickMoveEvent> m_OnPickableTransformMoveStart;
    std::shared_ptr<fen::PickMoveEvent> m_OnPickableTransformMoveUpdate;
    std::shared_ptr<fen::PickMoveEvent> m_OnPickableTransformMoveEnded;
    Connections m_Connections;
    // Keyed by the renderer's instance id, never reused, and dropped once the renderer is gone.
    fen::OrderedDictionary<std::int64_t, ColorCache> originalItemColorCache;
    fen::Ref<fen::GameObject> m_gPrevSelectedTarget;
};
