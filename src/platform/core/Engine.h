#pragma once
// Engine: the scene layer's owner. It holds the objects and components, the clock, the back ends and the services,
// and runs the frame loop. One per process (the executable's); tests make their own. Engine::Current() is the engine
// alive now; the static views (Time, Input, App::Get, SceneManager::Get, GameObject::Create/Find) use it.
//
// Engine::Frame() runs, in this fixed order (written once, in Frame.cpp):
//   1. clock advance (frame count + 1, the log's frame stamp)
//   2. frame-start hooks (HookPoint::FrameStart)
//   3. input: the back end, then the queued events become this frame's state, then the queued window events are
//      applied (quit request, OnApplicationFocus, OnApplicationPause)
//   4. touch routing hooks (HookPoint::TouchRouting): the input module hands the touches to their claimants
//   5. Start of every component not yet started
//   6. fixed steps due (0..n): FixedUpdate, physics hooks, trigger hooks, WaitForFixedUpdate routines
//   7. Update
//   8. routines due this frame
//   9. navigation: agents advance by the frame time (HookPoint::Navigation)
//  10. LateUpdate
//  11. animation: animators, legacy clips, tweens, then particles (HookPoint::Animators, Clips, Tweens, Particles)
//  12. render: the audio back end told what it is to mix, the packet (when the back end wants one) and the back end,
//      then the audio back end
//  13. deferred destruction, repeated until nothing is pending
//  14. scene loads that take effect this frame
//  15. WaitForEndOfFrame routines
// In 5, 6, 7 and 10 the components of the update-first object (the game's root) come first, then every other
// component in creation order.
// Each phase walks a snapshot of the components present when it began; a component added during a frame (from its
// frame-start hooks on) wakes at once and gets its Start and first updates in the next frame. Nothing a hook throws
// leaves the frame: it is logged with the component's type and the hook's name.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/Backends.h"
#include "platform/core/Clock.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Ref.h"
#include "platform/core/RoutineRunner.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/WallClock.h"

namespace fen {

enum class FramePhase : std::uint8_t {
    Idle,  // between frames
    FrameStart,
    Input,
    TouchRouting,
    Start,
    FixedUpdate,
    Physics,
    Triggers,
    FixedRoutines,
    Update,
    Routines,
    Navigation,
    LateUpdate,
    Animation,
    Render,
    Destroy,
    SceneLoad,
    EndOfFrame,
};
const char* FramePhaseName(FramePhase phase);

// Where other platform services plug into the frame.
// The animation phase runs its passes in this order whatever order the modules were installed in: animators,
// legacy clips, tweens, particles.
enum class HookPoint : std::uint8_t {
    FrameStart,
    TouchRouting,
    Physics,
    Triggers,
    Navigation,
    Animators,
    Clips,
    Tweens,
    Particles
};

enum class TriggerPhase : std::uint8_t { Enter, Stay, Exit };

// A service that lives as long as the engine (resources, audio, game services). Destroyed after every object.
class EngineModule {
  public:
    virtual ~EngineModule() = default;
    // The release of unused assets has come due (SceneManager::UnloadUnusedAssets).
    virtual void OnUnloadUnusedAssets() {}
    // The session is ending (Engine::Shutdown): OnApplicationQuit has gone out and every object is about to be
    // removed. The module itself lives until the engine ends.
    virtual void OnShutdown() {}
    // An object's layer changed: a module that keeps the layers of what it tracks mends its copy.
    virtual void OnLayerChanged(GameObject& /*object*/) {}
};

struct EngineOptions {
    // Headless: a fixed clock by default. Otherwise a real clock (the window back ends are passed in below).
    bool headless = true;
    std::filesystem::path assetsRoot;
    std::filesystem::path dataDir;
    Platform platform = Platform::Android;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<WallClock> wallClock;   // default: the system's
    std::unique_ptr<RenderBackend> render;  // default: headless
    std::unique_ptr<AudioBackend> audio;    // default: headless
    std::unique_ptr<InputBackend> input;    // default: headless
};

class Engine {
  public:
    explicit Engine(EngineOptions options = {});
    // Removes every object (OnDisable, OnDestroy), then the modules, then the back ends.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine alive now, or null.
    static Engine* Current();
    // The engine alive now; aborts with a message when there is none.
    static Engine& Get();

