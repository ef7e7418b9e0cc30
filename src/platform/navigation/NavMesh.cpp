/*
 * Builds a Detour navigation mesh from a triangle surface with Recast, or loads one baked earlier,
 * and answers nearest-point, path, slide and height queries on it. Build and FromBaked both end in
 * FromOwnedData, which gives the bytes to Detour, makes the query object and measures the polygons
 * once; Bake stops at the bytes. The mesh stays as it was made, which is what lets NearestPoly
 * keep answers and Under rely on the measured shapes. Const queries still write to those kept
 * answers or to Detour's shared search nodes, so calls on one mesh must not overlap in time.
 */
#include "platform/navigation/NavMesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

namespace fen {
namespace {

// BuildData gives this flag to walkable polygons and the query filter asks for it. It is also
// stored in baked data, so with another value here, older bakes would load but answer nothing.
constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxQueryNodes = 4096;
// A corridor of more polygons is cut at this length; its last polygon is then not the goal's, so
// FindPath reports it as partial.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 512;

// Frees each Recast stage on every way out of the build.
struct RecastStages {
    // Null until its stage is reached; Recast's free functions accept null, so an early return
    // frees just what was made.
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polys = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    ~RecastStages() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Zero fails as well as NaN and infinity: the cell sizes are divided by below.
bool Positive(float value) {
    return std::isfinite(value) && value > 0.0f;
}

}  // namespace

// Makes only the filter. The mesh and its query come from FromOwnedData, and the queries need
// both.
NavMesh::NavMesh() : m_filter(std::make_unique<dtQueryFilter>()) {
    m_filter->setIncludeFlags(kWalkFlag);
}

// The query goes first because it points into the mesh. Either may still be null when
// FromOwnedData gave up halfway, which Detour's free functions accept.
NavMesh::~NavMesh() {
    dtFreeNavMeshQuery(m_query);
    dtFreeNavMesh(m_mesh);
}

namespace {

// Detour's data of the surface (dtAlloc'd, the caller frees it), or null with the reason.
unsigned char* BuildData(const NavSurfaceInput& input, int& dataSize, std::string& error) {
    const NavBuildSettings& s = input.settings;
    if (input.triangles.empty() || input.triangles.size() % 3 != 0) {
        error = "no triangles";
        return nullptr;
    }
    for (glm::vec3 v : input.vertices) {
        if (!Finite(v)) {
            error = "a vertex is not a finite number";
            return nullptr;
        }
    }
    const int vertexCount = static_cast<int>(input.vertices.size());
    // Recast reads vertices by these indices without checking them, so one bad index would read
    // outside the array.
    for (int index : input.triangles) {
        if (index < 0 || index >= vertexCount) {
            error = "a triangle index is out of range";
            return nullptr;
        }
    }
    for (const NavBox& box : input.obstacles) {
        if (!Finite(box.center) || !Finite(box.size)) {
            error = "an obstacle box is not finite";
            return nullptr;
        }
    }
    // Radius and climb may be 0 but not negative; the slope only has to be finite.
    if (!Positive(s.cellSize) || !Positive(s.cellHeight) || !Positive(s.agentHeight) || !std::isfinite(s.agentRadius) ||
        s.agentRadius < 0.0f || !std::isfinite(s.agentMaxClimb) || s.agentMaxClimb < 0.0f ||
        !std::isfinite(s.agentMaxSlope)) {
        error = "the build settings are out of range";
        return nullptr;
    }

    std::vector<float> verts;
    verts.reserve(input.vertices.size() * 3);
    for (glm::vec3 v : input.vertices) {
        verts.insert(verts.end(), {v.x, v.y, v.z});
    }
    // Recast takes a triangle as walkable only when it faces up, so the surface may come in either winding.
    std::vector<int> tris = input.triangles;
    for (std::size_t i = 0; i < tris.size(); i += 3) {
        glm::vec3 a = input.vertices[static_cast<std::size_t>(tris[i])];
        glm::vec3 b = input.vertices[static_cast<std::size_t>(tris[i + 1])];
        glm::vec3 c = input.vertices[static_cast<std::size_t>(tris[i + 2])];
        // The sign of the normal's y tells the winding. For a (0,0,0), b (1,0,0), c (0,0,1) the
        // cross product is (0,-1,0), so b and c change places and the normal becomes (0,1,0).
        if (glm::cross(b - a, c - a).y < 0.0f) {
            std::swap(tris[i + 1], tris[i + 2]);
        }
    }
    const int triCount = static_cast<int>(tris.size() / 3);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so rounding never grants an agent more
    // than its settings do. With cells of 0.25, a height of 1.8 is 7.2, so 8 cells; a climb of 0.4
    // is 1.6, so 1; a radius of 0.6 is 2.4, so 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // Recast wants this length in cells: 12 units at a cell size of 0.25 make 48. The detail
    // sampling distance below stays in world units.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Both region areas count cells, so what they cover grows with the square of the cell size: 8
    // cells of 0.25 are 0.5 square units.
    cfg.minRegionArea = 8;
    cfg.mergeRegionArea = 20 * 20;
    // Detour's polygons hold at most DT_VERTS_PER_POLYGON (6) corners, and dtCreateNavMeshData
    // refuses more.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), vertexCount, cfg.bmin, cfg.bmax);
    // The bounds come from the vertices alone, so a flat surface would have a box of no height;
    // this adds an agent's height above the highest point.
    cfg.bmax[1] += s.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Multiplied as long long because the product of two ints can overflow: 50,000 by 50,000 is
    // 2.5 billion. A grid of 4,000 by 4,000 is exactly at the limit and passes.
    if (cfg.width <= 0 || cfg.height <= 0 || static_cast<long long>(cfg.width) * cfg.height > 16'000'000LL) {
        error = "the surface is too large for its cell size";
        return nullptr;
    }

    rcContext ctx(false);
    RecastStages st;
    st.solid = rcAllocHeightfield();
    if (st.solid == nullptr ||
        !rcCreateHeightfield(&ctx, *st.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "no memory for the heightfield";
        return nullptr;
    }
    // Every triangle starts as 0, Recast's unwalkable area; the marking below changes just those
    // within the slope limit and leaves the rest alone.
    std::vector<unsigned char> areas(static_cast<std::size_t>(triCount), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), vertexCount, tris.data(), triCount,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), vertexCount, tris.data(), areas.data(), triCount, *st.solid,
                              cfg.walkableClimb)) {
        error = "the triangles could not be rasterised";
        return nullptr;
    }
    // The order matters: this filter makes low steps walkable again and would undo marks of the
    // ledge filter if it ran after it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *st.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *st.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *st.solid);

