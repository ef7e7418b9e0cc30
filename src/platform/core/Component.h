#pragma once
// Component: a behaviour on a game object. The engine calls its hooks:
//  - Awake once: at once when added to an object active in the hierarchy, else at the object's first activation
//    (also for a disabled component). Objects built from a template or scene wake only once the whole tree exists.
//  - OnEnable / OnDisable whenever it starts / stops being enabled on an object active in the hierarchy.
//  - Start once, in the first frame after it was added (or first enabled), before any FixedUpdate or Update.
//  - FixedUpdate, Update, LateUpdate while enabled, active and started, in creation order.
//  - OnDestroy when removed, once it was awake.
//  - Trigger and application hooks as their senders deliver them (see Engine).
// A hook that throws is logged with the component's type and the hook's name; the frame goes on.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace fen {

class Engine;
class GameObject;
class Transform;

// Names a routine started with StartCoroutine; empty when none was started.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : m_id(id) {}
    bool Valid() const { return m_id != 0; }
    std::uint64_t Id() const { return m_id; }
    bool operator==(const RoutineHandle&) const = default;

  private:
    std::uint64_t m_id = 0;
};

class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    GameObject& GetGameObject() const { return *m_object; }
    Transform& GetTransform() const;
    Engine& GetEngine() const;
    // The object's name.
    const std::string& Name() const;

    bool Enabled() const { return m_enabled; }
    // Switches the component on or off; OnEnable / OnDisable run at once when the object is active.
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // The same lookups as on the object (see GameObject).
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren() const;

    // Starts an engine routine owned by this component: its first segment runs now. Refused (logged, empty handle)
    // when the object is not active in the hierarchy. See RoutineRunner for what yielded values mean.
    RoutineHandle StartCoroutine(Routine routine);
    // Ends the routine (and the routines it waits on) without resuming it again.
    void StopCoroutine(const RoutineHandle& handle);
    // Ends every routine of this component whose name is name.
    void StopCoroutine(std::string_view name);
    void StopAllCoroutines();

    // A component with nothing to do in Update for now leaves the Update pass (true) until it has again (false):
    // an idle component passed over is called no more than a component whose Update does nothing. Put back, it runs
    // in creation order as before, in the current pass too when the pass has not reached it yet.
    void SetUpdateIdle(bool idle);
    // The same for the LateUpdate pass.
    void SetLateUpdateIdle(bool idle);

    // The type's name for log lines (the C++ type, namespaces included).
    virtual std::string TypeName() const;
    // Reads the component's own fields from a template node's component entry (called before Awake).
    virtual void ReadFields(const nlohmann::json& fields);

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The empty bodies tell the engine that the type has no such hook, so later frames pass the component by
    // without a call. An override must not call them.
    virtual void FixedUpdate() { MarkHookEmpty(kFixedUpdateHook); }
    virtual void Update() { MarkHookEmpty(kUpdateHook); }
    virtual void LateUpdate() { MarkHookEmpty(kLateUpdateHook); }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // other: a component of the other collider's object (its collider). The empty OnTriggerStay, like the updates
    // above, tells the engine the type does not listen, so contacts that last pass it by.
    virtual void OnTriggerEnter(Component& other) { (void)other; }
    virtual void OnTriggerStay(Component& other) {
        (void)other;
        m_staySilent = true;
    }
    virtual void OnTriggerExit(Component& other) { (void)other; }
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }

  private:
    friend class Engine;
    friend class GameObject;

    static constexpr std::uint8_t kFixedUpdateHook = 1;
    static constexpr std::uint8_t kUpdateHook = 2;
    static constexpr std::uint8_t kLateUpdateHook = 4;
    // Not hooks: set while the component is idle in Update (SetUpdateIdle) or in LateUpdate (SetLateUpdateIdle).
    static constexpr std::uint8_t kUpdateIdle = 8;
    static constexpr std::uint8_t kLateUpdateIdle = 16;
    void MarkHookEmpty(std::uint8_t hook);

    GameObject* m_object = nullptr;
    std::size_t m_engineIndex = 0;
    bool m_enabled = true;
    bool m_awake = false;
    bool m_started = false;
    bool m_onEnableCalled = false;  // OnEnable ran without a matching OnDisable yet
    bool m_destroyPending = false;
    bool m_removing = false;
    bool m_staySilent = false;  // its type has no OnTriggerStay
};

}  // namespace fen

// The lookup templates need the whole object.
#include "platform/core/GameObject.h"
