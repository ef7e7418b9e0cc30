/*
 * Creates game objects and components, wakes, switches and removes them, and sends them engine
 * messages. MakeObject and Attach append to engine-wide lists where a thing's place is its
 * m_engineIndex; m_emptyHooks and m_resting run parallel to m_components, and the hook lists hold
 * indexes into it. Removal runs the OnDisable and OnDestroy hooks, blanks the entries and parks
 * the owning pointers in dead lists, so loops and raw pointers further up the stack keep working.
 * Compact later closes the gaps, renumbers what moved and frees the dead, so it has to run when no
 * one walks those lists. Flags are set before the hook they belong to, because any hook may call
 * back into the engine.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/core/Log.h"

namespace fen {
namespace {

// The engine made last. Each constructor keeps the former value in m_previous and the destructor
// puts it back, which gives the right engine only when engines end in the reverse order of their
// making.
Engine* g_current = nullptr;

// Enough for any real cascade of destroy hooks; past it something destroys and makes objects forever.
constexpr int kMaxSettlePasses = 1000;

// Takes a maker, not a ready default, so nothing is built when the caller has supplied its own
// part.
template <class T, class Default>
std::unique_ptr<T> OrDefault(std::unique_ptr<T> given, Default make) {
    return given ? std::move(given) : make();
}

// Lists an object before its children, depth first. RemoveObjectNow calls hooks in this order, so
// within a batch a parent hears of its end before the objects below it.
void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    Transform& t = object.GetTransform();
    for (std::size_t i = 0; i < t.ChildCount(); ++i) {
        CollectSubtree(t.GetChild(i)->GetGameObject(), out);
    }
}

// An object's components as they are now, since hooks may change the list; on the stack for the usual few (this runs
// for every object built, removed and for every contact of a pass).
class Snapshot {
  public:
    // Holds plain pointers. A component removed during the walk stays allocated in the engine's
    // dead lists until Compact, so the loop may still ask it IsAlive; a component added meanwhile
    // is not visited.
    explicit Snapshot(const GameObject& object) {
        const auto& components = object.Components();
        Component** out = Room(components.size());
        for (std::size_t i = 0; i < components.size(); ++i) {
            out[i] = components[i].get();
        }
        m_items = std::span<Component*>(out, components.size());
    }
    explicit Snapshot(std::span<Component* const> components) {
        Component** out = Room(components.size());
        std::copy(components.begin(), components.end(), out);
        m_items = std::span<Component*>(out, components.size());
    }
    // A copy's m_items would still point into the array of the source. Choosing between two
    // temporaries, as SendTrigger does, needs no copy: the chosen one is built in place.
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

  private:
    // Sixteen components fit in the array; with seventeen the vector is sized and its storage used
    // instead. Without the resize the constructors would write past the end.
    Component** Room(std::size_t count) {
        if (count > m_few.size()) {
            m_many.resize(count);
            return m_many.data();
        }
        return m_few.data();
    }

    // Only the first entries are written and read: left unset, not cleared on every call.
    std::array<Component*, 16> m_few;
    std::vector<Component*> m_many;
    std::span<Component*> m_items;
};

}  // namespace

const char* FramePhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::Idle:
            return "Idle";
        case FramePhase::FrameStart:
            return "FrameStart";
        case FramePhase::Input:
            return "Input";
        case FramePhase::TouchRouting:
            return "TouchRouting";
        case FramePhase::Start:
            return "Start";
        case FramePhase::FixedUpdate:
            return "FixedUpdate";
        case FramePhase::Physics:
            return "Physics";
        case FramePhase::Triggers:
            return "Triggers";
        case FramePhase::FixedRoutines:
            return "FixedRoutines";
        case FramePhase::Update:
            return "Update";
        case FramePhase::Routines:
            return "Routines";
        case FramePhase::Navigation:
            return "Navigation";
        case FramePhase::LateUpdate:
            return "LateUpdate";
        case FramePhase::Animation:
            return "Animation";
        case FramePhase::Render:
            return "Render";
        case FramePhase::Destroy:
            return "Destroy";
        case FramePhase::SceneLoad:
            return "SceneLoad";
        case FramePhase::EndOfFrame:
            return "EndOfFrame";
    }
    // Reached only by a value outside the cases above. With no default label, compilers can warn
    // when a new phase has no case.
    return "?";
}

// Parts the options leave null get a built-in one: the clock is FixedClock when headless and
// RealClock otherwise, the other back ends are the headless kind. While these members are built,
// Current() still gives the previous engine, since g_current changes only in the body.
Engine::Engine(EngineOptions options)
    : m_headless(options.headless),
      m_assetsRoot(std::move(options.assetsRoot)),
      m_clock(OrDefault(std::move(options.clock),
                        [&]() -> std::unique_ptr<Clock> {
                            if (options.headless) {
                                return std::make_unique<FixedClock>();
                            }
                            return std::make_unique<RealClock>();
                        })),
      m_wallClock(OrDefault(std::move(options.wallClock), [] { return std::make_unique<SystemWallClock>(); })),
      m_render(OrDefault(std::move(options.render), [] { return std::make_unique<HeadlessRenderBackend>(); })),
      m_audio(OrDefault(std::move(options.audio), [] { return std::make_unique<HeadlessAudioBackend>(); })),
      m_inputBackend(OrDefault(std::move(options.input), [] { return std::make_unique<HeadlessInputBackend>(); })),
      m_app(*this),
      m_scenes(*this),
      m_routines(*this) {
    m_app.SetPlatform(options.platform);
    m_app.SetDataPath(std::move(options.dataDir));
    // Logged as an error, but the new engine still becomes the current one.
    if (g_current != nullptr) {
        Log::Platform(LogLevel::Error, "A second engine was made while another one exists");
    }
    m_previous = g_current;
    g_current = this;
    Log::SetFrame(0);
}

// The order matters: objects go first, so their last hooks can still reach the modules, then
// Compact frees them, then the modules go. g_current is put back at the very end, so hooks and
// module destructors that ask for the current engine still get this one.
Engine::~Engine() {
    RemoveAllObjects();
    m_routines.Clear();
    m_pending.clear();
    m_timed.clear();
    Compact();
    // Last added first; a module being removed is no longer found, the ones before it still are.
    while (!m_modules.empty()) {
        OwnedModule last = std::move(m_modules.back());
        m_modules.pop_back();
        // IndexModule keeps the first module of a slot. If a second one shares it, removing the
        // second must leave the entry of the first alone.
        if (m_moduleIndex[last.slot] == last.module.get()) {
            m_moduleIndex[last.slot] = nullptr;
        }
        last.module.reset();
    }
    g_current = m_previous;
}

// The counter is shared by the whole process, so a slot number means the same in every engine.
// Relaxed order is enough: the numbers must differ, but they order no other memory.
std::size_t Engine::NextModuleSlot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Slots are handed out process-wide, so an engine may see slot 5 first; the table then grows to
// six entries, with null for the ones without a module. A later module for a taken slot does not
// replace the first.
void Engine::IndexModule(std::size_t slot, EngineModule* module) {
    if (slot >= m_moduleIndex.size()) {
        m_moduleIndex.resize(slot + 1, nullptr);
    }
    if (m_moduleIndex[slot] == nullptr) {
        m_moduleIndex[slot] = module;
    }
}

Engine* Engine::Current() {
    return g_current;
}

// For callers that cannot go on without an engine: it ends the process where Current() would
// return null.
Engine& Engine::Get() {
    if (g_current == nullptr) {
        std::fprintf(stderr, "fen::Engine::Get(): no engine exists\n");
        std::abort();
    }
    return *g_current;
}

// The quit request is checked before each frame, so the frame that makes it still counts. With
// count 5 and a quit asked for during the second frame, the result is 2; a count of zero or less
// runs nothing.
int Engine::RunFrames(int count) {
    int ran = 0;
    for (; ran < count; ++ran) {
        if (m_app.QuitRequested()) {
            break;
        }
        Frame();
    }
    return ran;
}

// ---- objects ----

GameObject& Engine::CreateObject(std::string name) {
    return MakeObject(std::move(name), m_scenes.GetActiveScene().handle);
}

// Inside a ConstructionScope the object joins the innermost open scope, and components attached to
// it stay asleep until EndScope. The returned reference outlives growth of m_objects, since that
// list holds pointers and the object itself does not move.
GameObject& Engine::MakeObject(std::string name, int scene) {
    std::unique_ptr<GameObject> object(new GameObject(*this, std::move(name), scene));
    // Must be the place the push_back below will use; removal finds the owning entry through it.
    object->m_engineIndex = m_objects.size();
    if (!m_scopes.empty()) {
        object->m_constructing = true;
        m_scopes.back()->push_back(object.get());
    }
    GameObject& ref = *object;
    m_objects.push_back(std::move(object));
    return ref;
}

// Looks for an active, fully built object by its last name part, then checks the names above it by
// climbing the parents. "A/B" finds a B under any A, "/A/B" only where that A is at the top level.
// Empty parts are dropped, so "A//B" equals "A/B". Among several matches the one earliest in
// m_objects, thus made first, wins.
GameObject* Engine::Find(std::string_view nameOrPath) const {
    bool anchored = !nameOrPath.empty() && nameOrPath.front() == '/';
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Equality is let in for a trailing slash: for "A/" the second round starts at 2, the size,
    // takes an empty part and stops.
    while (start <= nameOrPath.size()) {
        std::size_t slash = nameOrPath.find('/', start);
        std::string_view part = nameOrPath.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (!part.empty()) {
            parts.push_back(part);
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    if (parts.empty()) {
        return nullptr;
    }
    for (const auto& object : m_objects) {
        if (!object || !object->IsAlive() || !object->m_activeInHierarchy || object->m_constructing ||
            object->m_name != parts.back()) {
            continue;
        }
        const Transform* t = &object->GetTransform();
        bool match = true;
        // The last part was compared above, so this starts one before it. With a single part the
        // body does not run and t stays at the object itself.
        for (std::size_t i = parts.size() - 1; i-- > 0;) {
            t = t->Parent();
            if (t == nullptr || t->GetGameObject().Name() != parts[i]) {
                match = false;
                break;
            }
        }
        // After the climb t stands at the object matching the first part; an anchored path asks
        // that it has no parent.
        if (match && (!anchored || t->Parent() == nullptr)) {
            return object.get();
        }
    }
    return nullptr;
}

// Walks the list on each call: entries blanked by a removal, and not yet closed up by Compact,
// must not be counted.
std::size_t Engine::ObjectCount() const {
    return static_cast<std::size_t>(std::count_if(m_objects.begin(), m_objects.end(),
                                                  [](const auto& object) { return object && object->IsAlive(); }));
}

std::size_t Engine::ComponentCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_components.begin(), m_components.end(), [](const Component* c) { return c != nullptr; }));
}

// Registers the component in all parallel lists before any hook can run, then wakes it at once if
// its object is active and built. Awake and OnEnable may therefore have run, and even removed the
// component, by the time this returns.
Component& Engine::Attach(GameObject& object, std::unique_ptr<Component> component) {
    Component& c = *component;
    c.m_object = &object;
    c.m_engineIndex = m_components.size();
    m_components.push_back(&c);
    m_emptyHooks.push_back(0);
    m_resting.push_back(0);
    // The new index is higher than all before it, so appending keeps these lists sorted, which the
    // binary search in Relist depends on.
    for (std::vector<std::size_t>& hooked : m_hooked) {
        hooked.push_back(c.m_engineIndex);
    }
    m_waiting.push_back(c.m_engineIndex);
    ++m_notStarted;
    ++m_startableChanges;
    object.m_components.push_back(std::move(component));
    object.ForgetLookups();
    // SendTrigger compares this count before and after its callbacks to notice a component added
    // by one of them.
    ++object.m_componentsAdded;
    // The newcomer may listen to lasting contacts, so the object can no longer be passed by.
    object.m_staySilent = false;
    if (object.m_activeInHierarchy && !object.m_constructing && !object.m_removing) {
        WakeComponent(c);
    }
    return c;
}

// Awake runs once in a component's life, even when it is disabled; OnEnable runs each time it
// becomes both enabled and active in the hierarchy. Calling this again for a component that is
// already on does nothing.
void Engine::WakeComponent(Component& c) {
    if (!c.IsAlive() || c.m_removing) {
        return;
    }
    if (!c.m_awake) {
        // Set before the call, so an Awake that leads back here does not run a second time.
        c.m_awake = true;
        ++m_startableChanges;
        Guard(c, "Awake", [&] { c.Awake(); });
    }
    GameObject& object = *c.m_object;
    // All conditions are read after Awake, which may have disabled or removed the component or
    // switched its object off.
    if (c.IsAlive() && !c.m_removing && c.m_enabled && !c.m_onEnableCalled && object.m_activeInHierarchy &&
        !object.m_removing) {
        c.m_onEnableCalled = true;
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

// Asks about the object before every component, since the hook just run may have switched it off
// or begun its removal. Components added by a hook are missing from the snapshot, but Attach wakes
// those itself.
void Engine::WakeObject(GameObject& object) {
    for (Component* c : Snapshot(object)) {
        if (!object.m_activeInHierarchy || object.m_removing) {
            return;
        }
        WakeComponent(*c);
    }
}

// The flag changes even while the object is inactive or being built; hooks that cannot run now
// follow from it later, when RefreshActive or EndScope calls WakeObject.
void Engine::SetComponentEnabled(Component& c, bool enabled) {
    if (c.m_enabled == enabled) {
        return;
    }
    c.m_enabled = enabled;
    ++m_startableChanges;
    if (enabled) {
        Unrest(c);
    }
    GameObject& object = *c.m_object;
    if (!c.IsAlive() || c.m_removing || !object.m_activeInHierarchy || object.m_removing) {
        return;
    }
    // A component that had its OnEnable hears of being switched off even while its object is still being built:
    // what keeps lists of the components that are on (physics, navigation) never holds one that is off.
    if (!enabled && c.m_onEnableCalled) {
        c.m_onEnableCalled = false;
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
    } else if (enabled && !object.m_constructing) {
        WakeComponent(c);
    }
}

void Engine::SetObjectActive(GameObject& object, bool active) {
    if (object.m_activeSelf == active) {
        return;
    }
    object.m_activeSelf = active;
    RefreshActive(object);
}

// Works in two steps: first the walk settles m_activeInHierarchy for the whole tree, then the
// hooks run. A hook thus sees the final state of objects whose own hooks are still to come.
void Engine::RefreshActive(GameObject& root) {
    std::vector<GameObject*> activated;
    std::vector<GameObject*> deactivated;
    // The lambda gets itself as a parameter because it has no name to call itself by. It stops
    // where the state stays the same: when a parent is switched on but its child has m_activeSelf
    // false, the child stays inactive and so does all below it.
    auto walk = [&](auto& self, GameObject& object, bool parentActive) -> void {
        bool now = parentActive && object.m_activeSelf;
        if (now == object.m_activeInHierarchy) {
            return;  // nothing below changes either
        }
        object.m_activeInHierarchy = now;
        ++m_startableChanges;
        if (now) {
            for (const auto& c : object.m_components) {
                Unrest(*c);
            }
        }
        (now ? activated : deactivated).push_back(&object);
        Transform& t = object.GetTransform();
        for (std::size_t i = 0; i < t.ChildCount(); ++i) {
            self(self, t.GetChild(i)->GetGameObject(), now);
        }
    };
    Transform* parent = root.GetTransform().Parent();
    walk(walk, root, parent == nullptr || parent->GetGameObject().m_activeInHierarchy);

    for (GameObject* object : deactivated) {
        // An OnDisable of an earlier object may have removed this one.
        if (!object->IsAlive()) {
            continue;
        }
        for (Component* c : Snapshot(*object)) {
            // Done for disabled components as well, as an inactive object must run no routines.
            // SetComponentEnabled has no such step: switching off one component does not by itself
            // stop its routines.
            m_routines.StopAll(*c);
            if (c->IsAlive() && c->m_onEnableCalled) {
                c->m_onEnableCalled = false;
                Guard(*c, "OnDisable", [&] { c->OnDisable(); });
            }
        }
    }
    for (GameObject* object : activated) {
        // Hooks of earlier objects may have changed this one since the walk. An object still under
        // construction is left for EndScope.
        if (object->IsAlive() && !object->m_constructing && !object->m_removing && object->m_activeInHierarchy) {
            WakeObject(*object);
        }
    }
}

void Engine::SetSceneRecursive(GameObject& object, int scene) {
    object.m_scene = scene;
    Transform& t = object.GetTransform();
    for (std::size_t i = 0; i < t.ChildCount(); ++i) {
        SetSceneRecursive(t.GetChild(i)->GetGameObject(), scene);
    }
}

// Call it once the transform already has its new parent, which is read here. The tree takes over
// that parent's scene; an object moved to the top level keeps the scene it had. Activity is worked
// out afresh because the objects above have changed.
void Engine::ObjectReparented(GameObject& object) {
    if (Transform* parent = object.GetTransform().Parent()) {
        SetSceneRecursive(object, parent->GetGameObject().m_scene);
    }
    RefreshActive(object);
}

void Engine::ObjectLayerChanged(GameObject& object) {
    for (const OwnedModule& owned : m_modules) {
        owned.module->OnLayerChanged(object);
    }
}

// ---- destruction ----

void Engine::Destroy(GameObject* object, double seconds) {
    // With a delay the object is due at the present game time plus the delay: asked at 2 s with
    // 1.5, at the ticks for 3.5 s. A delayed request does not set m_destroyPending, so a plain
    // Destroy made in the meantime still takes effect sooner. Zero and negative delays join the
    // pending queue.
    if (object == nullptr || !object->IsAlive() || object->m_removing) {
        return;
    }
    if (seconds > 0.0) {
        m_timed.push_back({m_time.timeTicks + Time::SecondsToTicks(seconds), Ref<GameObject>(object)});
        return;
    }
    if (object->m_destroyPending) {
        return;
    }
    // Keeps a second request from queueing the object again.
    object->m_destroyPending = true;
    m_pending.push_back({Ref<GameObject>(object), {}});
}

void Engine::Destroy(Component* component) {
    if (component == nullptr || !component->IsAlive() || component->m_removing || component->m_destroyPending) {
        return;
    }
    component->m_destroyPending = true;
    // A pending entry carries either an object or a component; the other half stays empty.
    m_pending.push_back({{}, Ref<Component>(component)});
}

// The hooks have run and the object is out of the lists when this returns. Its memory lasts until
// the next Compact.
void Engine::DestroyImmediate(GameObject* object) {
    if (object != nullptr) {
        RemoveObjectNow(*object);
    }
}

void Engine::DestroyImmediate(Component* component) {
    if (component != nullptr) {
        RemoveComponentNow(*component);
    }
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (object == nullptr || !object->IsAlive()) {
        return;
    }
    // UnloadSceneObjects decides by the scene of top-level objects, so a child marked as kept
    // would still go down with its parent.
    if (object->GetTransform().Parent() != nullptr) {
        Log::Platform(LogLevel::Warning, "DontDestroyOnLoad works only for top-level objects: " + object->Name());
        return;
    }
    SetSceneRecursive(*object, SceneManager::kKeptSceneHandle);
}

// Removes a whole tree: marks it, runs its hooks, cuts its links to living objects, then blanks
// its entries. Because m_removing is set before the hooks, a hook that removes the same object
// again returns at once.
void Engine::RemoveObjectNow(GameObject& object) {
    if (!object.IsAlive() || object.m_removing) {
        return;
    }
    // Hooks may move objects in or out of the tree, so run them until the tree below object holds nothing new.
    std::vector<GameObject*> marked;
    std::vector<GameObject*> tree;
    std::vector<GameObject*> batch;
    // The usual case takes two passes: the first handles the tree, the second finds nothing
    // unmarked and stops. An object that an OnDestroy puts below the tree is caught by the next
    // pass and gets its own hooks.
    for (int pass = 0; pass < kMaxSettlePasses; ++pass) {
        tree.clear();
        CollectSubtree(object, tree);
        batch.clear();
        for (GameObject* o : tree) {
            if (o->IsAlive() && !o->m_removing) {
                o->m_removing = true;
                batch.push_back(o);
            }
        }
        if (batch.empty()) {
            break;
        }
        marked.insert(marked.end(), batch.begin(), batch.end());
        // Routines, OnDisable and OnDestroy each have a loop over the full batch, so by the first
        // OnDestroy every object of the batch has been through its OnDisable step.
        for (GameObject* o : batch) {
            for (Component* c : Snapshot(*o)) {
                m_routines.StopAll(*c);
            }
        }
        for (GameObject* o : batch) {
            for (Component* c : Snapshot(*o)) {
                // A component already marked is in the middle of RemoveComponentNow further up the
                // stack, which calls the remaining hooks itself.
                if (c->IsAlive() && !c->m_removing && c->m_onEnableCalled) {
                    c->m_onEnableCalled = false;
                    Guard(*c, "OnDisable", [&] { c->OnDisable(); });
                }
            }
        }
        for (GameObject* o : batch) {
            for (Component* c : Snapshot(*o)) {
                // A component that never had Awake gets no OnDestroy either.
                if (c->IsAlive() && !c->m_removing && c->m_awake) {
                    c->m_removing = true;
                    Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
                }
            }
        }
    }
    // Cut every link between the dying objects and the living ones: first the living out from under the dying, which
    // still hang where they were, so that the move out counts above them too, then the dying from the living.
    for (GameObject* o : marked) {
        Transform& t = o->GetTransform();
        // Mostly the whole tree dies together: the list is copied only when some child lives on.
        const std::span<Transform* const> slots = t.Children();
        const bool childLives = std::any_of(slots.begin(), slots.end(),
                                            [](const Transform* child) { return !child->GetGameObject().m_removing; });
        if (childLives) {
            // Detaching changes the parent's child list, so the loop needs a copy of it.
            const std::vector<Transform*> children(slots.begin(), slots.end());
            for (Transform* child : children) {
                if (!child->GetGameObject().m_removing) {
                    child->DetachFromParent();  // a living object moved under a dying one stays, at the top level
                }
            }
        }
    }
    // Only a dying object that hangs under a living one is cut here, normally just the root. Links
    // between two dying objects stay as they are.
    for (GameObject* o : marked) {
        Transform& t = o->GetTransform();
        if (t.Parent() != nullptr && !t.Parent()->GetGameObject().m_removing) {
            t.DetachDying();
        }
    }
    for (GameObject* o : marked) {
        for (const auto& c : o->m_components) {
            c->m_removing = true;
            // m_notStarted counts living components that have not started. This has to be read
            // before MarkRemoved, after which IsAlive no longer holds.
            if (c->IsAlive() && !c->m_started) {
                --m_notStarted;
            }
            c->MarkRemoved();
            // The entry is blanked, not erased: loops by index, such as SendApplicationPause, may
            // be running above this call, and erasing would shift what they have yet to visit.
            if (c->m_engineIndex < m_components.size() && m_components[c->m_engineIndex] == c.get()) {
                m_components[c->m_engineIndex] = nullptr;
                m_firstGoneComponent = std::min(m_firstGoneComponent, c->m_engineIndex);
            }
        }
        o->ForgetLookups();
        m_removedSinceCompact = true;
        o->MarkRemoved();
        if (o->m_engineIndex < m_objects.size() && m_objects[o->m_engineIndex].get() == o) {
            // Moving the owner out leaves null in m_objects and keeps the object's memory for
            // callers and snapshots that still point to it.
            m_deadObjects.push_back(std::move(m_objects[o->m_engineIndex]));
            m_firstGoneObject = std::min(m_firstGoneObject, o->m_engineIndex);
        }
    }
}

// The single-component form of RemoveObjectNow, with the same order of hooks. Only components that
// were on get OnDisable, and only those that had Awake get OnDestroy.
void Engine::RemoveComponentNow(Component& c) {
    if (!c.IsAlive() || c.m_removing) {
        return;
    }
    m_routines.StopAll(c);
    GameObject& object = *c.m_object;
    if (c.m_onEnableCalled) {
        c.m_onEnableCalled = false;
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
    }
    c.m_removing = true;
    if (c.m_awake) {
        Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
    }
    // RemoveObjectNow has done all the bookkeeping in that case; going on would lower m_notStarted
    // twice.
    if (!c.IsAlive()) {
        return;  // its object went first
    }
    if (!c.m_started) {
        --m_notStarted;
    }
    c.MarkRemoved();
    object.ForgetLookups();
    m_removedSinceCompact = true;
    if (c.m_engineIndex < m_components.size() && m_components[c.m_engineIndex] == &c) {
        m_components[c.m_engineIndex] = nullptr;
        m_firstGoneComponent = std::min(m_firstGoneComponent, c.m_engineIndex);
    }
    auto& list = object.m_components;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) {
        // Ownership moves to the dead list before the erase, which would otherwise destroy a
        // component whose method may still be on the stack.
        m_deadComponents.push_back(std::move(*it));
        list.erase(it);
    }
}

// Gathers the top-level objects first, because removing them runs hooks that may add to m_objects.
// It then looks again until none are left, so objects made by those hooks go too. A root that an
// earlier removal took along is ignored by RemoveObjectNow.
void Engine::RemoveAllObjects() {
    for (int pass = 0; pass < kMaxSettlePasses; ++pass) {
        std::vector<GameObject*> roots;
        for (const auto& object : m_objects) {
            if (object && object->IsAlive() && !object->m_removing && object->GetTransform().Parent() == nullptr) {
                roots.push_back(object.get());
            }
        }
        if (roots.empty()) {
            return;
        }
        for (GameObject* root : roots) {
            RemoveObjectNow(*root);
        }
    }
    Log::Platform(LogLevel::Error, "Objects kept appearing while the engine removed everything");
}

// Expects the next scene to be the active one already, since objects of the active scene are
// spared along with the kept ones. Testing roots is enough: children carry their parent's scene
// through SetSceneRecursive.
void Engine::UnloadSceneObjects() {
    const int kept = SceneManager::kKeptSceneHandle;
    const int next = m_scenes.GetActiveScene().handle;
    for (int pass = 0; pass < kMaxSettlePasses; ++pass) {
        std::vector<GameObject*> roots;
        for (const auto& object : m_objects) {
            if (object && object->IsAlive() && !object->m_removing && object->GetTransform().Parent() == nullptr &&
                object->m_scene != kept && object->m_scene != next) {
                roots.push_back(object.get());
            }
        }
        if (roots.empty()) {
            return;
        }
        for (GameObject* root : roots) {
            RemoveObjectNow(*root);
        }
    }
    Log::Platform(LogLevel::Error, "Objects kept appearing while a scene was unloaded");
}

// Closes the gaps left by removals and frees what was removed. Pointers to dead objects and
// indexes held outside the lists handled here are stale afterwards, so no walk over them may be in
// progress.
void Engine::Compact() {
    if (!m_removedSinceCompact) {
        return;
    }
    m_removedSinceCompact = false;
    // Only what comes after the first gap moves: the rest keeps its index untouched. The first gaps are known from
    // the removals, so the long lists of a battle's bones and parts are not walked to find them.
    const std::size_t firstObject = std::min(m_firstGoneObject, m_objects.size());
    // A list without gaps still has kNoGap here; the minimum turns that into its size, and nothing
    // in it moves.
    const std::size_t firstComponent = std::min(m_firstGoneComponent, m_components.size());
    m_firstGoneObject = kNoGap;
    m_firstGoneComponent = kNoGap;
    const auto firstGone = m_objects.begin() + static_cast<std::ptrdiff_t>(firstObject);
    m_objects.erase(std::remove(firstGone, m_objects.end(), nullptr), m_objects.end());
    for (std::size_t i = firstObject; i < m_objects.size(); ++i) {
        m_objects[i]->m_engineIndex = i;
    }
    std::size_t kept = firstComponent;
    constexpr std::size_t kGone = static_cast<std::size_t>(-1);
    // Maps old index to new. With components A, gone, B, gone, C the first gap is 1, and m_moved
    // becomes gone, 1, gone, 2. A hook list 0, 1, 2, 4 then turns into 0, 1, 2.
    m_moved.assign(m_components.size() - firstComponent, kGone);
    for (std::size_t i = firstComponent; i < m_components.size(); ++i) {
        if (m_components[i] != nullptr) {
            // The three parallel lists have to move together, or a component would take over the
            // flags of another.
            m_components[kept] = m_components[i];
            m_emptyHooks[kept] = m_emptyHooks[i];
            m_resting[kept] = m_resting[i];
            m_components[kept]->m_engineIndex = kept;
            m_moved[i - firstComponent] = kept;
            ++kept;
        }
    }
    m_components.resize(kept);
    m_emptyHooks.resize(kept);
    m_resting.resize(kept);
    // The lists follow the entries that moved and lose those that went; their order stays.
    auto follow = [&](std::vector<std::size_t>& list) {
        std::size_t out = 0;
        for (const std::size_t i : list) {
            // An index before the first gap has no entry in m_moved and is unchanged.
            const std::size_t now = i < firstComponent ? i : m_moved[i - firstComponent];
            if (now != kGone) {
                list[out++] = now;
            }
        }
        list.resize(out);
    };
    for (std::vector<std::size_t>& hooked : m_hooked) {
        follow(hooked);
    }
    follow(m_waiting);
    m_deadComponents.clear();
    m_deadObjects.clear();
}

// ---- hooks and messages ----

int Engine::AddHook(HookPoint point, std::function<void()> hook) {
    int id = m_nextHookId++;
    m_hooks.push_back({id, point, std::move(hook)});
    return id;
}

// An id that is not in the list removes nothing.
void Engine::RemoveHook(int id) {
    std::erase_if(m_hooks, [&](const Hook& h) { return h.id == id; });
}

// Passes one contact phase to the components of target. Unlike the application messages it reaches
// disabled components too, as long as they are awake. For lasting contacts it also learns who does
// not listen, first per component and then for the whole object, to skip them next time.
void Engine::SendTrigger(TriggerPhase phase, GameObject& target, Component& other) {
    // An object or component is marked removing before it is removed, and stays so: the life token, which lies
    // elsewhere in memory, is read only for one being removed.
    if (!target.m_activeInHierarchy || (target.m_removing && !target.IsAlive())) {
        return;
    }
    // Most objects a contact touches have nothing that listens to it lasting: they are passed by once known.
    if (phase == TriggerPhase::Stay && target.m_staySilent) {
        return;
    }
    const std::uint32_t added = target.m_componentsAdded;
    bool silent = phase == TriggerPhase::Stay;
    // The list of listeners is built on the first lasting contact and reused. One that turns
    // silent later stays in it and is skipped in the loop below.
    if (phase == TriggerPhase::Stay && !target.m_stayListenersKnown) {
        target.m_stayListeners.clear();
        for (const std::unique_ptr<Component>& c : target.m_components) {
            if (!c->m_staySilent) {
                target.m_stayListeners.push_back(c.get());
            }
        }
        target.m_stayListenersKnown = true;
    }
    // A component silent to lasting contacts was awake when it told so, and stays silent: passing it by changes
    // nothing below.
    for (Component* c : phase == TriggerPhase::Stay ? Snapshot(std::span<Component* const>(target.m_stayListeners))
                                                    : Snapshot(target)) {
        // A callback of an earlier component may have removed this one.
        if (c->m_removing || !c->IsAlive()) {
            continue;
        }
        if (!c->m_awake) {
            // It has not been asked yet, so the object as a whole cannot be called silent.
            silent = false;
            continue;
        }
        switch (phase) {
            case TriggerPhase::Enter:
                Guard(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
                break;
            case TriggerPhase::Stay:
                if (!c->m_staySilent) {
                    Guard(*c, "OnTriggerStay", [&] { c->OnTriggerStay(other); });
                    // Read again after the call, during which the component may have become
                    // silent. One that still listens keeps the object from being marked.
                    silent = silent && c->m_staySilent;
                }
                break;
            case TriggerPhase::Exit:
                Guard(*c, "OnTriggerExit", [&] { c->OnTriggerExit(other); });
                break;
        }
    }
    // A component added by a callback was not asked yet.
    if (silent && (!target.m_removing || target.IsAlive()) && target.m_componentsAdded == added) {
        target.m_staySilent = true;
    }
}

// The state is stored first, so hooks that ask already see the new one. The count is fixed before
// the loop: components added by a hook are not told.
void Engine::SendApplicationPause(bool paused) {
    m_app.m_paused = paused;
    std::size_t count = m_components.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Read by index each time, since a hook that adds components may make the list move in
        // memory; null marks one that was removed.
        Component* c = m_components[i];
        if (c != nullptr && c->IsAlive() && c->m_awake && c->m_enabled && c->m_object->m_activeInHierarchy) {
            Guard(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
        }
    }
}

void Engine::SendApplicationFocus(bool focused) {
    m_app.m_focused = focused;
    std::size_t count = m_components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = m_components[i];
        if (c != nullptr && c->IsAlive() && c->m_awake && c->m_enabled && c->m_object->m_activeInHierarchy) {
            Guard(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
        }
    }
}

// Ends the game once: quit hooks, then the modules, then all objects. The flag is set first, so a
// hook that calls Shutdown again returns at once.
void Engine::Shutdown() {
    if (m_shutDown) {
        return;
    }
    m_shutDown = true;
    std::size_t count = m_components.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = m_components[i];
        if (c != nullptr && c->IsAlive() && c->m_awake && c->m_enabled && c->m_object->m_activeInHierarchy) {
            Guard(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
        }
    }
    for (const auto& owned : m_modules) {
        owned.module->OnShutdown();
    }
    // The OnDisable and OnDestroy hooks run here meet modules that have already had OnShutdown.
    RemoveAllObjects();
    // Emptied after the removal, as its hooks may have queued more.
    m_pending.clear();
    m_timed.clear();
    // Within a frame the passes still hold indexes into the lists, so the dead wait for a later
    // Compact.
    if (!InFrame()) {
        Compact();
    }
}

// For an Awake that throws in a type named Door the line reads "Exception in Door.Awake: " and the
// text of the error.
void Engine::LogHookError(const Component& component, const char* hook, const char* what) {
    Log::Platform(LogLevel::Error, "Exception in " + component.TypeName() + "." + hook + ": " + what);
}

// ---- construction scope ----

ConstructionScope::ConstructionScope(Engine& engine) : m_engine(engine) {
    // The engine keeps the address of this list, not a copy, so MakeObject fills it directly while
    // the scope is the innermost one.
    engine.m_scopes.push_back(&m_objects);
}

ConstructionScope::~ConstructionScope() {
    m_engine.EndScope(m_objects);
}

// Clears the building mark on all objects before it wakes the first. An Awake can therefore find
// every other object of the scope with Find, which skips those under construction. Objects removed
// or left inactive meanwhile are not woken.
void Engine::EndScope(std::vector<GameObject*>& objects) {
    // Taken out by address, so an enclosing scope stays open and becomes the innermost again.
    m_scopes.erase(std::remove(m_scopes.begin(), m_scopes.end(), &objects), m_scopes.end());
    for (GameObject* object : objects) {
        object->m_constructing = false;
    }
    for (GameObject* object : objects) {
        if (object->IsAlive() && !object->m_removing && object->m_activeInHierarchy) {
            WakeObject(*object);
        }
    }
}

// ---- free functions ----

void Destroy(GameObject* object, double seconds) {
    // The engine comes from the object itself, not from g_current, so the call reaches the right
    // one when several exist. The functions below do the same.
    if (object != nullptr) {
        object->GetEngine().Destroy(object, seconds);
    }
}

void Destroy(Component* component) {
    if (component != nullptr) {
        component->GetEngine().Destroy(component);
    }
}

void DestroyImmediate(GameObject* object) {
    if (object != nullptr) {
        object->GetEngine().DestroyImmediate(object);
    }
}

void DestroyImmediate(Component* component) {
    if (component != nullptr) {
        component->GetEngine().DestroyImmediate(component);
    }
}

void DontDestroyOnLoad(GameObject* object) {
    if (object != nullptr) {
        object->GetEngine().DontDestroyOnLoad(object);
    }
}

// Puts a resting component back into the hook lists once it may have work again, when it is
// enabled or its object becomes active. A set flag means the hook has nothing to do: with only
// kFixedUpdateHook set, it returns to lists 1 and 2 but not to list 0.
void Engine::Unrest(const Component& c) {
    const std::size_t i = c.m_engineIndex;
    // A removed component has a blank entry, or its index may lie past the end; neither may touch
    // the flags.
    if (i >= m_components.size() || m_components[i] != &c || m_resting[i] == 0) {
        return;
    }
    m_resting[i] = 0;
    // The passes dropped it from their lists; it comes back to each whose hook it has.
    const std::uint8_t flags = m_emptyHooks[i];
    if ((flags & Component::kFixedUpdateHook) == 0) {
        Relist(m_hooked[0], i);
    }
    if ((flags & (Component::kUpdateHook | Component::kUpdateIdle)) == 0) {
        Relist(m_hooked[1], i);
    }
    if ((flags & (Component::kLateUpdateHook | Component::kLateUpdateIdle)) == 0) {
        Relist(m_hooked[2], i);
    }
}

// Once marked, the hook keeps the component out of its list when Unrest or SetHookIdle would bring
// it back.
void Engine::MarkHookEmpty(const Component& c, std::uint8_t hook) {
    if (c.m_engineIndex < m_components.size() && m_components[c.m_engineIndex] == &c) {
        m_emptyHooks[c.m_engineIndex] |= hook;
    }
}

// Idle is the mark that can be taken back, unlike that of an empty hook. It is meant for the
// update and late update hooks: any hook other than kUpdateHook is treated as the late one when
// relisting.
void Engine::SetHookIdle(const Component& c, std::uint8_t hook, bool idle) {
    const std::size_t i = c.m_engineIndex;
    if (i >= m_components.size() || m_components[i] != &c) {
        return;
    }
    const std::uint8_t mark = IdleMark(hook);
    std::uint8_t& flags = m_emptyHooks[i];
    if (idle) {
        flags |= mark;  // the next pass drops it, this one passes it by
        return;
    }
    if ((flags & mark) == 0) {
        return;
    }
    // The complement is computed as int, so it is cast back to the width of the flags.
    flags &= static_cast<std::uint8_t>(~mark);
    // An empty hook has nothing to call, and a resting component is relisted by Unrest, which sees
    // the mark already cleared.
    if ((flags & hook) != 0 || m_resting[i] != 0) {
        return;
    }
    Relist(m_hooked[hook == Component::kUpdateHook ? 1 : 2], i);
}

// Inserts index i where the sorted order wants it, so components keep running in the order they
// were attached. If a pass is walking this very list, its position is corrected as well.
void Engine::Relist(std::vector<std::size_t>& list, std::size_t i) {
    const auto at = std::lower_bound(list.begin(), list.end(), i);
    if (at != list.end() && *at == i) {
        return;  // not dropped yet
    }
    const std::size_t place = static_cast<std::size_t>(at - list.begin());
    list.insert(at, i);
    if (m_pass.list == &list) {
        // Before the place the pass is at: already passed, as its hook had nothing to do then.
        if (place <= m_pass.at) {
            ++m_pass.at;
        }
        // Only an index below the pass's existing bound adds to its count of entries; a higher one
        // leaves that count as it was.
        if (i < m_pass.existing) {
            ++m_pass.listed;
        }
    }
}

}  // namespace fen
