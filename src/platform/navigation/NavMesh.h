#pragma once
// NavMesh: a walkable surface built by Recast from triangles and obstacle boxes, and the Detour queries on it. Pure
// logic, no engine: the navigation module keeps one per navigation scene, agents walk on it.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace fen {

// An obstacle: an axis-aligned box nothing walks through (a building).
struct NavBox {
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};
};

// The build settings, in world units (slope in degrees).
struct NavBuildSettings {
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    float agentHeight = 2.0f;
    float agentRadius = 0.5f;
    float agentMaxClimb = 0.5f;
    float agentMaxSlope = 45.0f;
};

struct NavSurfaceInput {
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;  // three vertex indices a triangle, either winding
    std::vector<NavBox> obstacles;
    NavBuildSettings settings;
};

// A walk: the corners from the start to the end, both included.
struct NavPath {
    std::vector<glm::vec3> corners;
    // The goal cannot be reached: the walk ends at the reachable point nearest to it.
    bool partial = false;
};

class NavMesh {
  public:
    // The search box used when a surface gives none.
    static constexpr glm::vec3 kDefaultHalfExtents{2.0f, 4.0f, 2.0f};

    // Null with the reason in error when the input is unusable (no triangles, a vertex not a finite number, an index
    // out of range) or nothing walkable is left.
    static std::shared_ptr<NavMesh> Build(const NavSurfaceInput& input, std::string& error);

    // Baking: the data Build makes, as bytes kept in a file, so a start need not run the build. Changing how a mesh
    // is built changes kBakeVersion, which every digest of an input includes, so older bakes stop matching.
    static constexpr std::uint32_t kBakeVersion = 1;
    static constexpr int kMaxBakedBytes = 4 << 20;
    // The navigation data of the input; none with the reason as Build gives it.
    static std::optional<std::vector<unsigned char>> Bake(const NavSurfaceInput& input, std::string& error);
    // The mesh of baked data; null with the reason when it is not whole navigation data of this Detour version.
    static std::shared_ptr<NavMesh> FromBaked(std::span<const unsigned char> bytes, std::string& error);
    // What names an input (its exact numbers and kBakeVersion), and what checks a baked file's bytes.
    static std::uint64_t Digest(const NavSurfaceInput& input);
    static std::uint64_t Digest(std::span<const unsigned char> bytes);

    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The point of the mesh nearest to p within the box of half extents about it; none when the box holds no mesh.
    std::optional<glm::vec3> NearestPoint(glm::vec3 p, glm::vec3 halfExtents = kDefaultHalfExtents) const;
    // The straight walk between the mesh points nearest start and goal; none when either has no mesh in its box.
    std::optional<NavPath> FindPath(glm::vec3 start, glm::vec3 goal, glm::vec3 halfExtents = kDefaultHalfExtents);
    // Slides from start toward end over the mesh, stopping at its edge; none when start has no mesh in its box.
    std::optional<glm::vec3> MoveAlongSurface(glm::vec3 start, glm::vec3 end,
                                              glm::vec3 halfExtents = kDefaultHalfExtents) const;
    // The height of the mesh under (x, z) of p, from the polygon nearest p in the box; none without one.
    std::optional<float> SurfaceHeight(glm::vec3 p, glm::vec3 halfExtents = kDefaultHalfExtents) const;

    // For agents: the query and filter on this mesh.
    dtNavMeshQuery& Query() const { return *m_query; }
    const dtQueryFilter& Filter() const { return *m_filter; }
    // The query's polygon nearest center within the box (0: none) and, when there is one, its point nearest center.
    // The mesh never changes, so recent answers are kept and given again for the very same numbers. hint names a
    // polygon the answer may well be (the one asked about last time; 0: none): a center standing well inside it,
    // over no other polygon and within a climb of its surface, has it for its answer without a search.
    unsigned int NearestPoly(glm::vec3 center, glm::vec3 halfExtents, glm::vec3& nearest, unsigned int hint = 0) const;

  private:
    struct NearestAnswer {
        glm::vec3 center{0.0f};
        glm::vec3 halfExtents{0.0f};
        glm::vec3 nearest{0.0f};
        unsigned int ref = 0;
        bool used = false;
    };

    // Of each polygon: whether it lies over or under no other, and its lowest and highest surface.
    struct PolyShape {
        bool alone = false;
        float low = 0.0f;
        float high = 0.0f;
    };

    NavMesh();
    // Takes data, dtAlloc'd, whatever the outcome.
    static std::shared_ptr<NavMesh> FromOwnedData(unsigned char* data, int dataSize, std::string& error);
    void MeasureShapes();
    // The search's answer when center stands well inside the hinted polygon as above; false when it cannot tell.
    bool Under(unsigned int hint, glm::vec3 center, glm::vec3 halfExtents, glm::vec3& nearest) const;

    dtNavMesh* m_mesh = nullptr;
    dtNavMeshQuery* m_query = nullptr;
    std::unique_ptr<dtQueryFilter> m_filter;
    mutable std::vector<NearestAnswer> m_nearest;  // by a hash of the asked numbers
    std::vector<PolyShape> m_shapes;               // by polygon of the first tile; empty with more tiles
};

}  // namespace fen
