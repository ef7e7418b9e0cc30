/*
 * Keeps an engine's navigation meshes and the list of agents to be walked each frame. A waking
 * surface reaches Activate, which takes a kept mesh, a baked one or a fresh build, in that order,
 * and makes it active until Deactivate is called for that same surface. Agents receive a place
 * number from Track and enter or leave the list through SetOn, and the navigation hook advances
 * the listed ones.
 */
#include "platform/navigation/NavigationSystem.h"

#include <algorithm>
#include <span>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/resources/BoundedRead.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"

namespace fen {

NavigationSystem& NavigationSystem::Install(Engine& engine) {
    if (NavigationSystem* existing = Find(engine)) {
        return *existing;
    }
    Resources::Install(engine);
    ComponentRegistry::Register<NavMeshSurface>("NavMeshSurface");
    ComponentRegistry::Register<NavMeshAgent>("NavMeshAgent");
    // The constructor is private, so std::make_unique could not reach it.
    return engine.AddModule(std::unique_ptr<NavigationSystem>(new NavigationSystem(engine)));
}

NavigationSystem* NavigationSystem::Find(const Engine& engine) {
    return engine.FindModule<NavigationSystem>();
}

NavigationSystem::NavigationSystem(Engine& engine) : m_engine(engine) {
    m_hook = m_engine.AddHook(HookPoint::Navigation, [this] {
        // Turns ticks into seconds: a delta of half kTicksPerSecond advances the agents by 0.5.
        Advance(static_cast<float>(m_engine.GetTimeState().deltaTicks) / static_cast<float>(kTicksPerSecond));
    });
}

NavigationSystem::~NavigationSystem() {
    // The hook's lambda holds this module's address, so it must not outlive the module.
    m_engine.RemoveHook(m_hook);
}

std::shared_ptr<NavMesh> NavigationSystem::MeshOf(const std::string& sceneName) const {
    auto it = m_meshes.find(sceneName);
    return it == m_meshes.end() ? nullptr : it->second;
}

namespace {

// The surface's baked mesh when its file is there and both digests match; else null, with the reason when the bake
// was meant to be used.
std::shared_ptr<NavMesh> LoadBaked(const NavMeshSurface& surface, std::string& problem) {
    const std::optional<BakedNavMesh>& baked = surface.Baked();
    // Leaves problem empty, so a surface without a bake is built with no warning.
    if (!baked) {
        return nullptr;
    }
    // Compared before the file is looked for, so an outdated bake costs no read.
    if (NavMesh::Digest(surface.Input()) != baked->input) {
        problem = "it was made from another surface";
        return nullptr;
    }
    Resources* resources = Resources::Get();
    const std::optional<std::filesystem::path> file =
        resources != nullptr ? resources->FindFile(baked->data, {".navmesh"}) : std::nullopt;
    if (!file) {
        problem = baked->data + " was not found";
        return nullptr;
    }
    std::optional<std::string> bytes = ReadFileBounded(*file, NavMesh::kMaxBakedBytes, problem);
    if (!bytes) {
        return nullptr;
    }
    const std::span<const unsigned char> data(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size());
    // Checked before the bytes are interpreted, so FromBaked receives only data with the recorded
    // digest.
    if (NavMesh::Digest(data) != baked->bytes) {
        problem = file->string() + " is damaged";
        return nullptr;
    }
    return NavMesh::FromBaked(data, problem);
}

}  // namespace

bool NavigationSystem::Activate(NavMeshSurface& surface, const std::string& sceneName) {
    std::shared_ptr<NavMesh> mesh = sceneName.empty() ? nullptr : MeshOf(sceneName);
    if (!mesh) {
        std::string problem;
        mesh = LoadBaked(surface, problem);
        // Tests the reason and not the mesh, because a null mesh alone does not tell a failed bake
        // from one that was never given.
        if (!problem.empty()) {
            Log::Platform(LogLevel::Warning, "Baked navigation mesh of scene \"" + sceneName + "\" (" + surface.Name() +
                                                 ") not used, built instead: " + problem);
        }
        if (!mesh) {
            std::string error;
            mesh = NavMesh::Build(surface.Input(), error);
            if (!mesh) {
                Log::Platform(LogLevel::Error, "Navigation mesh of scene \"" + sceneName + "\" (" + surface.Name() +
                                                   ") not built: " + error);
                // Returns before any member is touched, so a mesh that was active before stays
                // active.
                return false;
            }
        }
        // Counts a mesh taken from a bake as well as one built here; reusing a kept mesh does not
        // count.
        ++m_builds;
        // A scene without a name (objects made outside a scene load) may hold another surface next time.
        if (!sceneName.empty()) {
            m_meshes[sceneName] = mesh;
        }
    }
    m_active = std::move(mesh);
    m_activeSurface = &surface;
    m_halfExtents = surface.SearchExtents();
    // Raised even when the same kept mesh becomes active again, so a generation number stands for
    // one activation and not for one mesh.
    ++m_generation;
    return true;
}

void NavigationSystem::Deactivate(const NavMeshSurface& surface) {
    // When a new surface wakes before the old one goes, the old one's leaving must not drop the
    // new mesh.
    if (m_activeSurface != &surface) {
        return;
    }
    // Drops only this reference; a mesh kept in m_meshes under its scene name lives on for the
    // next load.
    m_active.reset();
    m_activeSurface = nullptr;
    ++m_generation;
}

void NavigationSystem::Track(NavMeshAgent& agent) {
    // Counts up before assigning, so the first agent gets 1 and 0 keeps meaning not tracked.
    agent.m_place = ++m_tracked;
}

void NavigationSystem::SetOn(NavMeshAgent& agent, bool on) {
    // m_onPlaces is sorted and matches m_on index by index, so one search serves both. With places
    // 2, 5, 9 and an agent of place 7, the search stops at index 2 and the agent goes in before 9.
    // Both lists must change together.
    const auto at = std::lower_bound(m_onPlaces.begin(), m_onPlaces.end(), agent.m_place);
    const bool listed = at != m_onPlaces.end() && *at == agent.m_place;
    const auto place = m_on.begin() + (at - m_onPlaces.begin());
    // An agent already in the wanted state matches neither branch, so repeated calls change
    // nothing.
    if (on && !listed) {
        m_on.insert(place, &agent);
        m_onPlaces.insert(at, agent.m_place);
    } else if (!on && listed) {
        m_on.erase(place);
        m_onPlaces.erase(at);
    }
}

void NavigationSystem::Advance(float seconds) {
    // A walk switches no agent on or off and wakes none (it runs no one else's code), so the list stands still
    // while it is walked.
    const std::size_t count = m_on.size();
    for (std::size_t i = 0; i < count; ++i) {
        m_on[i]->Advance(seconds);
    }
}

}  // namespace fen
