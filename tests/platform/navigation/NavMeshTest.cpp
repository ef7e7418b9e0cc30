// The mesh built from a surface and the queries on it.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "NavFixtures.h"
#include "platform/navigation/NavMesh.h"
#include "support/TempDir.h"

namespace fen::test {
namespace {

// Checks navigation meshes from three sides: what the build accepts, what queries on the finished
// mesh answer, and whether baked bytes load back as the same mesh. Fixture tests share the mesh
// recipe in SetUp, while the hint, build and bake tests make their own. Expected values come
// either from the ground's geometry, with tolerances for the mesh's rounding of it, or from
// Detour's own query on the same mesh, compared bit for bit. The refusal tests start from a good
// input or bake, break it and match the error text. Length sums the straight legs between corners,
// so an empty or one-corner path measures zero.
float Length(const NavPath& path) {
    float total = 0.0f;
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        total += glm::distance(path.corners[i - 1], path.corners[i]);
    }
    return total;
}

// Googletest makes a new fixture object for each test, so each one builds its own mesh and no
// answer kept by one mesh can reach another test.
class NavMeshTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        mesh = NavMesh::Build(FieldInput(), error);
        // A fatal failure in SetUp keeps the test body from running, which is why the tests below
        // use mesh without a null check.
        ASSERT_NE(mesh, nullptr) << error;
    }
    std::shared_ptr<NavMesh> mesh;
};

TEST_F(NavMeshTest, APathAcrossTheFieldGoesAroundTheBuilding) {
    std::optional<NavPath> path = mesh->FindPath({3, 0, 10}, {17, 0, 10});
    ASSERT_TRUE(path.has_value());
    EXPECT_FALSE(path->partial);
    // Start, at least two turns around the building, and the goal make four.
    ASSERT_GE(path->corners.size(), 4u);
    EXPECT_NEAR(path->corners.front().x, 3.0f, 1e-3f);
    EXPECT_NEAR(path->corners.back().x, 17.0f, 1e-3f);
    // Around the building through one of its side lanes: longer than straight, shorter than a detour.
    EXPECT_GT(Length(*path), 19.0f);
    // The straight line is 14 long. Hugging the box tested below, through (8, 4) and (12, 4),
    // takes 7.81 + 4 + 7.81 = 19.62, and keeping clear of the walls adds a little more, so the
    // bounds of 19 and 23 leave room for the mesh's rounding.
    EXPECT_LT(Length(*path), 23.0f);
    for (glm::vec3 corner : path->corners) {
        // The comparisons are strict, so a corner exactly on the building's outline passes and one
        // inside it fails. Only corners are tested, not the legs between them; the length bounds
        // cover those in part.
        EXPECT_FALSE(corner.x > 8.0f && corner.x < 12.0f && corner.z > 4.0f && corner.z < 16.0f)
            << corner.x << ", " << corner.z;
    }
}

TEST_F(NavMeshTest, APathToTheIslandIsPartialAndEndsAtTheNearestReachablePoint) {
    std::optional<NavPath> path = mesh->FindPath({3, 0, 2}, {33, 0, 10});
    ASSERT_TRUE(path.has_value());
    // An unreachable goal still yields a path. The partial flag is how a caller tells it from a
    // complete one.
    EXPECT_TRUE(path->partial);
    glm::vec3 end = path->corners.back();
    EXPECT_NEAR(end.x, 19.4f, 0.3f);  // the field's eroded east edge, level with the goal
    EXPECT_NEAR(end.z, 10.0f, 0.3f);
}

