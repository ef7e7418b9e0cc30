/*
 * Tests the mesh tool in memory, from shapes and JSON descriptions to the bytes of a .glb file and
 * back. Shapes are wrapped into one-slot meshes, then measured and passed through the fault check.
 * The description tests parse JSON text and look at the resulting mesh or at the error message.
 * The file tests write a mesh, read it back and compare the two, and also feed in damaged bytes
 * and damaged meshes to see that they are noticed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Description.h"
#include "Glb.h"

namespace fen::meshgen {
namespace {

// Puts the shape in slot 0, the only one, so submeshes and materials pair up as MeshFaults
// demands. The tint is opaque white, and such a mesh is expected to count as having no colours.
ModelMesh Single(const Shape& shape, const glm::mat4& matrix = glm::mat4(1.0f)) {
    ModelMesh mesh;
    mesh.materials = {"Default"};
    Append(mesh, shape, matrix, 0, glm::vec4(1.0f));
    return mesh;
}

// Checks that the bounds are reached, not merely kept: a shape that is too small fails as well.
// The start values lie far outside any shape here, so the first vertex replaces both, and a mesh
// without vertices fails.
void ExpectBounds(const ModelMesh& mesh, glm::vec3 lo, glm::vec3 hi) {
    glm::vec3 min(1e9f);
    glm::vec3 max(-1e9f);
    for (const Vertex& v : mesh.vertices) {
        min = glm::min(min, v.position);
        max = glm::max(max, v.position);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(min[i], lo[i], 1e-5f) << "axis " << i;
        EXPECT_NEAR(max[i], hi[i], 1e-5f) << "axis " << i;
    }
}

// Every closed shape's normals point away from its centre, so lighting and back-face culling see its outside.
void ExpectOutward(const ModelMesh& mesh, glm::vec3 centre) {
    for (const Vertex& v : mesh.vertices) {
        const glm::vec3 out = v.position - centre;
        // A vertex at the centre itself has no outward direction to compare with.
        if (glm::length(out) > 1e-4f) {
            ASSERT_GT(glm::dot(out, v.normal), 0.0f) << v.position.x << " " << v.position.y << " " << v.position.z;
        }
    }
}

TEST(MeshShapes, AreSoundWithTheirMeasuresAndOutwardNormals) {
    struct Case {
        const char* name;
        Shape shape;
        glm::vec3 lo, hi;
        bool closed;
    };
    // The bounds are half the measures to either side of the origin. A capsule's height includes
    // its caps: height 2 with radius 0.5 leaves a straight part of 1, and height 1 leaves none,
    // which makes it a sphere. Evenly spaced segments can reach the full radius on both x and z
    // only if their number is a multiple of four, as 12 and 24 are.
    const Case cases[] = {
        {"quad", Quad(2, 1), {-1, -0.5f, 0}, {1, 0.5f, 0}, false},
        {"plane", Plane(10, 4, 5, 2), {-5, 0, -2}, {5, 0, 2}, false},
        {"box", Box({1, 2, 3}), {-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}, true},
        {"cylinder", Cylinder(0.5f, 2, 24), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
        {"sphere", Sphere(0.5f, 24, 16), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        {"capsule", Capsule(0.5f, 2, 24, 8), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
        {"capsule as a sphere", Capsule(0.5f, 1, 12, 4), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    };
    for (const Case& c : cases) {
        // Names the shape in the message of any failure below, including those inside the helpers.
        SCOPED_TRACE(c.name);
        const ModelMesh mesh = Single(c.shape);
        EXPECT_TRUE(MeshFaults(mesh).empty());
        ExpectBounds(mesh, c.lo, c.hi);
        for (const Vertex& v : mesh.vertices) {
            ASSERT_TRUE(v.uv.x >= 0 && v.uv.x <= 1 && v.uv.y >= 0 && v.uv.y <= 1);
        }
        // The flat shapes have to be left out: they contain the origin, so the direction to a
        // vertex is at right angles to the normal and the dot product is 0, not above it.
        if (c.closed)
            ExpectOutward(mesh, glm::vec3(0.0f));
    }
}

TEST(MeshShapes, QuadFacesACameraAtNegativeZWithTheImageUpright) {
    const ModelMesh mesh = Single(Quad(1, 1));
    for (const Vertex& v : mesh.vertices) {
        // Compared exactly, without a tolerance.
        EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));
        // Seen from -z looking +z, screen x is world x: the image's top left sits at the top left.
        EXPECT_FLOAT_EQ(v.uv.x, v.position.x + 0.5f);
        // The image's v runs downwards: the top edge at y = 0.5 has v = 0 and the bottom edge at y
        // = -0.5 has v = 1.
        EXPECT_FLOAT_EQ(v.uv.y, 0.5f - v.position.y);
    }
    // Two triangles. This must be an assertion that ends the test, as the loop reads six indices.
    ASSERT_EQ(mesh.submeshes[0].size(), 6u);
    for (std::size_t t = 0; t < 6; t += 3) {
        const glm::vec3 a = mesh.vertices[mesh.submeshes[0][t]].position;
        const glm::vec3 b = mesh.vertices[mesh.submeshes[0][t + 1]].position;
        const glm::vec3 c = mesh.vertices[mesh.submeshes[0][t + 2]].position;
        // Twice the signed area, with x to the right and y up. Corners (-0.5, -0.5), (-0.5, 0.5),
        // (0.5, 0.5) give 0 * 1 - 1 * 1 = -1, and that order runs clockwise.
        const float screenArea = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        EXPECT_LT(screenArea, 0.0f) << "clockwise on screen";
    }
}

// A scale whose factors multiply to a negative number mirrors the part and reverses its winding:
// -2 * 1 * 0.5 = -1 in the first matrix, and -1 in the second. The third has a positive product
// but stretches unevenly, which tilts normals that are transformed like positions.
TEST(MeshShapes, MirroredAndStretchedPartsStayOutwardAndFrontFacing) {
    const glm::mat4 matrices[] = {
        PartMatrix({1, 2, 3}, {30, 45, 60}, {-2, 1, 0.5f}),
        PartMatrix({0, 0, 0}, {0, 90, 0}, {1, -1, 1}),
        PartMatrix({0, 0, 0}, {10, 0, 0}, {3, 0.2f, 1}),
    };
    for (const glm::mat4& matrix : matrices) {
        for (const Shape& shape : {Box({1, 1, 1}), Sphere(1, 12, 8)}) {
            const ModelMesh mesh = Single(shape, matrix);
            EXPECT_TRUE(MeshFaults(mesh).empty());
            // Both shapes are centred on the origin, so the matrix moves their centre to its
            // translation, held in the fourth column.
            ExpectOutward(mesh, glm::vec3(matrix[3]));
        }
    }
}

TEST(MeshShapes, EulerRotationFollowsTheEngine) {
    // z first, then x, then y: (0, 0, 1) under (90, 90, 0) goes down by x, then stays on the y axis.
    const glm::vec3 forward = glm::vec3(PartMatrix({}, {0, 90, 0}, {1, 1, 1}) * glm::vec4(0, 0, 1, 0));
    EXPECT_NEAR(forward.x, 1.0f, 1e-6f);
    // This tells the order of x and y apart: with y first the vector would turn to the x axis, x
    // would leave it there, and its y would be 0 instead of -1. The fourth component of 0 keeps
    // translation out of it.
    const glm::vec3 up = glm::vec3(PartMatrix({}, {90, 90, 0}, {1, 1, 1}) * glm::vec4(0, 0, 1, 0));
    EXPECT_NEAR(up.y, -1.0f, 1e-6f);
    // The same for z and y: z turns (1, 0, 0) to the y axis, where y leaves it. With y first it
    // would end on the z axis and its y would be 0.
    const glm::vec3 right = glm::vec3(PartMatrix({}, {0, 90, 90}, {1, 1, 1}) * glm::vec4(1, 0, 0, 0));
    EXPECT_NEAR(right.y, 1.0f, 1e-6f);
}

// The parts are stacked along y so that the tests can tell them apart by height: the cylinder
// spans -1 to 1, the group sits at 2, and the box lies 1 above the group, at 3. The sphere takes
// both material and colour from the group, while the box takes the material and brings its own
// half-transparent colour.
constexpr const char* kComposite = R"({ "meshes": [ { "path": "Mesh/Test/Lamp", "materials": ["Metal", "Glass"],
  "parts": [ { "shape": "cylinder", "material": "Metal", "height": 2, "segments": 8 },
             { "shape": "group", "material": "Glass", "position": [0, 2, 0], "color": [1, 0.5, 0],
               "parts": [ { "shape": "sphere", "segments": 8, "rings": 4 },
                          { "shape": "box", "position": [0, 1, 0], "color": [0, 0, 1, 0.5] } ] } ] } ] })";

TEST(MeshDescription, CompositeModelsPairPartsWithSlotsAndGroupsPassOnTheirs) {
    std::string error;
    const auto models = ReadDescription(kComposite, error);
    ASSERT_TRUE(models) << error;
    ASSERT_EQ(models->size(), 1u);
    const ModelMesh& mesh = (*models)[0].mesh;
    EXPECT_EQ((*models)[0].path, "Mesh/Test/Lamp");
    EXPECT_EQ(mesh.materials, (std::vector<std::string>{"Metal", "Glass"}));
    // Ends the test on a mismatch, since both submeshes are indexed below.
    ASSERT_EQ(mesh.submeshes.size(), 2u);
    EXPECT_TRUE(mesh.hasColors);
    EXPECT_TRUE(MeshFaults(mesh).empty());
    // The glass submesh is the group's: everything above the cylinder, tinted by the group or by its own colour.
    for (std::uint32_t index : mesh.submeshes[1]) {
        const Vertex& v = mesh.vertices[index];
        // The lowest point of the sphere: the group's 2 less a radius of 0.5.
        EXPECT_GE(v.position.y, 1.5f - 1e-5f);
        // The box starts at 2 + 1 - 0.5 = 2.5, which is also where the sphere ends, so the height
        // alone cannot separate them and the colour decides.
        const bool box = v.position.y >= 2.5f - 1e-5f && v.color == glm::vec4(0, 0, 1, 0.5f);
        EXPECT_TRUE(box || v.color == glm::vec4(1, 0.5f, 0, 1)) << v.position.y;
    }
    for (std::uint32_t index : mesh.submeshes[0]) {
        EXPECT_LE(mesh.vertices[index].position.y, 1.0f + 1e-5f);
        // A part without a colour stays white even though the mesh as a whole carries colours.
        EXPECT_EQ(mesh.vertices[index].color, glm::vec4(1.0f));
    }
}

TEST(MeshDescription, MistakesAreRefusedNamingWhere) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The expected text is only a fragment of the message, so the wording around it may change. In
    // the capsule's case a radius of 1 needs a height of at least 2, and 1 is given.
    const Case cases[] = {
        {"{ \"meshes\": [", "not valid JSON"},
        {R"({ "mesh": [] })", "unknown key \"mesh\""},
        {R"({ "meshes": [ { "path": "Mesh/A", "parts": [ { "shape": "box", "sise": [1, 1, 1] } ] } ] })",
         "meshes[0] (Mesh/A).parts[0]: unknown key \"sise\""},
        {R"({ "meshes": [ { "path": "Mesh/A", "parts": [ { "shape": "cone" } ] } ] })", "unknown shape \"cone\""},
        {R"({ "meshes": [ { "path": "../A", "parts": [ { "shape": "box" } ] } ] })", "meshes[0].path"},
        {R"({ "meshes": [ { "path": "/Mesh/A", "parts": [ { "shape": "box" } ] } ] })", "meshes[0].path"},
        {R"({ "meshes": [ { "path": "Mesh/A", "materials": ["X", "Y"], "parts": [ { "shape": "box" } ] } ] })",
         "slot \"Y\" draws nothing"},
        {R"({ "meshes": [ { "path": "Mesh/A", "parts": [ { "shape": "box", "material": "Z" } ] } ] })",
         "no material slot \"Z\""},
        {R"({ "meshes": [ { "path": "Mesh/A", "parts": [ { "shape": "capsule", "radius": 1, "height": 1 } ] } ] })",
         "shorter than the capsule's two radii"},
        {R"({ "meshes": [ { "path": "Mesh/A", "parts": [ { "shape": "box", "scale": [1, 0, 1] } ] } ] })",
         "scale of zero"},
        {R"({ "meshes": [ { "path": "Mesh/A", "parts": [ { "shape": "sphere", "segments": 2 } ] } ] })",
         "parts[0].segments"},
        {R"({ "meshes": [ { "path": "Mesh/A", "parts": [ { "shape": "box", "size": [1, -1, 1] } ] } ] })",
         "parts[0].size[1]: out of range"},
        {R"({ "meshes": [ { "path": "Mesh/A", "parts": [ { "shape": "group", "parts": [] } ] } ] })",
         "non-empty \"parts\""},
        {R"({ "meshes": [ { "path": "Mesh/A", "parts": [ { "shape": "box", "color": [1, 2, 0] } ] } ] })",
         "color[1]: out of range"},
        {R"({ "meshes": [ { "path": "Mesh/A", "parts": [ { "shape": "box" } ] },
                          { "path": "Mesh/A", "parts": [ { "shape": "box" } ] } ] })",
         "described twice"},
    };
    for (const Case& c : cases) {
        // New for each case, so that a message left by an earlier one cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(ReadDescription(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    }
}

TEST(MeshGlb, RoundTripsAndIsTheSameEveryTime) {
    std::string error;
    const auto models = ReadDescription(kComposite, error);
    ASSERT_TRUE(models) << error;
    const ModelMesh& mesh = (*models)[0].mesh;
    const Bytes file = WriteGlb(mesh, "Lamp");
    ASSERT_FALSE(file.empty());
    // The tool's --check mode compares files byte for byte, so it would report false differences
    // if two writes of one mesh could differ.
    EXPECT_EQ(WriteGlb(mesh, "Lamp"), file);
    const auto read = ReadGlb(file, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->materials, mesh.materials);
    EXPECT_EQ(read->submeshes, mesh.submeshes);
    EXPECT_TRUE(read->hasColors);
    ASSERT_EQ(read->vertices.size(), mesh.vertices.size());
    // Exact equality is right here: the floats are stored as 32-bit values and copied back, with
    // no conversion that could round them.
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        EXPECT_EQ(read->vertices[i].position, mesh.vertices[i].position);
        EXPECT_EQ(read->vertices[i].normal, mesh.vertices[i].normal);
        EXPECT_EQ(read->vertices[i].uv, mesh.vertices[i].uv);
        EXPECT_EQ(read->vertices[i].color, mesh.vertices[i].color);
    }
}

TEST(MeshGlb, LargeMeshesKeepIndicesPastSixteenBits) {
    const ModelMesh mesh = Single(Plane(1, 1, 300, 300));
    // Without this the test could pass while using 16-bit indices only. Past the limit WriteGlb
    // must choose 32 bits: an index of 65536 cut to 16 bits would come back as 0, and the
    // submeshes would differ.
    ASSERT_GT(mesh.vertices.size(), 65535u);
    std::string error;
    const auto read = ReadGlb(WriteGlb(mesh, "Big"), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->submeshes, mesh.submeshes);
    // White vertices are written without COLOR_0, and its absence is read back as no colours.
    EXPECT_FALSE(read->hasColors);
}

TEST(MeshGlb, DamagedFilesAreRefusedOrFound) {
    const Bytes good = WriteGlb(Single(Box({1, 1, 1})), "Cube");
    std::string error;
    EXPECT_FALSE(ReadGlb(Bytes{}, error));
    // The first half still begins with a proper header, but the length stated there is more than
    // the bytes that follow.
    EXPECT_FALSE(ReadGlb(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)), error));

    ModelMesh wound = Single(Box({1, 1, 1}));
    // Swapping two corners reverses the first triangle, while its normals still point outwards.
    std::swap(wound.submeshes[0][1], wound.submeshes[0][2]);
    EXPECT_FALSE(MeshFaults(wound).empty());
    ModelMesh past = Single(Box({1, 1, 1}));
    // The smallest index that is out of range, as the last vertex has the number size - 1. It
    // would slip through if the check used > in place of >=.
    past.submeshes[0][0] = static_cast<std::uint32_t>(past.vertices.size());
    EXPECT_FALSE(MeshFaults(past).empty());
    ModelMesh unpaired = Single(Box({1, 1, 1}));
    // Two slots now stand against a single submesh.
    unpaired.materials.push_back("Extra");
    EXPECT_FALSE(MeshFaults(unpaired).empty());
}

}  // namespace
}  // namespace fen::meshgen