    st.compact = rcAllocCompactHeightfield();
    if (st.compact == nullptr ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *st.solid, *st.compact)) {
        error = "the compact heightfield could not be built";
        return nullptr;
    }
    // Obstacles first, so the erosion below keeps agents a radius away from them too.
    for (const NavBox& box : input.obstacles) {
        // abs lets a box with a negative size work like its positive twin: a size of -2 gives a
        // half of 1. Ground is blocked where its floor lies inside the box, so a box hanging above
        // the surface blocks nothing.
        glm::vec3 half = glm::abs(box.size) * 0.5f;
        glm::vec3 lo = box.center - half;
        glm::vec3 hi = box.center + half;
        const float bmin[3] = {lo.x, lo.y, lo.z};
        const float bmax[3] = {hi.x, hi.y, hi.z};
        rcMarkBoxArea(&ctx, bmin, bmax, RC_NULL_AREA, *st.compact);
    }
    // The steps build on each other: the distance field is measured on what the erosion leaves,
    // and the regions grow from that field.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *st.compact) || !rcBuildDistanceField(&ctx, *st.compact) ||
        !rcBuildRegions(&ctx, *st.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "the regions could not be built";
        return nullptr;
    }
    st.contours = rcAllocContourSet();
    st.polys = rcAllocPolyMesh();
    st.detail = rcAllocPolyMeshDetail();
    if (st.contours == nullptr || st.polys == nullptr || st.detail == nullptr ||
        !rcBuildContours(&ctx, *st.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *st.contours) ||
        !rcBuildPolyMesh(&ctx, *st.contours, cfg.maxVertsPerPoly, *st.polys) ||
        !rcBuildPolyMeshDetail(&ctx, *st.polys, *st.compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *st.detail)) {
        error = "the polygons could not be built";
        return nullptr;
    }
    // Recast counts an empty result as success, so it is caught here to give a clear reason before
    // Detour refuses it.
    if (st.polys->npolys == 0) {
        error = "nothing is walkable";
        return nullptr;
    }
    // Recast leaves the flags at 0. Without this step the filter would pass over every polygon and
    // the queries would find nothing.
    for (int i = 0; i < st.polys->npolys; ++i) {
        st.polys->flags[i] = st.polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }

    // The params only point into the stages in st. dtCreateNavMeshData copies what it needs into
    // its own block, so the returned data outlives them.
    dtNavMeshCreateParams params{};
    params.verts = st.polys->verts;
    params.vertCount = st.polys->nverts;
    params.polys = st.polys->polys;
    params.polyAreas = st.polys->areas;
    params.polyFlags = st.polys->flags;
    params.polyCount = st.polys->npolys;
    params.nvp = st.polys->nvp;
    params.detailMeshes = st.detail->meshes;
    params.detailVerts = st.detail->verts;
    params.detailVertsCount = st.detail->nverts;
    params.detailTris = st.detail->tris;
    params.detailTriCount = st.detail->ntris;
    // World units here, not the cell counts in cfg. Detour keeps the climb in the tile's header,
    // where Under reads it again.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    std::memcpy(params.bmin, st.polys->bmin, sizeof(params.bmin));
    std::memcpy(params.bmax, st.polys->bmax, sizeof(params.bmax));
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        error = "the navigation data could not be made";
        return nullptr;
    }
    return data;
}