// With the mesh ending near x = 19.4, a point at 21 is 1.6 away and found with the default box,
// while one at 22 is 2.6 away and is not. Widening the half extent to 4 makes the box start at x =
// 18, which reaches the edge again. The heights work the same way: 3.5 above is found and 4.5 is
// not.
TEST_F(NavMeshTest, NearestPointLooksOnlyInsideItsBox) {
    struct Case {
        const char* what;
        glm::vec3 at;
        glm::vec3 half;
        bool found;
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"on the ground", {5, 0, 5}, NavMesh::kDefaultHalfExtents, true, {5, 0, 5}},
        {"above the ground", {5, 3.5f, 5}, NavMesh::kDefaultHalfExtents, true, {5, 0, 5}},
        {"too far above", {5, 4.5f, 5}, NavMesh::kDefaultHalfExtents, false, {}},
        {"just off the edge", {21, 0, 5}, NavMesh::kDefaultHalfExtents, true, {19.4f, 0, 5}},
        {"beyond the box", {22, 0, 5}, NavMesh::kDefaultHalfExtents, false, {}},
        {"beyond, wider box", {22, 0, 5}, {4, 4, 4}, true, {19.4f, 0, 5}},
        {"inside the building", {10, 0, 10}, NavMesh::kDefaultHalfExtents, false, {}},
        {"not a number", {std::nanf(""), 0, 5}, NavMesh::kDefaultHalfExtents, false, {}},
    };
    for (const Case& c : cases) {
        std::optional<glm::vec3> point = mesh->NearestPoint(c.at, c.half);
        // Fatal on purpose: the checks below read through the optional, which must hold a value
        // whenever the row expects one.
        ASSERT_EQ(point.has_value(), c.found) << c.what;
        if (c.found) {
            EXPECT_NEAR(point->x, c.expected.x, 0.3f) << c.what;
            EXPECT_NEAR(point->y, c.expected.y, 0.15f) << c.what;
            EXPECT_NEAR(point->z, c.expected.z, 0.25f) << c.what;
        }
    }
}

// The kept answers are Detour's own, for points asked again, points sharing a slot, and points with no polygon.
TEST_F(NavMeshTest, NearestPolyGivesTheQuerysAnswerEveryTime) {
    // The grid runs over x from -1 to 23 in steps of 0.4, y from -1 to 5 and z from -1 to 21.05 in
    // steps of 0.45. For example i = 62 gives x = -0.6, y = 5 and z = -0.55.
    std::vector<glm::vec3> points;
    for (int i = 0; i < 3000; ++i) {
        // Spread over the field, its edges, the building and beyond; some far above the ground.
        points.push_back({static_cast<float>(i % 61) * 0.4f - 1.0f, static_cast<float>(i % 7) - 1.0f,
                          static_cast<float>(i / 61) * 0.45f - 1.0f});
    }
    // Both boxes are asked at each point in turn, so an answer kept for one box must not be given
    // for the other.
    const glm::vec3 boxes[] = {NavMesh::kDefaultHalfExtents, {0.5f, 0.5f, 0.5f}};
    // A mark for an output that was not written. When no polygon is found, NearestPoly has to
    // leave the point just as Detour's query leaves it, and starting both from the same value
    // makes that comparable.
    const glm::vec3 untouched{-7.0f, -7.0f, -7.0f};
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t n = 0; n < points.size(); ++n) {
            // Forward, backward, then every point twice in a row.
            const glm::vec3 p = points[pass == 1 ? points.size() - 1 - n : n];
            for (glm::vec3 half : boxes) {
                dtPolyRef expectedRef = 0;
                glm::vec3 expected = untouched;
                // The query takes pointers to three floats, and the x, y and z of a glm::vec3 lie
                // next to each other, so the address of x serves for the whole vector.
                mesh->Query().findNearestPoly(&p.x, &half.x, &mesh->Filter(), &expectedRef, &expected.x);
                for (int ask = 0; ask < (pass == 2 ? 2 : 1); ++ask) {
                    glm::vec3 nearest = untouched;
                    ASSERT_EQ(mesh->NearestPoly(p, half, nearest), expectedRef) << p.x << ", " << p.y << ", " << p.z;
                    // Compares bytes rather than nearness, so even a last-bit difference from
                    // Detour's point fails.
                    ASSERT_EQ(std::memcmp(&nearest, &expected, sizeof(nearest)), 0) << p.x << ", " << p.z;
                }
            }
        }
    }
}