    bool Headless() const { return m_headless; }
    const std::filesystem::path& AssetsRoot() const { return m_assetsRoot; }

    // One frame, in the order above. Refused (logged) when called from inside a frame.
    void Frame();
    // Runs count frames, fewer when the app asks to quit; returns how many ran.
    int RunFrames(int count);
    FramePhase Phase() const { return m_phase; }
    bool InFrame() const { return m_phase != FramePhase::Idle; }

    // A new active object at the top level of the active scene.
    GameObject& CreateObject(std::string name);
    // The object whose components run first in Start, FixedUpdate, Update and LateUpdate (the game's root).
    void SetUpdateFirst(GameObject* object) {
        m_updateFirst = Ref<GameObject>(object);
        ++m_startableChanges;
    }
    GameObject* UpdateFirst() const { return m_updateFirst.Get(); }
    // See GameObject::Find.
    GameObject* Find(std::string_view nameOrPath) const;
    // Objects not yet removed.
    std::size_t ObjectCount() const;
    // Components not yet removed, and frame hooks registered: with ObjectCount, what a leak would show.
    std::size_t ComponentCount() const;
    std::size_t HookCount() const { return m_hooks.size(); }

    // Marks the object (with its descendants) for removal at the end of this frame, or at the end of the first
    // frame whose game time is at or past now + seconds. Null and repeated calls do nothing.
    void Destroy(GameObject* object, double seconds = 0.0);
    // Marks one component for removal at the end of this frame.
    void Destroy(Component* component);
    // Removes at once: OnDisable, OnDestroy, and every handle tests false from now on.
    void DestroyImmediate(GameObject* object);
    void DestroyImmediate(Component* component);
    // Moves a top-level object into the kept scene, which scene loads never unload. Logged and ignored for an
    // object with a parent.
    void DontDestroyOnLoad(GameObject* object);

    // Registers a callback at a point of the frame; returns an id for RemoveHook.
    int AddHook(HookPoint point, std::function<void()> hook);
    void RemoveHook(int id);
    // Delivers a trigger event to every awake component of target (disabled ones too) while target is active.
    void SendTrigger(TriggerPhase phase, GameObject& target, Component& other);
    // Delivers OnApplicationPause / OnApplicationFocus to every enabled component on an active object.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    // Ends the session once: OnApplicationQuit to every enabled component on an active object, then every object
    // is removed. Frames run afterwards find an empty world.
    void Shutdown();

    App& GetApp() { return m_app; }
    InputState& GetInput() { return m_input; }
    SceneManager& GetScenes() { return m_scenes; }
    RoutineRunner& GetRoutines() { return m_routines; }
    WallClock& GetWallClock() { return *m_wallClock; }
    const TimeState& GetTimeState() const { return m_time; }
    RenderBackend& GetRender() { return *m_render; }
    // The packet builder the render phase asks when the back end wants a frame (null: none). Not owned.
    void SetRenderFrameSource(RenderFrameSource* source) { m_frameSource = source; }
    AudioBackend& GetAudio() { return *m_audio; }
    // The packet builder the render phase asks when the sound back end wants a frame (null: none). Not owned.
    void SetAudioFrameSource(AudioFrameSource* source) { m_audioSource = source; }