// FNV-1a over the bytes given.
void Mix(std::uint64_t& hash, const void* bytes, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        // Exclusive-or first, then multiply; the product wraps at 64 bits, which is part of the
        // hash.
        hash = (hash ^ p[i]) * 0x100000001b3ULL;
    }
}

constexpr std::uint64_t kFnvStart = 0xcbf29ce484222325ULL;

}  // namespace

// Takes over data, which must come from dtAlloc, whether it succeeds or fails; callers must not
// free it afterwards.
std::shared_ptr<NavMesh> NavMesh::FromOwnedData(unsigned char* data, int dataSize, std::string& error) {
    std::shared_ptr<NavMesh> mesh(new NavMesh());
    mesh->m_mesh = dtAllocNavMesh();
    if (mesh->m_mesh == nullptr || dtStatusFailed(mesh->m_mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        // An init that failed has not taken the data, so it is freed here. Once init succeeds,
        // DT_TILE_FREE_DATA makes the mesh free it, so the query's failure below must not.
        dtFree(data);
        error = "the navigation mesh could not be made";
        return nullptr;
    }
    mesh->m_query = dtAllocNavMeshQuery();
    if (mesh->m_query == nullptr || dtStatusFailed(mesh->m_query->init(mesh->m_mesh, kMaxQueryNodes))) {
        error = "the navigation query could not be made";
        return nullptr;
    }
    mesh->MeasureShapes();
    return mesh;
}

namespace {

// Two polygons whose outlines overlap by no more than this (seen from above) lie side by side.
constexpr float kSideBySide = 1e-3f;
// A center this far inside its polygon's edges stands clear of every polygon beside it.
constexpr float kWellInside = 0.02f;

// A polygon seen from above, with its bounding box. MeasureShapes leaves count at 0 for polygons
// it skips, and those are not compared.
struct Outline {
    float xs[DT_VERTS_PER_POLYGON];
    float zs[DT_VERTS_PER_POLYGON];
    int count = 0;
    float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
};

// No separating line along either outline's edges: their insides overlap seen from above.
bool Overlap(const Outline& a, const Outline& b) {
    // The separating axis test, which relies on both outlines being convex: two convex shapes are
    // apart exactly when the normal of one of their edges shows a gap between them.
    for (const Outline* edges : {&a, &b}) {
        for (int i = 0, j = edges->count - 1; i < edges->count; j = i++) {
            // The edge's normal in the xz plane, brought to length 1 below so that the overlap
            // comes out in world units and can be held against kSideBySide.
            float nx = edges->zs[i] - edges->zs[j];
            float nz = edges->xs[j] - edges->xs[i];
            const float length = std::sqrt(nx * nx + nz * nz);
            // An edge between two equal points has no direction and would divide by zero.
            if (!(length > 0.0f)) {
                continue;
            }
            nx /= length;
            nz /= length;
            auto span = [&](const Outline& o, float& low, float& high) {
                low = high = o.xs[0] * nx + o.zs[0] * nz;
                for (int k = 1; k < o.count; ++k) {
                    const float at = o.xs[k] * nx + o.zs[k] * nz;
                    low = std::min(low, at);
                    high = std::max(high, at);
                }
            };
            float aLow = 0.0f, aHigh = 0.0f, bLow = 0.0f, bHigh = 0.0f;
            span(a, aLow, aHigh);
            span(b, bLow, bHigh);
            // The common stretch of the two spans. Spans 0 to 2 and 2 to 5 share 2 - 2 = 0, so the
            // outlines lie side by side; 0 to 2 and 1.5 to 5 share 0.5, and the next edge has to
            // decide.
            if (std::min(aHigh, bHigh) - std::max(aLow, bLow) <= kSideBySide) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// Records for each polygon its lowest and highest point and whether another polygon overlaps it
// from above. When m_shapes is left empty, Under always declines and NearestPoly uses the full
// search.
void NavMesh::MeasureShapes() {
    m_shapes.clear();
    const dtNavMesh& nav = *m_mesh;
    const dtMeshTile* tile = nullptr;
    for (int t = 0; t < nav.getMaxTiles(); ++t) {
        const dtMeshTile* each = nav.getTile(t);
        if (each != nullptr && each->header != nullptr) {
            if (tile != nullptr) {
                return;  // polygons of other tiles are not measured against each other
            }
            tile = each;
        }
    }
    // Under looks shapes up by polygon number in tile 0, so a lone tile in another slot is not
    // measured either.
    if (tile == nullptr || tile != nav.getTile(0)) {
        return;
    }
    const int count = tile->header->polyCount;
    std::vector<Outline> outlines(static_cast<std::size_t>(count));
    m_shapes.assign(static_cast<std::size_t>(count), PolyShape{});
    for (int i = 0; i < count; ++i) {
        const dtPoly& poly = tile->polys[i];
        Outline& o = outlines[static_cast<std::size_t>(i)];
        PolyShape& shape = m_shapes[static_cast<std::size_t>(i)];
        // Skipped polygons keep alone at false, so Under does not answer for them.
        if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount < 3) {
            continue;
        }
        o.count = poly.vertCount;
        shape.low = shape.high = tile->verts[poly.verts[0] * 3 + 1];
        for (int k = 0; k < o.count; ++k) {
            const float* v = &tile->verts[poly.verts[k] * 3];
            o.xs[k] = v[0];
            o.zs[k] = v[2];
            shape.low = std::min(shape.low, v[1]);
            shape.high = std::max(shape.high, v[1]);
        }
        o.minX = *std::min_element(o.xs, o.xs + o.count);
        o.maxX = *std::max_element(o.xs, o.xs + o.count);
        o.minZ = *std::min_element(o.zs, o.zs + o.count);
        o.maxZ = *std::max_element(o.zs, o.zs + o.count);
        // The detail mesh can rise above or dip below the polygon's corners, so its own vertices
        // widen the height range too.
        const dtPolyDetail& detail = tile->detailMeshes[i];
        for (unsigned int k = 0; k < detail.vertCount; ++k) {
            const float y = tile->detailVerts[(detail.vertBase + k) * 3 + 1];
            shape.low = std::min(shape.low, y);
            shape.high = std::max(shape.high, y);
        }
        // Assumed until the sweep below finds an overlapping polygon.
        shape.alone = true;
    }
    // Sweep along x: only outlines whose boxes meet are compared.
    std::vector<int> order;
    for (int i = 0; i < count; ++i) {
        if (m_shapes[static_cast<std::size_t>(i)].alone) {
            order.push_back(i);
        }
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return outlines[static_cast<std::size_t>(a)].minX < outlines[static_cast<std::size_t>(b)].minX;
    });
    for (std::size_t n = 0; n < order.size(); ++n) {
        const Outline& a = outlines[static_cast<std::size_t>(order[n])];
        for (std::size_t m = n + 1; m < order.size(); ++m) {
            const Outline& b = outlines[static_cast<std::size_t>(order[m])];
            // The order is by left edge, so every later outline starts at least as far right. If a
            // ends at x = 4 and b starts at 4.5, nothing after b can meet a.
            if (b.minX > a.maxX + kSideBySide) {
                break;
            }
            if (b.minZ > a.maxZ + kSideBySide || a.minZ > b.maxZ + kSideBySide || !Overlap(a, b)) {
                continue;
            }
            // Heights are not compared: two floors, one above the other, both lose the mark,
            // however far apart they are.
            m_shapes[static_cast<std::size_t>(order[n])].alone = false;
            m_shapes[static_cast<std::size_t>(order[m])].alone = false;
        }
    }
}

// Tries to answer NearestPoly from the hinted polygon without a search. False only means that
// Detour must be asked, not that nothing is there, and nearest is written only on success.
bool NavMesh::Under(unsigned int hint, glm::vec3 center, glm::vec3 halfExtents, glm::vec3& nearest) const {
    if (hint == 0 || m_shapes.empty() || !Finite(center) || !Finite(halfExtents) || !(halfExtents.x >= 0.0f) ||
        !(halfExtents.z >= 0.0f)) {
        return false;
    }
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    const dtNavMesh& nav = *m_mesh;
    // Detour checks the reference, so a hint that names no polygon of this mesh ends here, before
    // it is used as an index into m_shapes.
    if (dtStatusFailed(nav.getTileAndPolyByRef(hint, &tile, &poly)) || tile != nav.getTile(0)) {
        return false;
    }
    const PolyShape& shape = m_shapes[static_cast<std::size_t>(poly - tile->polys)];
    // The search box must take in the whole polygon's height, so the search would meet it.
    if (!shape.alone || (poly->flags & m_filter->getIncludeFlags()) == 0 ||
        (poly->flags & m_filter->getExcludeFlags()) != 0 || center.y - halfExtents.y > shape.low ||
        center.y + halfExtents.y < shape.high) {
        return false;
    }
    float verts[DT_VERTS_PER_POLYGON * 3];
    const int count = poly->vertCount;
    for (int k = 0; k < count; ++k) {
        std::memcpy(&verts[k * 3], &tile->verts[poly->verts[k] * 3], 3 * sizeof(float));
    }
    if (!dtPointInPolygon(&center.x, verts, count)) {
        return false;
    }
    for (int i = 0, j = count - 1; i < count; j = i++) {
        float along = 0.0f;
        // Compares squares to spare the root: 0.02 squared is 0.0004. A center 0.03 from an edge
        // (0.0009) passes; one 0.01 away (0.0001) goes to the search, because a neighbour could be
        // just as near.
        if (!(dtDistancePtSegSqr2D(&center.x, &verts[j * 3], &verts[i * 3], along) >= kWellInside * kWellInside)) {
            return false;
        }
    }
    // Over the polygon and within a climb of it, the search counts it at distance 0, and no polygon beside it can
    // be that near: the answer is the polygon and the point on its surface straight under center.
    float height = 0.0f;
    if (dtStatusFailed(m_query->getPolyHeight(hint, &center.x, &height))) {
        return false;
    }
    // With a climb of 0.5, a center 0.4 above the surface gives -0.1 and is answered here; one 0.7
    // above gives 0.2, and the search has to weigh it against other polygons.
    if (!(std::fabs(center.y - height) - tile->header->walkableClimb <= 0.0f)) {
        return false;
    }
    nearest = {center.x, height, center.z};
    return true;
}

std::shared_ptr<NavMesh> NavMesh::Build(const NavSurfaceInput& input, std::string& error) {
    int dataSize = 0;
    unsigned char* data = BuildData(input, dataSize, error);
    return data != nullptr ? FromOwnedData(data, dataSize, error) : nullptr;
}

// Gives the same data Build would use, as bytes for FromBaked. They are Detour's structs as they
// lie in memory, so the reader needs the same struct layout and byte order.
std::optional<std::vector<unsigned char>> NavMesh::Bake(const NavSurfaceInput& input, std::string& error) {
    int dataSize = 0;
    unsigned char* data = BuildData(input, dataSize, error);
    if (data == nullptr) {
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(data, data + dataSize);
    dtFree(data);
    return bytes;
}

namespace {

// Far beyond any map, yet small enough that Detour's squared distances stay finite.
constexpr float kMaxCoordinate = 1.0e6f;

bool FiniteFloats(const float* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // Written as a negated comparison so that NaN, which compares false with everything, is
        // refused along with infinities and values that are too large.
        if (!(std::fabs(values[i]) <= kMaxCoordinate)) {
            return false;
        }
    }
    return true;
}

// Detour trusts every index in a tile, so a damaged or made-up file that passes the size checks could still make it
// read outside the data. This walks what the queries follow; null when the tile is sound. The bakes this game makes
// are one tile of ground polygons with a detail mesh each and no off-mesh links, so anything else is refused too.
const char* ProblemInTile(const dtMeshHeader& header, std::span<const unsigned char> bytes) {
    // Adding a tile writes to link number maxLinkCount - 1, so a count of 0 would write in front
    // of the links.
    if (!FiniteFloats(header.bmin, 3) || !FiniteFloats(header.bmax, 3) || !std::isfinite(header.bvQuantFactor) ||
        !std::isfinite(header.walkableClimb) || header.maxLinkCount <= 0 || header.offMeshConCount != 0 ||
        header.offMeshBase != header.polyCount || header.detailMeshCount != header.polyCount) {
        return "the baked data's header is not one this game makes";
    }
    for (int axis = 0; axis < 3; ++axis) {
        // At a factor of 4, which is what cells of 0.25 give, the widest extent that passes is
        // 16383.5 units.
        const float extent = header.bmax[axis] - header.bmin[axis];
        // Queries quantise points inside the bounds to 16 bits, plus one; a larger product would not fit.
        if (!(extent >= 0.0f) || !(header.bvQuantFactor >= 0.0f) || header.bvQuantFactor * extent > 65534.0f) {
            return "the baked data's bounds are not usable";
        }
    }
    // Detour pads each section to 4 bytes: 5 becomes 8, and 8 stays 8.
    const auto align = [](std::size_t size) { return (size + 3) & ~std::size_t{3}; };
    const unsigned char* at = bytes.data() + align(sizeof(dtMeshHeader));
    // Steps through the sections in the order Detour stores them. Each section needs its call in
    // that order, even one that is not read, or those after it are read from the wrong place.
    // FromBaked has already matched the total size.
    const auto take = [&](std::size_t size) {
        const unsigned char* start = at;
        at += align(size);
        return start;
    };
    const auto verts = std::size_t(header.vertCount);
    const auto polyCount = std::size_t(header.polyCount);
    const auto detailVerts = std::size_t(header.detailVertCount);
    const auto detailTris = std::size_t(header.detailTriCount);
    const auto bvNodes = std::size_t(header.bvNodeCount);
    // Sections are copied out before they are read, since the bytes may start at an address that
    // does not suit floats or structs.
    std::vector<float> floats(3 * verts);
    std::memcpy(floats.data(), take(sizeof(float) * 3 * verts), floats.size() * sizeof(float));
    if (!FiniteFloats(floats.data(), floats.size())) {
        return "the baked data has a vertex out of range";
    }
    std::vector<dtPoly> polys(polyCount);
    std::memcpy(polys.data(), take(sizeof(dtPoly) * polyCount), polys.size() * sizeof(dtPoly));
    // Stepped over unread: Detour builds the links anew when the tile is added.
    take(sizeof(dtLink) * std::size_t(header.maxLinkCount));
    std::vector<dtPolyDetail> details(polyCount);
    std::memcpy(details.data(), take(sizeof(dtPolyDetail) * polyCount), details.size() * sizeof(dtPolyDetail));
    floats.resize(3 * detailVerts);
    std::memcpy(floats.data(), take(sizeof(float) * 3 * detailVerts), floats.size() * sizeof(float));
    if (!FiniteFloats(floats.data(), floats.size())) {
        return "the baked data has a detail vertex out of range";
    }
    // Four bytes for each triangle: three corner numbers and one of edge flags.
    const unsigned char* tris = take(4 * detailTris);
    std::vector<dtBVNode> nodes(bvNodes);
    std::memcpy(nodes.data(), take(sizeof(dtBVNode) * bvNodes), nodes.size() * sizeof(dtBVNode));

    for (std::size_t p = 0; p < polyCount; ++p) {
        const dtPoly& poly = polys[p];
        if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON) {
            return "the baked data has a polygon of the wrong kind";
        }
        for (int j = 0; j < poly.vertCount; ++j) {
            // 0 means no neighbour, the DT_EXT_LINK bit marks a border to another tile, and any
            // other value is a polygon number plus one: 3 names polygon 2.
            const unsigned short nei = poly.neis[j];
            const bool inside = nei == 0 || (nei & DT_EXT_LINK) != 0 || std::size_t(nei - 1) < polyCount;
            if (std::size_t(poly.verts[j]) >= verts || !inside) {
                return "the baked data has a polygon that points outside it";
            }
        }
        const dtPolyDetail& detail = details[p];
        // Added as size_t, so a huge base plus a count cannot wrap round to a small number and
        // pass.
        if (detail.triCount == 0 || std::size_t(detail.vertBase) + detail.vertCount > detailVerts ||
            std::size_t(detail.triBase) + detail.triCount > detailTris) {
            return "the baked data has a detail mesh that points outside it";
        }
        // Corner numbers run through the polygon's own vertices first, then its detail vertices:
        // with 5 and 3 of them, 0 to 4 are the polygon's, 5 to 7 the detail's, and 8 is refused.
        const unsigned int corners = unsigned(poly.vertCount) + detail.vertCount;
        bool outlined = false;
        for (std::size_t t = detail.triBase; t < std::size_t(detail.triBase) + detail.triCount; ++t) {
            if (tris[t * 4] >= corners || tris[t * 4 + 1] >= corners || tris[t * 4 + 2] >= corners) {
                return "the baked data has a detail triangle that points outside it";
            }
            // Bit 2j marks edge j as on the polygon's outline.
            outlined = outlined || (tris[t * 4 + 3] & 0x15) != 0;
        }
        // Detour takes the nearest point off the mesh from the outline edges, and has none to fall back on.
        if (!outlined) {
            return "the baked data has a detail mesh without an outline";
        }
    }
    for (std::size_t n = 0; n < bvNodes; ++n) {
        // In a tree of 7 nodes, node 2 with -3 skips to node 5, which is fine; with -6 it would
        // land on 8 and is refused. Landing exactly on 7 ends the walk. INT_MIN is ruled out first
        // because it cannot be negated.
        const int i = nodes[n].i;
        // A leaf names a polygon; an inner node skips forward over its subtree, never by nothing or past the end.
        const bool sound = i >= 0 ? std::size_t(i) < polyCount : i != INT_MIN && n + std::size_t(-i) <= bvNodes;
        if (!sound) {
            return "the baked data has a search tree that points outside it";
        }
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<NavMesh> NavMesh::FromBaked(std::span<const unsigned char> bytes, std::string& error) {
    // Detour reads the data by the counts in its header without checking them against the size, so those are
    // checked here: short or inconsistent data is refused, not read past its end.
    if (bytes.size() < sizeof(dtMeshHeader) || bytes.size() > static_cast<std::size_t>(kMaxBakedBytes)) {
        error = "the baked data has the wrong size";
        return nullptr;
    }
    dtMeshHeader header;
    std::memcpy(&header, bytes.data(), sizeof(header));
    if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION) {
        error = "the baked data is not navigation data of this version";
        return nullptr;
    }
    const auto align = [](std::size_t size) { return (size + 3) & ~std::size_t{3}; };
    // A negative count becomes 2^40, which makes the expected size far larger than the data, so
    // the comparison below refuses it.
    const auto count = [](int n) { return n < 0 ? std::size_t{1} << 40 : static_cast<std::size_t>(n); };
    // The same sections in the same order as ProblemInTile walks them; the two must change
    // together.
    const std::size_t expected = align(sizeof(dtMeshHeader)) + align(sizeof(float) * 3 * count(header.vertCount)) +
                                 align(sizeof(dtPoly) * count(header.polyCount)) +
                                 align(sizeof(dtLink) * count(header.maxLinkCount)) +
                                 align(sizeof(dtPolyDetail) * count(header.detailMeshCount)) +
                                 align(sizeof(float) * 3 * count(header.detailVertCount)) +
                                 align(sizeof(unsigned char) * 4 * count(header.detailTriCount)) +
                                 align(sizeof(dtBVNode) * count(header.bvNodeCount)) +
                                 align(sizeof(dtOffMeshConnection) * count(header.offMeshConCount));
    // The sizes must match exactly, so bytes left over are refused as well as missing ones.
    if (expected != bytes.size() || header.polyCount == 0) {
        error = "the baked data does not hold what its header says";
        return nullptr;
    }
    if (const char* problem = ProblemInTile(header, bytes)) {
        error = problem;
        return nullptr;
    }
    // The mesh frees its tile with dtFree, so it needs a dtAlloc'd copy of its own; the caller's
    // bytes may go away after the call.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
    if (data == nullptr) {
        error = "no memory for the baked data";
        return nullptr;
    }
    std::memcpy(data, bytes.data(), bytes.size());
    return FromOwnedData(data, static_cast<int>(bytes.size()), error);
}

// A fingerprint of everything the caller gives a build. It follows the exact bits and their order:
// the same surface with its vertices listed differently, or with -0.0 for 0.0, gets another
// digest.
std::uint64_t NavMesh::Digest(const NavSurfaceInput& input) {
    std::uint64_t hash = kFnvStart;
    Mix(hash, &kBakeVersion, sizeof(kBakeVersion));
    // The counts fix where each list ends. A vertex and a triangle both take 12 bytes, so without
    // them the same bytes split differently would give the same digest.
    const std::uint64_t counts[3] = {input.vertices.size(), input.triangles.size(), input.obstacles.size()};
    Mix(hash, counts, sizeof(counts));
    for (glm::vec3 v : input.vertices) {
        Mix(hash, &v.x, sizeof(float) * 3);
    }
    for (int index : input.triangles) {
        Mix(hash, &index, sizeof(index));
    }
    for (const NavBox& box : input.obstacles) {
        Mix(hash, &box.center.x, sizeof(float) * 3);
        Mix(hash, &box.size.x, sizeof(float) * 3);
    }
    const NavBuildSettings& s = input.settings;
    // A new build setting must be added here, or changing it would leave the digest as it was. The
    // constants set inside BuildData are not mixed in; of what is hashed, only kBakeVersion can
    // tell a change in them.
    for (float value : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope}) {
        Mix(hash, &value, sizeof(value));
    }
    return hash;
}

// Covers the bytes alone, without kBakeVersion or a count, so it is not comparable with the digest
// of a surface. Empty input gives kFnvStart.
std::uint64_t NavMesh::Digest(std::span<const unsigned char> bytes) {
    std::uint64_t hash = kFnvStart;
    Mix(hash, bytes.data(), bytes.size());
    return hash;
}

static_assert(std::is_same_v<dtPolyRef, unsigned int>, "NearestPoly gives Detour's polygon references");

namespace {

// Agents ask again and again for the same few points (a target that stands still, a slot by a commander who waits).
constexpr std::size_t kNearestAnswers = 1024;

// Compares bits rather than values: 0.0 and -0.0 count as different, and a NaN matches itself, so
// a repeated question with one still finds its kept answer.
bool SameBits(glm::vec3 a, glm::vec3 b) {
    return std::memcmp(&a, &b, sizeof(glm::vec3)) == 0;
}

// Picks the one slot a question can be kept in. Questions that share a slot push each other out,
// which costs a new search but cannot give a wrong answer, as NearestPoly compares the full
// numbers.
std::size_t NearestSlot(glm::vec3 center, glm::vec3 halfExtents) {
    std::uint32_t words[6];
    std::memcpy(words, &center, sizeof(center));
    std::memcpy(words + 3, &halfExtents, sizeof(halfExtents));
    std::uint64_t hash = 0x9E3779B97F4A7C15ull;
    for (std::uint32_t word : words) {
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
        // The remainder by 1024 keeps just the lowest ten bits, so the high bits are folded down
        // into them.
        hash ^= hash >> 29;
    }
    return static_cast<std::size_t>(hash % kNearestAnswers);
}

}  // namespace

// Returns the polygon, or 0 with nearest left untouched. The hint can save a search but must not
// change the answer: kept answers are found by center and extents alone, whatever hint they were
// worked out with.
unsigned int NavMesh::NearestPoly(glm::vec3 center, glm::vec3 halfExtents, glm::vec3& nearest,
                                  unsigned int hint) const {
    if (m_nearest.empty()) {
        m_nearest.resize(kNearestAnswers);
    }
    NearestAnswer& kept = m_nearest[NearestSlot(center, halfExtents)];
    if (!kept.used || !SameBits(kept.center, center) || !SameBits(kept.halfExtents, halfExtents)) {
        // Detour leaves the point alone when it finds no polygon (or refuses the numbers): so do the kept answers.
        dtPolyRef ref = 0;
        glm::vec3 point{0.0f};
        if (Under(hint, center, halfExtents, point)) {
            ref = hint;
        } else {
            m_query->findNearestPoly(&center.x, &halfExtents.x, m_filter.get(), &ref, &point.x);
        }
        // A miss is kept too, with ref 0, so asking again about a point off the mesh costs no
        // search. The used mark tells an empty slot from a kept question made of zeros.
        kept = {center, halfExtents, point, ref, true};
    }
    if (kept.ref != 0) {
        nearest = kept.nearest;
    }
    return kept.ref;
}

std::optional<glm::vec3> NavMesh::NearestPoint(glm::vec3 p, glm::vec3 halfExtents) const {
    if (!Finite(p)) {
        return std::nullopt;
    }
    glm::vec3 nearest{0.0f};
    if (NearestPoly(p, halfExtents, nearest) == 0) {
        return std::nullopt;
    }
    return nearest;
}

// Moves both ends onto the mesh, finds the chain of polygons between them, then pulls a line taut
// through that chain to get the corners. No polygon within halfExtents of either end means no
// path.
std::optional<NavPath> NavMesh::FindPath(glm::vec3 start, glm::vec3 goal, glm::vec3 halfExtents) {
    if (!Finite(start) || !Finite(goal)) {
        return std::nullopt;
    }
    dtPolyRef startRef = 0;
    dtPolyRef goalRef = 0;
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    m_query->findNearestPoly(&start.x, &halfExtents.x, m_filter.get(), &startRef, &from.x);
    m_query->findNearestPoly(&goal.x, &halfExtents.x, m_filter.get(), &goalRef, &to.x);
    if (startRef == 0 || goalRef == 0) {
        return std::nullopt;
    }
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    m_query->findPath(startRef, goalRef, &from.x, &to.x, m_filter.get(), polys, &count, kMaxPathPolys);
    // The status is not looked at: the count tells whether there is a chain to walk, and a chain
    // that stops short is dealt with below.
    if (count == 0) {
        return std::nullopt;
    }
    NavPath path;
    if (polys[count - 1] != goalRef) {
        // Detour ends a partial search in the polygon nearest the goal; walk to that polygon's point nearest it.
        path.partial = true;
        // Replaces the goal's own point, which lies outside the chain, so the straight path ends
        // in the last polygon reached.
        m_query->closestPointOnPoly(polys[count - 1], &goal.x, &to.x, nullptr);
    }
    float corners[kMaxCorners * 3];
    int cornerCount = 0;
    m_query->findStraightPath(&from.x, &to.x, polys, count, corners, nullptr, nullptr, &cornerCount, kMaxCorners);
    path.corners.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) {
        path.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    }
    // Keeps the promise that a returned path has at least one corner.
    if (path.corners.empty()) {
        path.corners = {from, to};
    }
    return path;
}

// Slides from the mesh point nearest start towards end, stopping at the mesh's borders, and puts
// the result on the surface.
std::optional<glm::vec3> NavMesh::MoveAlongSurface(glm::vec3 start, glm::vec3 end, glm::vec3 halfExtents) const {
    if (!Finite(start) || !Finite(end)) {
        return std::nullopt;
    }
    dtPolyRef ref = 0;
    glm::vec3 from{0.0f};
    m_query->findNearestPoly(&start.x, &halfExtents.x, m_filter.get(), &ref, &from.x);
    if (ref == 0) {
        return std::nullopt;
    }
    glm::vec3 result{0.0f};
    dtPolyRef visited[64];
    int visitedCount = 0;
    if (dtStatusFailed(
            m_query->moveAlongSurface(ref, &from.x, &end.x, m_filter.get(), &result.x, visited, &visitedCount, 64)) ||
        visitedCount == 0) {
        // A failed move is not an empty answer: the agent stays at its start, put onto the mesh.
        return from;
    }
    // Detour's move does not follow the detail surface, so the height is read from the last
    // polygon visited. If that fails, the move's own y stays.
    float height = result.y;
    if (dtStatusSucceed(m_query->getPolyHeight(visited[visitedCount - 1], &result.x, &height))) {
        result.y = height;
    }
    return result;
}

std::optional<float> NavMesh::SurfaceHeight(glm::vec3 p, glm::vec3 halfExtents) const {
    dtPolyRef ref = 0;
    glm::vec3 nearest{0.0f};
    if (!Finite(p)) {
        return std::nullopt;
    }
    m_query->findNearestPoly(&p.x, &halfExtents.x, m_filter.get(), &ref, &nearest.x);
    if (ref == 0) {
        return std::nullopt;
    }
    // Over the polygon, the height straight under p is used. Beside it, getPolyHeight fails and
    // the nearest point's height stands in: if the surface ends at x = 10, a p at x = 10.3 gets
    // the height of the edge.
    float height = nearest.y;
    if (dtStatusFailed(m_query->getPolyHeight(ref, &p.x, &height))) {
        return nearest.y;
    }
    return height;
}

}  // namespace fen