// A hint may save work but must not change the result. Each mix of surface, box and kind of hint
// runs the same points through NearestPoly with the hint and through Detour without it, then
// compares the reference and the point exactly.
TEST(NavMeshHintTest, AHintedPolygonGivesTheSearchsOwnAnswer) {
    struct Field {
        const char* name;
        NavSurfaceInput input;
        glm::vec3 low;
        glm::vec3 high;
        glm::vec3 far;  // on a polygon far from most points
    };
    NavSurfaceInput ramp;
    // Ground x 0..10, a ramp x 10..16 rising 2, a plateau x 16..24 at height 2; all 6 wide in z.
    ramp.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 0, 6}, {0, 0, 6}, {16, 2, 0}, {16, 2, 6}, {24, 2, 0}, {24, 2, 6}};
    ramp.triangles = {0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2, 4, 6, 7, 4, 7, 5};
    NavSurfaceInput floors;
    // Ground x and z 0..16, and a floor at height 2.5 over x and z 4..12: polygons over polygons, with a climb
    // that reaches both from between them.
    floors.vertices = {{0, 0, 0},    {16, 0, 0},    {16, 0, 16},    {0, 0, 16},
                       {4, 2.5f, 4}, {12, 2.5f, 4}, {12, 2.5f, 12}, {4, 2.5f, 12}};
    floors.triangles = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    // The floors are 2.5 apart, so a point at height 1.25 over the upper one is 1.25 from both and
    // within a climb of 1.8 of each. Height alone does not settle which polygon wins there, which
    // makes it a hard place for a hint.
    floors.settings.agentMaxClimb = 1.8f;
    const Field fields[] = {
        {"the field", FieldInput(), {0, 0, 0}, {36, 0, 20}, {18.5f, 0, 18.5f}},
        {"the ramp", ramp, {0, 0, 0}, {24, 2, 6}, {22, 2, 3}},
        {"two floors", floors, {0, 0, 0}, {16, 2.5f, 16}, {10, 2.5f, 10}},
    };
    // The hints go from the most helpful to none: the polygon Detour has just found, the one found
    // for an earlier point, one that is usually far off, and zero, which is Detour's null
    // reference.
    enum class Hint { TheAnswer, TheLastAnswer, AFarPolygon, NoPolygon };
    const float heights[] = {-0.6f, 0.0f, 0.3f, 0.45f, 0.9f, 1.25f, 1.6f, 2.2f, 2.9f, 3.4f, 4.5f};
    // The default box, and one lower than a climb.
    const glm::vec3 boxes[] = {NavMesh::kDefaultHalfExtents, {2.0f, 0.05f, 2.0f}};
    for (const Field& field : fields) {
        for (const glm::vec3 half : boxes) {
            for (Hint kind : {Hint::TheAnswer, Hint::TheLastAnswer, Hint::AFarPolygon, Hint::NoPolygon}) {
                // A mesh of its own, so no answer kept for another hint stands in.
                std::string error;
                std::shared_ptr<NavMesh> mesh = NavMesh::Build(field.input, error);
                ASSERT_NE(mesh, nullptr) << field.name << ": " << error;
                glm::vec3 far{0.0f};
                // Asked without a hint, to get a valid reference for the AFarPolygon runs. Were it
                // zero, those runs would repeat the NoPolygon ones unnoticed, hence the fatal
                // check.
                const dtPolyRef farRef = mesh->NearestPoly(field.far, half, far);
                ASSERT_NE(farRef, 0u) << field.name;
                // A grid over the field at each height, and the mesh's corners, where polygons meet, at their
                // own height and a little above.
                std::vector<glm::vec3> points;
                // The grid reaches one unit past the surface on each side in x and z, so points
                // off the edge and points with no answer are covered too.
                for (float y : heights) {
                    for (float x = field.low.x - 1.0f; x <= field.high.x + 1.0f; x += 0.37f) {
                        for (float z = field.low.z - 1.0f; z <= field.high.z + 1.0f; z += 0.41f) {
                            points.emplace_back(x, y, z);
                        }
                    }
                }
                const dtNavMesh& nav = *mesh->Query().getAttachedNavMesh();
                // getMaxTiles counts slots, not loaded tiles. An empty slot has a null header,
                // which the inner loop's condition checks before it reads the vertex count.
                for (int t = 0; t < nav.getMaxTiles(); ++t) {
                    const dtMeshTile* tile = nav.getTile(t);
                    for (int v = 0; tile != nullptr && tile->header != nullptr && v < tile->header->vertCount; ++v) {
                        // Vertices are stored as a flat run of floats, three to a vertex, so
                        // vertex 2 starts at index 6.
                        const glm::vec3 corner(tile->verts[v * 3], tile->verts[v * 3 + 1], tile->verts[v * 3 + 2]);
                        points.push_back(corner);
                        points.push_back(corner + glm::vec3(0.0f, 0.45f, 0.0f));
                    }
                }
                dtPolyRef last = 0;
                for (const glm::vec3 p : points) {
                    dtPolyRef expectedRef = 0;
                    glm::vec3 expected{-7.0f};
                    mesh->Query().findNearestPoly(&p.x, &half.x, &mesh->Filter(), &expectedRef, &expected.x);
                    // TheAnswer passes zero where Detour finds nothing, so that kind covers an
                    // empty hint as well.
                    const dtPolyRef hint = kind == Hint::TheAnswer       ? expectedRef
                                           : kind == Hint::TheLastAnswer ? last
                                           : kind == Hint::AFarPolygon   ? farRef
                                                                         : 0;
                    glm::vec3 nearest{-7.0f};
                    ASSERT_EQ(mesh->NearestPoly(p, half, nearest, hint), expectedRef)
                        << field.name << " at " << p.x << ", " << p.y << ", " << p.z << ", box " << half.y;
                    ASSERT_EQ(std::memcmp(&nearest, &expected, sizeof(nearest)), 0)
                        << field.name << " at " << p.x << ", " << p.y << ", " << p.z << ", box " << half.y;
                    // Points without a polygon keep the earlier reference, so after the first hit
                    // the TheLastAnswer runs always pass a real polygon, even when it is a poor
                    // guess.
                    last = expectedRef != 0 ? expectedRef : last;
                }
            }
        }
    }
}

