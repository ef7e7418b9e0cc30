#include "platform/navigation/CorridorAnswers.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

namespace fen {
namespace {

static_assert(std::is_same_v<dtPolyRef, unsigned int>, "the kept polygons are Detour's references");

// The corridor drops leading corners this close to its position (Detour's own distance).
constexpr float kStandingOn = 0.01f;

bool SameBits(const float* a, const float* b) {
    return std::memcmp(a, b, 3 * sizeof(float)) == 0;
}

// closestPointOnPolyBoundary's answers for two points on one polygon: a point inside the polygon (the same crossing
// test Detour's boundary clamp makes) is its own answer, any other is Detour's clamp to the nearest edge.
bool ClampToPolygon(const dtNavMeshQuery& query, dtPolyRef ref, const float* a, const float* b, float* closestA,
                    float* closestB) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(query.getAttachedNavMesh()->getTileAndPolyByRef(ref, &tile, &poly))) {
        return false;
    }
    float verts[DT_VERTS_PER_POLYGON * 3];
    const int nv = poly->vertCount;
    for (int i = 0; i < nv; ++i) {
        dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    }
    for (auto [pos, closest] : {std::pair{a, closestA}, std::pair{b, closestB}}) {
        if (dtPointInPolygon(pos, verts, nv)) {
            dtVcopy(closest, pos);
        } else if (dtStatusFailed(query.closestPointOnPolyBoundary(ref, pos, closest))) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool CorridorAnswers::State::Is(std::uint64_t onMesh, const dtPathCorridor& corridor, bool withTarget) const {
    const auto count = static_cast<std::size_t>(corridor.getPathCount());
    return mesh == onMesh && SameBits(pos, corridor.getPos()) &&
           (!withTarget || SameBits(target, corridor.getTarget())) && path.size() == count &&
           std::equal(path.begin(), path.end(), corridor.getPath());
}

void CorridorAnswers::State::Take(std::uint64_t onMesh, const dtPathCorridor& corridor) {
    mesh = onMesh;
    std::memcpy(pos, corridor.getPos(), sizeof(pos));
    std::memcpy(target, corridor.getTarget(), sizeof(target));
    path.assign(corridor.getPath(), corridor.getPath() + corridor.getPathCount());
}

void CorridorAnswers::StraightPath(const dtNavMeshQuery& query, const float* start, const float* end,
                                   const unsigned int* path, int pathCount, float* verts, unsigned char* flags,
                                   unsigned int* refs, int* count, int most) {
    if (pathCount != 1 || path == nullptr || path[0] == 0 || most <= 0 || start == nullptr || end == nullptr ||
        !dtVisfinite(start) || !dtVisfinite(end)) {
        query.findStraightPath(start, end, path, pathCount, verts, flags, refs, count, most);
        return;
    }
    *count = 0;
    float from[3];
    float to[3];
    if (!ClampToPolygon(query, path[0], start, end, from, to)) {
        return;
    }
    // The start, then the end unless the path is full; an end on the start only marks the start as the end.
    dtVcopy(&verts[0], from);
    flags[0] = DT_STRAIGHTPATH_START;
    refs[0] = path[0];
    *count = 1;
    if (most == 1) {
        return;
    }
    if (dtVequal(from, to)) {
        flags[0] = DT_STRAIGHTPATH_END;
        refs[0] = 0;
        return;
    }
    dtVcopy(&verts[3], to);
    flags[1] = DT_STRAIGHTPATH_END;
    refs[1] = 0;
    *count = 2;
}

int CorridorAnswers::Corners(dtPathCorridor& corridor, std::uint64_t mesh, dtNavMeshQuery& query,
                             const dtQueryFilter& filter, int most, float* corners, unsigned char* flags) {
    most = std::clamp(most, 1, kMaxCorners);
    // A kept path cut short at its limit tells nothing past it.
    if (!m_straight || !m_straightOf.Is(mesh, corridor, true) || (m_count == m_limit && m_limit < most)) {
        m_count = 0;
        StraightPath(query, corridor.getPos(), corridor.getTarget(), corridor.getPath(), corridor.getPathCount(),
                     m_verts, m_flags, m_refs, &m_count, most);
        m_straightOf.Take(mesh, corridor);
        m_straight = true;
        m_limit = most;
        m_offMesh = std::any_of(m_flags, m_flags + m_count,
                                [](unsigned char f) { return (f & DT_STRAIGHTPATH_OFFMESH_CONNECTION) != 0; });
    }
    // A path of a lower limit is the kept one's beginning, but it stops once full: a later point equal to its last
    // one, which would hand that point its flags, is never reached. So when the kept path is exactly that long, or
    // holds off-mesh links whose flags such a point could bring, Detour is asked.
    if (m_limit != most && (m_count == most || m_offMesh)) {
        dtPolyRef polys[kMaxCorners];
        return corridor.findCorners(corners, flags, polys, most, &query, &filter);
    }
    // As the corridor does: leading points it stands on are dropped, and nothing after an off-mesh link is kept.
    const float* pos = corridor.getPos();
    const int taken = std::min(m_count, most);
    int first = 0;
    while (first < taken && (m_flags[first] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) == 0 &&
           !(dtVdist2DSqr(&m_verts[first * 3], pos) > dtSqr(kStandingOn))) {
        ++first;
    }
    int count = taken - first;
    std::memcpy(corners, &m_verts[first * 3], sizeof(float) * 3 * static_cast<std::size_t>(count));
    std::memcpy(flags, &m_flags[first], static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if ((flags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) != 0) {
            count = i + 1;
            break;
        }
    }
    return count;
}

void CorridorAnswers::MovePosition(dtPathCorridor& corridor, std::uint64_t mesh, const float* to, dtNavMeshQuery& query,
                                   const dtQueryFilter& filter) {
    // A move reads the corridor's position and polygons, never its target.
    if (m_still && SameBits(to, m_stillTo) && m_stillOf.Is(mesh, corridor, false)) {
        return;
    }
    m_stillOf.Take(mesh, corridor);
    std::memcpy(m_stillTo, to, sizeof(m_stillTo));
    corridor.movePosition(to, &query, &filter);
    m_still = m_stillOf.Is(mesh, corridor, false);
}

}  // namespace fen
