#pragma once
// CorridorAnswers: an agent's last Detour answers about its path corridor, each kept with the corridor it was worked
// out for. The mesh never changes and the answers are fixed by the corridor's exact numbers, so an answer is given
// again only for the very same numbers on the same mesh: an agent asks for its corners several times a frame (how
// far is left, then the walk), and bodies at rest push it by nothing frame after frame.

#include <cstdint>
#include <vector>

class dtPathCorridor;
class dtNavMeshQuery;
class dtQueryFilter;

namespace fen {

class CorridorAnswers {
  public:
    // The most corners Corners gives.
    static constexpr int kMaxCorners = 64;

    // The corners the corridor's findCorners gives for at most most (1 to kMaxCorners) corners, with their flags.
    // mesh names the mesh the corridor lies on: nothing kept for one mesh answers for another.
    int Corners(dtPathCorridor& corridor, std::uint64_t mesh, dtNavMeshQuery& query, const dtQueryFilter& filter,
                int most, float* corners, unsigned char* flags);
    // The corridor's movePosition to `to`, passed over when the same move from the same corridor left it as it was.
    void MovePosition(dtPathCorridor& corridor, std::uint64_t mesh, const float* to, dtNavMeshQuery& query,
                      const dtQueryFilter& filter);

    // Detour's findStraightPath, worked out here when the path is a single polygon: its start and end clamps are
    // most of its cost, and a point inside the polygon is its own clamp, which a point-in-polygon test tells.
    static void StraightPath(const dtNavMeshQuery& query, const float* start, const float* end,
                             const unsigned int* path, int pathCount, float* verts, unsigned char* flags,
                             unsigned int* refs, int* count, int most);

  private:
    // A corridor as it stood, bit for bit: its mesh, position, target and polygons.
    struct State {
        std::uint64_t mesh = 0;
        float pos[3]{};
        float target[3]{};
        std::vector<unsigned int> path;

        // The target counts only for answers that read it.
        bool Is(std::uint64_t onMesh, const dtPathCorridor& corridor, bool withTarget) const;
        void Take(std::uint64_t onMesh, const dtPathCorridor& corridor);
    };

    // The straight path along the corridor, as Detour gives it for at most m_limit points.
    State m_straightOf;
    bool m_straight = false;
    int m_limit = 0;
    bool m_offMesh = false;
    int m_count = 0;
    float m_verts[kMaxCorners * 3]{};
    unsigned char m_flags[kMaxCorners]{};
    unsigned int m_refs[kMaxCorners]{};

    // The last move, when it left the corridor where it was.
    State m_stillOf;
    float m_stillTo[3]{};
    bool m_still = false;
};

}  // namespace fen