// The target lies inside the building, so the move ends about half a unit before the face at x = 8
// instead of failing. A start with no mesh near it has nothing to move along and gives no value,
// and SurfaceHeight does the same there.
TEST_F(NavMeshTest, MoveAlongSurfaceStopsAtTheBuildingAndHeightFollowsTheGround) {
    std::optional<glm::vec3> moved = mesh->MoveAlongSurface({5, 0, 10}, {10, 0, 10});
    ASSERT_TRUE(moved.has_value());
    EXPECT_NEAR(moved->x, 7.5f, 0.3f);
    EXPECT_NEAR(moved->z, 10.0f, 1e-3f);
    EXPECT_FALSE(mesh->MoveAlongSurface({50, 0, 50}, {51, 0, 50}).has_value());

    std::optional<float> height = mesh->SurfaceHeight({5, 2, 5});
    ASSERT_TRUE(height.has_value());
    // Asked from two units up, the answer is the height of the ground and not the height passed
    // in.
    EXPECT_NEAR(*height, 0.0f, 0.15f);
    EXPECT_FALSE(mesh->SurfaceHeight({50, 0, 50}).has_value());
}

// The ramp rises 2 over 6, about 18 degrees, and must join both flats into one walkable surface. A
// path that is not partial shows that neither seam breaks it.
TEST(NavMeshBuildTest, RampToAPlateauIsWalkedUp) {
    NavSurfaceInput input;
    // Ground x 0..10, a ramp x 10..16 rising 2, a plateau x 16..24 at height 2; all 6 wide in z.
    input.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 0, 6}, {0, 0, 6}, {16, 2, 0}, {16, 2, 6}, {24, 2, 0}, {24, 2, 6}};
    input.triangles = {0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2, 4, 6, 7, 4, 7, 5};
    std::string error;
    std::shared_ptr<NavMesh> mesh = NavMesh::Build(input, error);
    ASSERT_NE(mesh, nullptr) << error;
    std::optional<NavPath> path = mesh->FindPath({2, 0, 3}, {22, 2, 3});
    ASSERT_TRUE(path.has_value());
    EXPECT_FALSE(path->partial);
    EXPECT_NEAR(path->corners.back().y, 2.0f, 0.15f);
    // Halfway up the ramp: (13 - 10) / 6 * 2 = 1. The tolerance is wider than on flat ground
    // because the mesh only approximates a slope.
    EXPECT_NEAR(*mesh->SurfaceHeight({13, 1, 3}), 1.0f, 0.25f);
}