    // Adds a module owned by the engine, found from now on by FindModule<T>. A second module of one type is kept
    // but never found.
    template <class T>
    T& AddModule(std::unique_ptr<T> module) {
        T& ref = *module;
        IndexModule(ModuleSlot<T>(), &ref);
        m_modules.push_back({std::move(module), ModuleSlot<T>()});
        return ref;
    }
    // The module added as type T, or null: one look in the index, so it may be asked every frame.
    template <class T>
    T* FindModule() const {
        const std::size_t slot = ModuleSlot<T>();
        return slot < m_moduleIndex.size() ? static_cast<T*>(m_moduleIndex[slot]) : nullptr;
    }

  private:
    friend class GameObject;
    friend class Transform;
    friend class Component;
    friend class SceneManager;
    friend class RoutineRunner;
    friend class ConstructionScope;

    struct Hook {
        int id;
        HookPoint point;
        std::function<void()> fn;
    };
    struct PendingDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
    };
    struct TimedDestroy {
        std::int64_t deadline;
        Ref<GameObject> object;
    };

    // Objects and components.
    GameObject& MakeObject(std::string name, int scene);
    Component& Attach(GameObject& object, std::unique_ptr<Component> component);
    void ObjectReparented(GameObject& object);
    void ObjectLayerChanged(GameObject& object);
    void SetObjectActive(GameObject& object, bool active);
    void RefreshActive(GameObject& root);
    void WakeObject(GameObject& object);
    void WakeComponent(Component& component);
    void SetComponentEnabled(Component& component, bool enabled);
    void RemoveObjectNow(GameObject& object);
    void RemoveComponentNow(Component& component);
    void RemoveAllObjects();
    void UnloadSceneObjects();
    void SetSceneRecursive(GameObject& object, int scene);
    void Compact();
    void EndScope(std::vector<GameObject*>& objects);

    // Frame parts (Frame.cpp).
    void RunHooks(HookPoint point);
    void ApplyWindowEvents();
    static bool Updating(const Component& c);
    void StartPass(std::size_t count);
    void FixedSteps();
    template <class Fn>
    void ForEachUpdating(const char* hook, std::uint8_t emptyHook, Fn&& fn);
    // Called by a component whose type has no such hook; later walks pass it by.
    void MarkHookEmpty(const Component& c, std::uint8_t hook);
    // Takes the component off the Update or LateUpdate list (hook), or puts it back in its place (see
    // Component::SetUpdateIdle).
    void SetHookIdle(const Component& c, std::uint8_t hook, bool idle);
    // The idle mark of the Update or LateUpdate hook (0 for the fixed update, which has none).
    static std::uint8_t IdleMark(std::uint8_t hook) {
        return hook == Component::kUpdateHook       ? Component::kUpdateIdle
               : hook == Component::kLateUpdateHook ? Component::kLateUpdateIdle
                                                    : std::uint8_t{0};
    }
    // The component may update again (enabled, or its object activated): the passes look at it anew.
    void Unrest(const Component& c);
    // Puts entry i back in its place in a hook list, where the pass walking that list meets it as if it had never
    // left.
    void Relist(std::vector<std::size_t>& list, std::size_t i);
    void DestroyPhase();

    // Runs fn, logging what it throws as "<type>.<hook>".
    template <class Fn>
    void Guard(const Component& component, const char* hook, Fn&& fn);
    static void LogHookError(const Component& component, const char* hook, const char* what);

    bool m_headless;
    std::filesystem::path m_assetsRoot;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<WallClock> m_wallClock;
    std::unique_ptr<RenderBackend> m_render;
    std::unique_ptr<AudioBackend> m_audio;
    std::unique_ptr<InputBackend> m_inputBackend;
    RenderFrameSource* m_frameSource = nullptr;
    AudioFrameSource* m_audioSource = nullptr;

    TimeState m_time;
    App m_app;
    InputState m_input;
    SceneManager m_scenes;
    RoutineRunner m_routines;

