#pragma once
// NavigationSystem: the navigation module of one engine. Installing it registers the "NavMeshSurface" and
// "NavMeshAgent" components. A surface builds its scene's mesh when it wakes (once per scene name: a scene loaded
// again gets the mesh built the first time) and makes it the active mesh while it exists; agents walk on the
// active mesh, advanced once per frame in the navigation phase by the frame time.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/navigation/NavMesh.h"

namespace fen {

class NavMeshAgent;
class NavMeshSurface;

class NavigationSystem : public EngineModule {
  public:
    // Installs resources when they are not yet, then the module (once; a second call gives the first).
    static NavigationSystem& Install(Engine& engine);
    // The engine's navigation module, or null.
    static NavigationSystem* Find(const Engine& engine);

    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    // The mesh agents walk on now, or null.
    NavMesh* ActiveMesh() const { return m_active.get(); }
    // The search box of the active surface.
    glm::vec3 HalfExtents() const { return m_halfExtents; }
    // The mesh built for a scene name, or null.
    std::shared_ptr<NavMesh> MeshOf(const std::string& sceneName) const;
    // Meshes built so far, and path searches run by agents so far.
    int BuildCount() const { return m_builds; }
    std::int64_t SearchCount() const { return m_searches; }

    // Moves every active and enabled agent on by seconds.
    void Advance(float seconds);

  private:
    friend class NavMeshAgent;
    friend class NavMeshSurface;
    explicit NavigationSystem(Engine& engine);

    // A surface woke: its scene's mesh (built now unless kept) becomes the active one. False when none could be made.
    bool Activate(NavMeshSurface& surface, const std::string& sceneName);
    // A surface went: its mesh stops being active when it was.
    void Deactivate(const NavMeshSurface& surface);
    void Track(NavMeshAgent& agent);
    // A tracked agent is enabled on an active object now (OnEnable), or no longer (OnDisable, OnDestroy).
    void SetOn(NavMeshAgent& agent, bool on);

    Engine& m_engine;
    int m_hook = 0;
    std::map<std::string, std::shared_ptr<NavMesh>> m_meshes;
    std::shared_ptr<NavMesh> m_active;
    const NavMeshSurface* m_activeSurface = nullptr;
    glm::vec3 m_halfExtents = NavMesh::kDefaultHalfExtents;
    std::uint64_t m_generation = 0;  // raised whenever the active mesh changes
    // The agents that are on, in the order they woke (their place, beside): a frame walks these and not the many
    // waiting in pools. The engine tells an agent when it is switched off, its object deactivated or removed, and
    // one going leaves at the latest as it goes, so each listed one is enabled on an active object.
    std::vector<NavMeshAgent*> m_on;
    std::vector<std::uint64_t> m_onPlaces;
    std::uint64_t m_tracked = 0;
    int m_builds = 0;
    std::int64_t m_searches = 0;
};

}  // namespace fen