// Each row spoils a copy of the good field in one respect, so the error can be traced to that
// change. Build must return null and give exactly the listed text.
TEST(NavMeshBuildTest, UnusableInputBuildsNothing) {
    struct Case {
        const char* what;
        NavSurfaceInput input;
        const char* error;
    };
    NavSurfaceInput noTriangles = FieldInput();
    noTriangles.triangles.clear();
    NavSurfaceInput nanVertex = FieldInput();
    nanVertex.vertices[2].y = std::numeric_limits<float>::quiet_NaN();
    NavSurfaceInput infiniteVertex = FieldInput();
    infiniteVertex.vertices[0].x = std::numeric_limits<float>::infinity();
    NavSurfaceInput badIndex = FieldInput();
    // This relies on the field having at most eight vertices, with 7 as the highest index. If the
    // fixture grows, 8 becomes valid and this row stops testing the range.
    badIndex.triangles[4] = 8;
    NavSurfaceInput negativeIndex = FieldInput();
    negativeIndex.triangles[0] = -1;
    NavSurfaceInput badCell = FieldInput();
    badCell.settings.cellSize = 0.0f;
    NavSurfaceInput allBuilding = FieldInput();
    // One box over the field and another over the island. Both are needed, as ground left open on
    // either would still give a mesh.
    allBuilding.obstacles = {{{10, 0, 10}, {40, 4, 40}}, {{33, 0, 10}, {10, 4, 10}}};
    const Case cases[] = {
        {"no triangles", noTriangles, "no triangles"},
        {"NaN vertex", nanVertex, "a vertex is not a finite number"},
        {"infinite vertex", infiniteVertex, "a vertex is not a finite number"},
        {"index past the vertices", badIndex, "a triangle index is out of range"},
        {"negative index", negativeIndex, "a triangle index is out of range"},
        {"zero cell size", badCell, "the build settings are out of range"},
        {"nothing walkable", allBuilding, "nothing is walkable"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(NavMesh::Build(c.input, error), nullptr) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

// A baked mesh is the built one: the same bytes each time, the same walks; data that is short, of another kind or
// whose header promises more than it holds is refused before Detour reads it.
TEST(NavMeshBakeTest, BakedDataGivesTheBuiltMeshAndBrokenDataIsRefused) {
    std::string error;
    const std::optional<std::vector<unsigned char>> baked = NavMesh::Bake(FieldInput(), error);
    ASSERT_TRUE(baked) << error;
    // Compares whole byte vectors, so any value in the bake that varies between runs, such as
    // uninitialised padding, would fail here.
    EXPECT_EQ(NavMesh::Bake(FieldInput(), error), baked);
    const std::shared_ptr<NavMesh> built = NavMesh::Build(FieldInput(), error);
    const std::shared_ptr<NavMesh> loaded = NavMesh::FromBaked(*baked, error);
    ASSERT_NE(built, nullptr);
    ASSERT_NE(loaded, nullptr) << error;
    // Two sides of the building, a side lane, the island and a far corner of the field. Pairing
    // each point with each other and with itself gives whole, partial and zero-length walks.
    const glm::vec3 points[] = {{3, 0, 10}, {17, 0.3f, 10}, {10, 0, 1}, {33, 0, 10}, {1, 0, 19}};
    for (glm::vec3 from : points) {
        for (glm::vec3 to : points) {
            const std::optional<NavPath> a = built->FindPath(from, to);
            const std::optional<NavPath> b = loaded->FindPath(from, to);
            ASSERT_EQ(a.has_value(), b.has_value());
            if (a) {
                // Exact equality is fair here, since both meshes should hold the same data and run
                // the same arithmetic on it.
                EXPECT_EQ(a->corners, b->corners);
                EXPECT_EQ(a->partial, b->partial);
            }
        }
        EXPECT_EQ(built->NearestPoint(from), loaded->NearestPoint(from));
    }

    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* error;
    };
    std::vector<unsigned char> otherKind = *baked;
    // Flipping the first byte changes the magic number at the start of the header, while the size
    // and the counts stay right.
    otherKind[0] ^= 0xFF;
    std::vector<unsigned char> morePolys = *baked;
    int polys = 0;
    std::memcpy(&polys, morePolys.data() + 4 * 6, sizeof(polys));  // after magic, version, x, y, layer and userId
    // The counts now call for far more bytes than the buffer has, so the size check must work from
    // the header's counts and not only from a minimum length.
    polys += 1000;
    std::memcpy(morePolys.data() + 4 * 6, &polys, sizeof(polys));
    // The 100 bytes of the second row are exactly one dtMeshHeader: the header can be read, but
    // nothing it counts is there. Dropping four bytes keeps the length a multiple of four, so
    // alignment alone cannot give the cut away.
    const Case cases[] = {
        {"empty", {}, "the wrong size"},
        {"a header only", std::vector<unsigned char>(baked->begin(), baked->begin() + 100), "does not hold"},
        {"cut short", std::vector<unsigned char>(baked->begin(), baked->end() - 4), "does not hold"},
        {"another kind", otherKind, "not navigation data"},
        {"more polygons than it holds", morePolys, "does not hold"},
    };
    for (const Case& c : cases) {
        // The string is reused, and a message left from the row before could satisfy the search
        // below.
        error.clear();
        EXPECT_EQ(NavMesh::FromBaked(c.bytes, error), nullptr) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << " gave " << error;
    }
}

// The checks refuse nothing the game ships: every baked map loads and answers.
TEST(NavMeshBakeTest, EveryShippedBakeLoads) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SourceAssetsDir() / "Navigation")) {
        if (entry.path().extension() != ".navmesh") {
            continue;
        }
        // Kept in a local because the span passed to FromBaked only points into it.
        const std::string bytes = ReadFile(entry.path());
        std::string error;
        const std::shared_ptr<NavMesh> mesh =
            NavMesh::FromBaked(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), error);
        EXPECT_NE(mesh, nullptr) << entry.path() << ": " << error;
        ++count;
    }
    // Without this, a folder holding no baked meshes would pass with nothing tested.
    EXPECT_GT(count, 0);
}

