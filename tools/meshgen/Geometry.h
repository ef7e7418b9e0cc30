#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

// Triangle meshes in the engine's axes (+x right, +y up, +z forward) and the primitives the models are built from.
// A triangle is front-facing when its corners run clockwise as seen from the side its normal points to, on a
// screen with +x right and +y up; uv (0, 0) is the top left of the image, as glTF has it.
namespace fen::meshgen {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

// One part's geometry before it is placed in a model.
struct Shape {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
};

// A model: shared vertices and one index list per material slot (submesh i draws with material i).
struct ModelMesh {
    std::vector<Vertex> vertices;
    std::vector<std::string> materials;
    std::vector<std::vector<std::uint32_t>> submeshes;
    bool hasColors = false;
};

// A flat w x h rectangle of nu x nv cells centred at the origin, facing `normal`, its top edge towards `up`.
Shape Grid(glm::vec3 normal, glm::vec3 up, float w, float h, int nu, int nv);
Shape Quad(float w, float h);                   // XY plane, facing -z
Shape Plane(float w, float d, int nx, int nz);  // XZ plane, facing +y
Shape Box(glm::vec3 size);
Shape Cylinder(float radius, float height, int segments);  // along y, centred
Shape Sphere(float radius, int segments, int rings);
Shape Capsule(float radius, float height, int segments, int rings);  // along y, `height` end to end

// The transform of a part: translation, rotation (Euler degrees applied z, then x, then y, as the engine does)
// and scale.
glm::mat4 PartMatrix(glm::vec3 position, glm::vec3 eulerDegrees, glm::vec3 scale);

// Places `shape` into `mesh` under `matrix` in submesh `slot`, with `color` on its vertices. Normals follow the
// inverse transpose; triangles are wound again so they stay front-facing under mirroring scales.
void Append(ModelMesh& mesh, const Shape& shape, const glm::mat4& matrix, int slot, glm::vec4 color);

// True when the triangle (a, b, c) faces the way `normal` points, by the rule above.
bool FacesAlong(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 normal);

}  // namespace fen::meshgen
