#pragma once
// NavMeshSurface: the walkable surface of a navigation scene. When it wakes the navigation module builds the scene's
// mesh from it (or takes the one built before for that scene name) and walks agents on it until the surface goes.
// Template fields: "vertices" (x, y, z numbers in a row), "triangles" (three vertex indices each), "obstacles"
// (boxes of "center" and "size"), "settings" ("cellSize", "cellHeight", "agentHeight", "agentRadius",
// "agentMaxClimb", "agentMaxSlope"), "searchExtents" (the half extents of the nearest-point box), "baked" (the mesh
// made ahead of time: "data", the resource path of the .navmesh file; "input", the digest of the surface it was
// made from; "bytes", the digest of the file, both as 16 hex digits). Baked data is used only when both digests
// match, so a surface edited without baking again is built as before.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/navigation/NavMesh.h"

namespace fen {

// The fields of a walkable surface, read apart from any engine (the generator's check and the fuzz target use it).
struct BakedNavMesh {
    std::string data;
    std::uint64_t input = 0;
    std::uint64_t bytes = 0;
};
struct WalkableSurface {
    NavSurfaceInput input;
    glm::vec3 searchExtents = NavMesh::kDefaultHalfExtents;
    std::optional<BakedNavMesh> baked;
};
// A digest as the "baked" fields write it.
std::string DigestText(std::uint64_t digest);
// Reads the component's fields; throws std::runtime_error with what is wrong.
WalkableSurface ReadWalkableSurface(const nlohmann::json& fields);
// The same from the text of a fields object, within the template reader's size and nesting limits; none, with the
// reason in error.
std::optional<WalkableSurface> ReadWalkableSurfaceText(std::string_view text, std::string& error);

class NavMeshSurface : public Component {
  public:
    const NavSurfaceInput& Input() const { return m_input; }
    void SetInput(NavSurfaceInput input) { m_input = std::move(input); }
    glm::vec3 SearchExtents() const { return m_searchExtents; }
    const std::optional<BakedNavMesh>& Baked() const { return m_baked; }
    void SetSearchExtents(glm::vec3 halfExtents) { m_searchExtents = halfExtents; }
    // Built, or taken from an earlier load of the scene, and active.
    bool HasMesh() const { return m_hasMesh; }

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    NavSurfaceInput m_input;
    glm::vec3 m_searchExtents = NavMesh::kDefaultHalfExtents;
    std::optional<BakedNavMesh> m_baked;
    bool m_hasMesh = false;
};

}  // namespace fen