    std::vector<std::unique_ptr<GameObject>> m_objects;  // creation order; null once removed (until compaction)
    std::vector<Component*> m_components;                // creation order; null once removed
    std::vector<std::uint8_t> m_emptyHooks;              // per entry of m_components: the hooks its type lacks
    // Per entry of m_components: a frame pass found it not updating (disabled, inactive or going) and nothing has
    // enabled or activated it since. Pooled objects lie inactive by the thousand; the passes pass these by without
    // touching their memory.
    std::vector<std::uint8_t> m_resting;
    // The update-first object's components a pass walks, kept to spare the allocation.
    std::vector<Component*> m_firstOwn;
    // Entries of m_components in order that may still run a hook (fixed update, update, late update); the frame
    // passes walk these instead of every component, dropping what they no longer need and what rests (Unrest puts
    // it back).
    std::vector<std::size_t> m_hooked[3];
    // The hook pass running: its list, the place it is at, how many entries it walks and the entries that existed
    // when it began; so that an entry put back while it runs is walked, or not, as if it had never left.
    struct HookPass {
        std::vector<std::size_t>* list = nullptr;
        std::size_t at = 0;
        std::size_t listed = 0;
        std::size_t existing = 0;
    };
    HookPass m_pass;
    std::vector<std::size_t> m_waiting;
    std::vector<std::size_t> m_moved;  // compaction's scratch: where each entry from the first gap on went
    std::vector<std::unique_ptr<GameObject>> m_deadObjects;
    std::vector<std::unique_ptr<Component>> m_deadComponents;
    std::vector<std::vector<GameObject*>*> m_scopes;
    Ref<GameObject> m_updateFirst;
    std::vector<PendingDestroy> m_pending;
    std::vector<TimedDestroy> m_timed;
    std::vector<Hook> m_hooks;
    // The ids a hook point's run walks, kept between runs (a run within a hook makes its own).
    std::vector<int> m_hookIds;
    int m_nextHookId = 1;
    struct OwnedModule {
        std::unique_ptr<EngineModule> module;
        std::size_t slot;
    };
    // A number for each module type, the same for every engine: its place in m_moduleIndex.
    static std::size_t NextModuleSlot();
    template <class T>
    static std::size_t ModuleSlot() {
        static const std::size_t slot = NextModuleSlot();
        return slot;
    }
    void IndexModule(std::size_t slot, EngineModule* module);

    // In the order added.
    std::vector<OwnedModule> m_modules;
    // Each module type's module by its slot (null: none).
    std::vector<EngineModule*> m_moduleIndex;
    std::size_t m_notStarted = 0;  // live components whose Start has not run
    // Counts what can let a waiting component start (one added, woken, enabled, or its object activated, or another
    // object updated first); the start pass has nothing to do while the count is as it was when the last pass began.
    std::uint64_t m_startableChanges = 0;
    std::uint64_t m_startableSeen = ~std::uint64_t{0};
    bool m_removedSinceCompact = false;
    // The lowest places of the objects and components removed since (none: kNoGap).
    static constexpr std::size_t kNoGap = static_cast<std::size_t>(-1);
    std::size_t m_firstGoneObject = kNoGap;
    std::size_t m_firstGoneComponent = kNoGap;
    FramePhase m_phase = FramePhase::Idle;
    bool m_shutDown = false;
    Engine* m_previous = nullptr;
};

// While one exists, objects made through this engine do not wake; when it ends, every active component of those
// objects wakes (Awake, OnEnable) in creation order. Templates and scenes build their trees inside one.
class ConstructionScope {
  public:
    explicit ConstructionScope(Engine& engine);
    ~ConstructionScope();
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;

  private:
    Engine& m_engine;
    std::vector<GameObject*> m_objects;
};

template <class Fn>
void Engine::Guard(const Component& component, const char* hook, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& error) {
        LogHookError(component, hook, error.what());
    } catch (...) {
        LogHookError(component, hook, "unknown exception");
    }
}

// The same as the engine operations, on the object's own engine.
void Destroy(GameObject* object, double seconds = 0.0);
void Destroy(Component* component);
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
void DontDestroyOnLoad(GameObject* object);

}  // namespace fen
