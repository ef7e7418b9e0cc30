// The answers an agent keeps for its corridor, against the corridor's own Detour calls.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "NavFixtures.h"
#include "platform/navigation/CorridorAnswers.h"
#include "platform/navigation/NavMesh.h"

namespace fen::test {
namespace {

// Sizes every buffer below, with three floats for each corner.
constexpr int kMax = CorridorAnswers::kMaxCorners;

std::shared_ptr<NavMesh> BuildOrFail(const NavSurfaceInput& input) {
    std::string error;
    std::shared_ptr<NavMesh> mesh = NavMesh::Build(input, error);
    // An ASSERT cannot be used in a function that returns a value, so a failed build is noted here
    // and null goes back. The callers have to check for it before using the mesh.
    EXPECT_NE(mesh, nullptr) << error;
    return mesh;
}

// A corridor from start to goal on the mesh; false when either has no mesh near it.
bool Walk(NavMesh& mesh, glm::vec3 start, glm::vec3 goal, dtPathCorridor& corridor) {
    const glm::vec3 half = NavMesh::kDefaultHalfExtents;
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    // NearestPoly also writes the point on the mesh into from, and the corridor is built from that
    // point, not from the one asked for. A reference of 0 means no polygon lies within the
    // extents.
    const dtPolyRef startRef = mesh.NearestPoly(start, half, from);
    const dtPolyRef goalRef = mesh.NearestPoly(goal, half, to);
    if (startRef == 0 || goalRef == 0) {
        return false;
    }
    // Has the same size as the 256 polygons the corridors are initialised with, so a found path
    // always fits.
    dtPolyRef path[256];
    int count = 0;
    mesh.Query().findPath(startRef, goalRef, &from.x, &to.x, &mesh.Filter(), path, &count, 256);
    // The count is tested and not the status, because Detour gives a partial path toward a goal it
    // cannot reach. Such a corridor, like the ones toward the island, is worth testing too.
    if (count == 0) {
        return false;
    }
    // The reset comes first because setCorridor takes just the target and the path. Without it the
    // corridor would keep the position of its last use.
    corridor.reset(startRef, &from.x);
    corridor.setCorridor(&to.x, path, count);
    return true;
}

// Every limit's kept corners against the corridor's findCorners, bit for bit: upward, so each ask outgrows the
// path kept for the last, then downward, so lower limits are read off a kept path of a higher one.
void ExpectCornersOfEveryLimit(CorridorAnswers& answers, dtPathCorridor& corridor, std::uint64_t meshKey, NavMesh& mesh,
                               const std::string& where) {
    // Were the maximum 3, the order would be 1, 2, 3, 3, 2, 1. The highest limit comes twice in a
    // row, so its second answer can be the kept one.
    std::vector<int> limits;
    for (int most = 1; most <= kMax; ++most) {
        limits.push_back(most);
    }
    for (int most = kMax; most >= 1; --most) {
        limits.push_back(most);
    }
    for (int most : limits) {
        float expected[kMax * 3];
        unsigned char expectedFlags[kMax];
        dtPolyRef polys[kMax];
        // The corridor is asked afresh for each limit, so a wrong kept answer is never compared
        // with itself.
        const int count = corridor.findCorners(expected, expectedFlags, polys, most, &mesh.Query(), &mesh.Filter());
        float corners[kMax * 3];
        unsigned char flags[kMax];
        // The counts have to agree before the contents are compared, since only the first count
        // entries of either buffer are filled. A failure here leaves this helper, not the test
        // that called it.
        ASSERT_EQ(answers.Corners(corridor, meshKey, mesh.Query(), mesh.Filter(), most, corners, flags), count)
            << where << ", at most " << most;
        // Comparing bytes allows no tolerance: even 0 against -0 would fail.
        ASSERT_EQ(std::memcmp(corners, expected, sizeof(float) * 3 * static_cast<std::size_t>(count)), 0)
            << where << ", at most " << most;
        ASSERT_EQ(std::memcmp(flags, expectedFlags, static_cast<std::size_t>(count)), 0)
            << where << ", at most " << most;
    }
}

bool SameState(const dtPathCorridor& a, const dtPathCorridor& b) {
    // The path counts are compared ahead of the paths, so the last memcmp never runs over paths of
    // different lengths.
    return std::memcmp(a.getPos(), b.getPos(), 3 * sizeof(float)) == 0 &&
           std::memcmp(a.getTarget(), b.getTarget(), 3 * sizeof(float)) == 0 && a.getPathCount() == b.getPathCount() &&
           std::memcmp(a.getPath(), b.getPath(), sizeof(dtPolyRef) * static_cast<std::size_t>(a.getPathCount())) == 0;
}

// The field's mesh points: goals on them end where a corner of the walk stands, whose flags the end then takes.
std::vector<glm::vec3> MeshVertices(const NavMesh& mesh) {
    std::vector<glm::vec3> points;
    const dtNavMesh* nav = mesh.Query().getAttachedNavMesh();
    for (int t = 0; t < nav->getMaxTiles(); ++t) {
        const dtMeshTile* tile = nav->getTile(t);
        // getMaxTiles counts slots, not loaded tiles. An empty slot has no header and must be
        // passed over before its counts are read.
        if (tile == nullptr || tile->header == nullptr) {
            continue;
        }
        for (int v = 0; v < tile->header->vertCount; ++v) {
            // Detour keeps the vertices as a flat array of floats, three to a point, so vertex 2
            // starts at index 6.
            points.emplace_back(tile->verts[v * 3], tile->verts[v * 3 + 1], tile->verts[v * 3 + 2]);
        }
    }
    return points;
}

TEST(CorridorAnswersTest, CornersAreTheCorridorsOwnForEveryLimitAsItsCorridorChanges) {
    std::shared_ptr<NavMesh> field = BuildOrFail(FieldInput());
    NavSurfaceInput movedInput = FieldInput();
    // Moving one obstacle gives a second mesh with other walls, for asking the same question on
    // different ground.
    movedInput.obstacles[0].center.x = 5.0f;
    std::shared_ptr<NavMesh> moved = BuildOrFail(movedInput);
    ASSERT_TRUE(field && moved);

    std::vector<glm::vec3> goals = MeshVertices(*field);
    // Without this check an empty mesh would quietly drop the goals that matter most here.
    ASSERT_FALSE(goals.empty());
    // x runs from 1 to 17.5 in steps of 1.5, and z switches between 18.5 and 10 from one goal to
    // the next.
    for (int i = 0; i < 12; ++i) {
        // Across the field, around the building both ways, and onto the island no walk reaches.
        goals.push_back({1.0f + 1.5f * static_cast<float>(i), 0.0f, i % 2 == 0 ? 18.5f : 10.0f});
    }
    goals.push_back({33.0f, 0.0f, 10.0f});
    const glm::vec3 starts[] = {{2.0f, 0.0f, 10.0f}, {18.0f, 0.0f, 2.0f}, {15.0f, 0.0f, 17.5f}};

    // One set of answers serves all the walks, so what was kept for one corridor is still there
    // when the next is asked about, and has to be recognised as out of date.
    CorridorAnswers answers;
    dtPathCorridor corridor;
    ASSERT_TRUE(corridor.init(256));
    for (glm::vec3 start : starts) {
        for (glm::vec3 goal : goals) {
            // Some pairs may have no mesh near an end. They have no corridor to compare and are
            // skipped.
            if (!Walk(*field, start, goal, corridor)) {
                continue;
            }
            const std::string where = "from " + std::to_string(start.x) + ", " + std::to_string(start.z) + " to " +
                                      std::to_string(goal.x) + ", " + std::to_string(goal.z);
            // The key 1 stands for the field throughout this test, and 2 for the moved mesh.
            ExpectCornersOfEveryLimit(answers, corridor, 1, *field, where);
            // Asked again unchanged, then after each kind of change the answers must see.
            ExpectCornersOfEveryLimit(answers, corridor, 1, *field, where + ", again");
            // A short step, so that the corridor mostly keeps its polygons while its position
            // changes. Answers that looked at the path alone would miss it.
            const glm::vec3 step = glm::vec3(corridor.getPos()[0] + 0.3f, 0.0f, corridor.getPos()[2] + 0.2f);
            corridor.movePosition(&step.x, &field->Query(), &field->Filter());
            ExpectCornersOfEveryLimit(answers, corridor, 1, *field, where + ", the start moved");
            // Now the far end moves and the position stays, which changes the last corner.
            const glm::vec3 aim = glm::vec3(corridor.getTarget()[0] - 0.4f, 0.0f, corridor.getTarget()[2]);
            corridor.moveTargetPosition(&aim.x, &field->Query(), &field->Filter());
            ExpectCornersOfEveryLimit(answers, corridor, 1, *field, where + ", the target moved");
            // Standing just short of the first corner, which the corridor then drops.
            float corners[kMax * 3];
            unsigned char flags[kMax];
            dtPolyRef polys[kMax];
            // More than one corner means the first is a turn and not the end of the walk.
            if (corridor.findCorners(corners, flags, polys, kMax, &field->Query(), &field->Filter()) > 1) {
                // The point lies 0.007 from the corner, back toward where the corridor stands.
                // That is inside the 0.01 within which Detour's findCorners drops leading corners.
                // The same rule keeps the vector from being zero here, since a corner nearer than
                // that would not have been returned.
                const glm::vec3 near = glm::vec3(corners[0], corners[1], corners[2]) +
                                       0.007f * glm::normalize(glm::vec3(corridor.getPos()[0] - corners[0], 0.0f,
                                                                         corridor.getPos()[2] - corners[2]));
                corridor.movePosition(&near.x, &field->Query(), &field->Filter());
                ExpectCornersOfEveryLimit(answers, corridor, 1, *field, where + ", by its first corner");
            }
            // The reset leaves a path of one polygon with the target on the position, the shortest
            // corridor there can be.
            corridor.reset(corridor.getFirstPoly(), corridor.getPos());
            ExpectCornersOfEveryLimit(answers, corridor, 1, *field, where + ", the path dropped");
        }
    }

    // The same numbers on another mesh are another question.
    ASSERT_TRUE(Walk(*field, {2.0f, 0.0f, 10.0f}, {18.0f, 0.0f, 10.0f}, corridor));
    ExpectCornersOfEveryLimit(answers, corridor, 1, *field, "on the field");
    // Position, target and polygon references are the same as in the line before. Only the mesh
    // and its key differ, so answers that compared the corridor alone would return the field's
    // corners.
    ExpectCornersOfEveryLimit(answers, corridor, 2, *moved, "the same corridor on the moved field");
}

TEST(CorridorAnswersTest, MovesLeaveTheCorridorAsItsOwnMovesDo) {
    std::shared_ptr<NavMesh> field = BuildOrFail(FieldInput());
    NavSurfaceInput movedInput = FieldInput();
    movedInput.obstacles[0].center.x = 5.0f;
    std::shared_ptr<NavMesh> moved = BuildOrFail(movedInput);
    ASSERT_TRUE(field && moved);

    CorridorAnswers answers;
    // Two corridors start alike and get the same moves. One moves through the answers, the other
    // by its own movePosition, and after each move they must agree in position, target and path.
    dtPathCorridor kept;
    dtPathCorridor plain;
    ASSERT_TRUE(kept.init(256) && plain.init(256));
    ASSERT_TRUE(Walk(*field, {2.0f, 0.0f, 10.0f}, {18.0f, 0.0f, 10.0f}, kept));
    // Walk is called again instead of copying, as a corridor owns its path buffer.
    ASSERT_TRUE(Walk(*field, {2.0f, 0.0f, 10.0f}, {18.0f, 0.0f, 10.0f}, plain));

    struct Step {
        const char* what;
        glm::vec3 by;      // from where the corridor stands
        bool otherTarget;  // the target moves first (a move never reads it)
        bool movedMesh;    // the corridor is moved on the other mesh
    };
    // The steps build on each other: each starts where the last one left the corridor, so their
    // order matters. The moves into the building need the one toward it first, and the step back
    // on the field follows one on the other mesh to check that the kept answer heeds the key.
    const Step steps[] = {
        {"by nothing", {0, 0, 0}, false, false},
        {"by nothing again", {0, 0, 0}, false, false},
        {"by nothing after the target moved", {0, 0, 0}, true, false},
        {"toward the building", {2.5f, 0, 0}, false, false},
        {"into the building", {3.0f, 0, 0}, false, false},
        {"into the building again", {3.0f, 0, 0}, false, false},
        {"by nothing at the wall", {0, 0, 0}, false, false},
        {"by a hair", {1e-7f, 0, 0}, false, false},
        {"along the wall", {0, 0, 1.5f}, false, false},
        {"by nothing by the wall", {0, 0, 0}, false, false},
        {"by nothing on the other mesh", {0, 0, 0}, false, true},
        {"back by nothing on the field", {0, 0, 0}, false, false},
        {"away from the building", {-1.0f, 0, 0.5f}, false, false},
    };
    for (const Step& step : steps) {
        NavMesh& mesh = step.movedMesh ? *moved : *field;
        const std::uint64_t key = step.movedMesh ? 2 : 1;
        // The target is moved in both corridors by the same call, outside the answers, so any
        // difference found afterwards comes from the move itself.
        if (step.otherTarget) {
            const glm::vec3 aim = glm::vec3(plain.getTarget()[0] - 1.0f, 0.0f, plain.getTarget()[2]);
            plain.moveTargetPosition(&aim.x, &field->Query(), &field->Filter());
            kept.moveTargetPosition(&aim.x, &field->Query(), &field->Filter());
        }
        // Each step twice in a row: the second is the one a kept answer may pass over.
        for (int twice = 0; twice < 2; ++twice) {
            // The goal is worked out once, from the plain corridor, so both get the very same
            // floats. It is taken anew for the second round, because the first may have moved the
            // position.
            const glm::vec3 to = glm::vec3(plain.getPos()[0], plain.getPos()[1], plain.getPos()[2]) + step.by;
            plain.movePosition(&to.x, &mesh.Query(), &mesh.Filter());
            answers.MovePosition(kept, key, &to.x, mesh.Query(), mesh.Filter());
            ASSERT_TRUE(SameState(kept, plain)) << step.what << (twice == 1 ? ", twice" : "");
        }
    }

    // A move that changed the corridor, made again once the corridor was put back where it stood (as a new path
    // or a snap puts it), must move it again.
    const glm::vec3 from(plain.getPos()[0], plain.getPos()[1], plain.getPos()[2]);
    const glm::vec3 target(plain.getTarget()[0], plain.getTarget()[1], plain.getTarget()[2]);
    // The polygons are copied out because getPath points into the corridor's own buffer, which the
    // reset below overwrites.
    const std::vector<dtPolyRef> path(plain.getPath(), plain.getPath() + plain.getPathCount());
    const glm::vec3 there = from + glm::vec3(1.0f, 0.0f, 0.5f);
    // In the second round the question is the same as in the first, from the same state. The
    // answer was a change, though, so passing over the move would leave the kept corridor at from.
    for (int round = 0; round < 2; ++round) {
        for (dtPathCorridor* corridor : {&plain, &kept}) {
            corridor->reset(path.front(), &from.x);
            corridor->setCorridor(&target.x, path.data(), static_cast<int>(path.size()));
        }
        plain.movePosition(&there.x, &field->Query(), &field->Filter());
        answers.MovePosition(kept, 1, &there.x, field->Query(), field->Filter());
        // Guards the test itself: if the move changed nothing, passing over it would look right
        // and the rounds would prove nothing.
        ASSERT_NE(std::memcmp(plain.getPos(), &from.x, sizeof(from)), 0) << "the move went nowhere";
        ASSERT_TRUE(SameState(kept, plain)) << "put back, round " << round;
    }
}

// The straight path over one polygon against Detour's findStraightPath, bit for bit: starts and ends inside, on
// corners and edges, a hair and far outside, on each other and a hair apart, for limits that cut it and that do not.
TEST(CorridorAnswersTest, AStraightPathOverOnePolygonIsDetoursOwn) {
    std::shared_ptr<NavMesh> field = BuildOrFail(FieldInput());
    ASSERT_NE(field, nullptr);
    const dtNavMesh& nav = *field->Query().getAttachedNavMesh();
    const dtMeshTile* tile = nav.getTile(0);
    ASSERT_TRUE(tile != nullptr && tile->header != nullptr);
    // A polygon's reference is the tile's base with the polygon's index in the low bits, so or-ing
    // the index in is enough.
    const dtPolyRef base = nav.getPolyRefBase(tile);
    bool anyGround = false;
    for (int p = 0; p < tile->header->polyCount; ++p) {
        const dtPoly& poly = tile->polys[p];
        // The other type is the off-mesh connection, which is a link between two points and has no
        // area to walk over.
        if (poly.getType() != DT_POLYTYPE_GROUND) {
            continue;
        }
        anyGround = true;
        const dtPolyRef ref = base | static_cast<dtPolyRef>(p);
        std::vector<glm::vec3> corners;
        for (int v = 0; v < poly.vertCount; ++v) {
            const float* at = &tile->verts[poly.verts[v] * 3];
            corners.emplace_back(at[0], at[1], at[2]);
        }
        // Detour's ground polygons are convex, so the mean of the corners lies inside.
        glm::vec3 centre(0.0f);
        for (const glm::vec3& c : corners) {
            centre += c / static_cast<float>(corners.size());
        }
        // The second point is 0.7 above the first, to see that heights are treated as Detour
        // treats them.
        std::vector<glm::vec3> points = {centre, centre + glm::vec3(0.0f, 0.7f, 0.0f)};
        for (std::size_t v = 0; v < corners.size(); ++v) {
            const glm::vec3 a = corners[v];
            const glm::vec3 b = corners[(v + 1) % corners.size()];
            const glm::vec3 out = a - centre;
            // For each corner: the corner, its edge's middle, a hair to either side, a point well
            // outside, one on the edge but 0.4 lower, and two just off the centre. Detour takes
            // points closer than 1/16384 as equal; 1/40000 lies under that and 1/8000 over it, so
            // both outcomes occur against the centre.
            points.insert(points.end(), {a, (a + b) * 0.5f, a + out * 1e-6f, a - out * 1e-6f, a + out * 0.3f,
                                         a + (b - a) * 0.25f + glm::vec3(0.0f, -0.4f, 0.0f),
                                         centre + glm::vec3(1.0f / 40000.0f, 0.0f, 0.0f),
                                         centre + glm::vec3(1.0f / 8000.0f, 0.0f, 0.0f)});
        }
        // Every point is paired with every other and with itself. A triangle gives 2 + 8 * 3 = 26
        // points, so 676 pairs, each with four limits.
        for (const glm::vec3& start : points) {
            for (const glm::vec3& end : points) {
                // Over one polygon the path has at most a start and an end, so a limit of 1 cuts
                // it and 2 just fits.
                for (int most : {1, 2, 3, kMax}) {
                    float expected[kMax * 3];
                    unsigned char expectedFlags[kMax];
                    dtPolyRef expectedRefs[kMax];
                    // The two counts start at different negative values, so if neither call set
                    // its count the comparison would fail instead of passing by chance.
                    int expectedCount = -1;
                    field->Query().findStraightPath(&start.x, &end.x, &ref, 1, expected, expectedFlags, expectedRefs,
                                                    &expectedCount, most);
                    float verts[kMax * 3];
                    unsigned char flags[kMax];
                    dtPolyRef refs[kMax];
                    int count = -2;
                    CorridorAnswers::StraightPath(field->Query(), &start.x, &end.x, &ref, 1, verts, flags, refs, &count,
                                                  most);
                    const auto n = static_cast<std::size_t>(count);
                    // Must come before the memcmp calls: n is only a usable length once count is
                    // known to match what Detour returned.
                    ASSERT_EQ(count, expectedCount) << "polygon " << p << ", at most " << most;
                    ASSERT_EQ(std::memcmp(verts, expected, sizeof(float) * 3 * n), 0) << "polygon " << p;
                    ASSERT_EQ(std::memcmp(flags, expectedFlags, n), 0) << "polygon " << p;
                    ASSERT_EQ(std::memcmp(refs, expectedRefs, sizeof(dtPolyRef) * n), 0) << "polygon " << p;
                }
            }
        }
    }
    // If every polygon had been skipped, the loop would have compared nothing and the test would
    // pass without having shown anything.
    EXPECT_TRUE(anyGround) << "the field has no ground polygon";
}

}  // namespace
}  // namespace fen::test
