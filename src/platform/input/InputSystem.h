#pragma once
// InputSystem: the input module of one engine. At the frame's touch routing point (right after input collection,
// before Start and every update) it hands this frame's touches to its claimants in a fixed order: the UI toolkit's
// dispatch first, then the touch camera controller, then picking. A claimant may keep a touch when it begins; from
// then until the frame in which it ends, that touch is hidden from every claimant after it, so a tap on the UI
// picks nothing behind it.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Input.h"

namespace fen {

// Where a claimant stands in the routing order.
enum class TouchRank : std::uint8_t { UiDispatch, CameraController, Picking };

// This frame's input as one claimant sees it.
struct RoutedTouches {
    // The touches no earlier claimant keeps (its own included), in the input's order.
    std::vector<Touch> touches;
    int wheelSteps = 0;
    glm::vec2 pointer{0.0f};
    // Game time of this frame.
    std::int64_t timeTicks = 0;
};

class TouchClaimant {
  public:
    virtual ~TouchClaimant() = default;
    // A touch begins that no earlier claimant kept; true keeps it for this claimant until it ends.
    virtual bool ClaimTouch(const Touch& touch) {
        (void)touch;
        return false;
    }
    // Once per frame at the routing point, after this claimant's claims.
    virtual void RouteTouches(const RoutedTouches& input) = 0;
};

class InputSystem : public EngineModule {
  public:
    // Installs the module (once; a second call gives the first) and registers the "TouchCameraController",
    // "TouchPicking" and "Pickable" components for templates and scenes.
    static InputSystem& Install(Engine& engine);
    // The engine's input module, or null.
    static InputSystem* Find(const Engine& engine);

    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Adds a claimant, after those of its rank already added; adding one twice does nothing. A claimant must be
    // removed before it is destroyed.
    void AddClaimant(TouchClaimant& claimant, TouchRank rank);
    // Removes it; the touches it kept stay hidden from the claimants after it until they end.
    void RemoveClaimant(TouchClaimant& claimant);

    // One routing pass over the engine's current input (the frame runs it at the routing point). What a claimant
    // throws is logged and the others still run.
    void Route();

  private:
    explicit InputSystem(Engine& engine);

    // Rank first, then the order of adding.
    struct Order {
        TouchRank rank;
        std::uint64_t serial;
        auto operator<=>(const Order&) const = default;
    };
    struct Entry {
        TouchClaimant* claimant;
        Order order;
    };
    struct Claim {
        int fingerId;
        Order owner;
    };
    bool Present(const TouchClaimant* claimant) const;

    Engine& m_engine;
    int m_hook = 0;
    std::uint64_t m_nextSerial = 1;
    std::vector<Entry> m_claimants;  // in routing order
    std::vector<Claim> m_claims;
};

}  // namespace fen