// Data of the right size whose indices point outside it is refused too: Detour would follow them on a query.
TEST(NavMeshBakeTest, BakedDataPointingOutsideItselfIsRefused) {
    std::string error;
    const std::optional<std::vector<unsigned char>> baked = NavMesh::Bake(FieldInput(), error);
    ASSERT_TRUE(baked) << error;
    dtMeshHeader header;
    // Copied out instead of read through a cast pointer, since a byte buffer does not hold a
    // dtMeshHeader object.
    std::memcpy(&header, baked->data(), sizeof(header));
    // The last two cases write into the first node of the search tree, which must exist for the
    // offset to mean anything.
    ASSERT_GT(header.bvNodeCount, 0);
    // The tile's regions, in Detour's order, each padded to four bytes.
    const auto align = [](std::size_t size) { return (size + 3) & ~std::size_t{3}; };
    // Each offset is the one before plus the padded size of the regions between. A vertex takes 12
    // bytes, for three floats, and a detail triangle takes 4, for three corner indices and a byte
    // of edge flags. A wrong offset here would damage another region and bring a different error.
    const std::size_t vertsAt = align(sizeof(dtMeshHeader));
    const std::size_t polysAt = vertsAt + align(12 * std::size_t(header.vertCount));
    const std::size_t detailsAt = polysAt + align(sizeof(dtPoly) * std::size_t(header.polyCount)) +
                                  align(sizeof(dtLink) * std::size_t(header.maxLinkCount));
    const std::size_t trisAt = detailsAt + align(sizeof(dtPolyDetail) * std::size_t(header.detailMeshCount)) +
                               align(12 * std::size_t(header.detailVertCount));
    const std::size_t nodesAt = trisAt + align(4 * std::size_t(header.detailTriCount));
    dtPolyDetail detail;
    // The first polygon's detail record. Its triBase and triCount tell the detail cases below
    // which triangles belong to it.
    std::memcpy(&detail, baked->data() + detailsAt, sizeof(detail));

    struct Case {
        const char* what;
        std::function<void(std::vector<unsigned char>&)> damage;
        const char* error;
    };
    // The number of bytes written follows the type of value. That is why the polygon cases cast to
    // unsigned short: a plain int would also overwrite the next entry.
    const auto put = [](std::vector<unsigned char>& bytes, std::size_t at, auto value) {
        std::memcpy(bytes.data() + at, &value, sizeof(value));
    };
    // Most values sit just past the last good one. Vertex indices start at zero, so vertCount is
    // the first bad one. Detour stores a neighbour as its index plus one, with zero for none, so
    // polyCount is still valid and polyCount + 1 is not. In a tree node, i is a polygon index when
    // zero or more and a skip when negative. From node 0, a skip of bvNodeCount lands exactly on
    // the end, and one more goes past it.
    const Case cases[] = {
        {"a vertex far off", [&](auto& b) { put(b, vertsAt, 1.0e30f); }, "vertex out of range"},
        {"a corner past the vertices",
         [&](auto& b) { put(b, polysAt + offsetof(dtPoly, verts), static_cast<unsigned short>(header.vertCount)); },
         "polygon that points outside"},
        {"a neighbour past the polygons",
         [&](auto& b) { put(b, polysAt + offsetof(dtPoly, neis), static_cast<unsigned short>(header.polyCount + 1)); },
         "polygon that points outside"},
        {"a detail triangle past its corners", [&](auto& b) { b[trisAt + 4 * detail.triBase] = 255; },
         "detail triangle that points outside"},
        {"a detail mesh without an outline",
         [&](auto& b) {
             for (unsigned t = 0; t < detail.triCount; ++t) {
                 // The fourth byte marks which of the triangle's edges lie on the polygon's
                 // boundary. Clearing it in all the polygon's triangles leaves no boundary to find
                 // a closest point on.
                 b[trisAt + 4 * (detail.triBase + t) + 3] = 0;
             }
         },
         "without an outline"},
        {"a search tree leaf past the polygons",
         [&](auto& b) { put(b, nodesAt + offsetof(dtBVNode, i), header.polyCount); }, "search tree"},
        {"a search tree skip past its end",
         [&](auto& b) { put(b, nodesAt + offsetof(dtBVNode, i), -(header.bvNodeCount + 1)); }, "search tree"},
    };
    for (const Case& c : cases) {
        // A new copy for each row, so the damage does not add up.
        std::vector<unsigned char> bytes = *baked;
        c.damage(bytes);
        error.clear();
        EXPECT_EQ(NavMesh::FromBaked(bytes, error), nullptr) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << " gave " << error;
    }
}

// An input's digest follows every number the build reads.
TEST(NavMeshBakeTest, TheDigestChangesWithAnyNumberOfTheInput) {
    const std::uint64_t digest = NavMesh::Digest(FieldInput());
    EXPECT_EQ(NavMesh::Digest(FieldInput()), digest);
    std::vector<NavSurfaceInput> changed(5, FieldInput());
    // The next float above 20, about 0.000002 more, so a digest of rounded or printed values would
    // miss it.
    changed[0].vertices[2].x = std::nextafter(20.0f, 21.0f);
    // Three indices make one triangle, so the list remains a whole number of triangles.
    changed[1].triangles.pop_back();
    changed[1].triangles.pop_back();
    changed[1].triangles.pop_back();
    changed[2].obstacles[0].size.y = 5.0f;
    changed[3].settings.agentRadius = 0.6f;
    changed[4].obstacles.clear();
    for (std::size_t i = 0; i < changed.size(); ++i) {
        EXPECT_NE(NavMesh::Digest(changed[i]), digest) << i;
    }
}

}  // namespace
}  // namespace fen::test
