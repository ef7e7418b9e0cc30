/*
 * Offers each frame's touches to the claimants one after another, from a hook on the engine's
 * touch routing point. The claimant list stays sorted by rank and serial, and the claim list notes
 * which of these order keys owns a finger, so a claimant gets a touch unless a smaller key owns
 * it. Claims hold the key and not the claimant, which lets them outlast its removal.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/TouchCameraController.h"
#include "platform/input/TouchPicking.h"
#include "platform/resources/ComponentRegistry.h"

namespace fen {

InputSystem& InputSystem::Install(Engine& engine) {
    if (InputSystem* existing = Find(engine)) {
        return *existing;
    }
    ComponentRegistry::Register<TouchCameraController>("TouchCameraController");
    ComponentRegistry::Register<TouchPicking>("TouchPicking");
    ComponentRegistry::Register<Pickable>("Pickable");
    // The constructor is private, so std::make_unique could not reach it; a member has to call
    // new.
    return engine.AddModule(std::unique_ptr<InputSystem>(new InputSystem(engine)));
}

InputSystem* InputSystem::Find(const Engine& engine) {
    return engine.FindModule<InputSystem>();
}

InputSystem::InputSystem(Engine& engine) : m_engine(engine) {
    // The hook captures this, so the destructor must take it out of the engine again.
    m_hook = m_engine.AddHook(HookPoint::TouchRouting, [this] { Route(); });
}

InputSystem::~InputSystem() {
    m_engine.RemoveHook(m_hook);
}

void InputSystem::AddClaimant(TouchClaimant& claimant, TouchRank rank) {
    if (Present(&claimant)) {
        return;
    }
    const Entry entry{&claimant, {rank, m_nextSerial++}};
    // Keeps the list sorted without a full sort: with ranks UiDispatch (serial 1) and Picking
    // (serial 2) present, a CameraController with serial 3 goes between them.
    auto at = std::upper_bound(m_claimants.begin(), m_claimants.end(), entry,
                               [](const Entry& a, const Entry& b) { return a.order < b.order; });
    m_claimants.insert(at, entry);
}

void InputSystem::RemoveClaimant(TouchClaimant& claimant) {
    std::erase_if(m_claimants, [&](const Entry& e) { return e.claimant == &claimant; });
}

bool InputSystem::Present(const TouchClaimant* claimant) const {
    return std::any_of(m_claimants.begin(), m_claimants.end(), [&](const Entry& e) { return e.claimant == claimant; });
}

void InputSystem::Route() {
    const InputState& input = m_engine.GetInput();
    const std::vector<Touch>& touches = input.Touches();
    // Claims of touches that ended last frame are over, also when the same finger number begins again at once.
    std::erase_if(m_claims, [&](const Claim& claim) {
        // A claim lives on while its finger is listed in any phase but Began; a finger that is
        // gone or begins anew loses it.
        return std::none_of(touches.begin(), touches.end(), [&](const Touch& t) {
            return t.fingerId == claim.fingerId && t.phase != TouchPhase::Began;
        });
    });
    auto claimOf = [this](int fingerId) -> Claim* {
        auto it =
            std::find_if(m_claims.begin(), m_claims.end(), [&](const Claim& c) { return c.fingerId == fingerId; });
        return it == m_claims.end() ? nullptr : &*it;
    };
    // Each call is guarded by itself: when ClaimTouch throws, keep stays false and the touch
    // remains open to later claimants.
    auto guarded = [](auto&& fn) {
        try {
            fn();
        } catch (const std::exception& error) {
            Log::Platform(LogLevel::Error, std::string("Exception in touch routing: ") + error.what());
        } catch (...) {
            Log::Platform(LogLevel::Error, "Exception in touch routing: unknown exception");
        }
    };

    // A claimant may add or remove claimants while it runs: walk a copy, skipping those removed meanwhile.
    const std::vector<Entry> entries = m_claimants;
    for (const Entry& entry : entries) {
        if (!Present(entry.claimant)) {
            continue;
        }
        RoutedTouches routed;
        routed.wheelSteps = input.WheelSteps();
        routed.pointer = input.MousePosition();
        routed.timeTicks = m_engine.GetTimeState().timeTicks;
        for (const Touch& touch : touches) {
            const Claim* claim = claimOf(touch.fingerId);
            // The comparison is strict, so the owner still gets its own touch: a claim by serial 1
            // of a rank hides it from serial 2, not from serial 1.
            if (claim != nullptr && claim->owner < entry.order) {
                continue;
            }
            // Presence is tested again for each touch, because the ClaimTouch call for an earlier
            // one may have removed this claimant.
            if (claim == nullptr && touch.phase == TouchPhase::Began && Present(entry.claimant)) {
                bool keep = false;
                guarded([&] { keep = entry.claimant->ClaimTouch(touch); });
                if (keep) {
                    // This may reallocate m_claims, so the claim pointer found above must not be
                    // used after it.
                    m_claims.push_back({touch.fingerId, entry.order});
                }
            }
            routed.touches.push_back(touch);
        }
        if (Present(entry.claimant)) {
            guarded([&] { entry.claimant->RouteTouches(routed); });
        }
    }
}

}  // namespace fen
