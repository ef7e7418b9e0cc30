/*
 * Builds the primitives as vertices and triangles and places them in a model. Flat shapes come
 * from Grid and round ones from Lathe, which turns an outline given as rows about the y axis. Both
 * set the normals but list corners without regard to winding; Orient then drops collapsed
 * triangles and turns the others to agree with the normals, so normals must be right before it
 * runs. Append moves a shape through its matrix, runs Orient again on the moved vertices and adds
 * the result to one submesh.
 */
#include "Geometry.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <numbers>
#include <utility>

namespace fen::meshgen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A triangle whose corners (nearly) lie on one line has no facing; it is left out.
bool Degenerate(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const glm::vec3 ab = b - a;
    const glm::vec3 ac = c - a;
    const glm::vec3 n = glm::cross(ab, ac);
    const float scale = glm::dot(ab, ab) * glm::dot(ac, ac);
    // The squared cross product is |ab|² |ac|² sin², so this drops angles at `a` with a sine up to
    // about 1e-5, whatever the triangle's size. The zero test catches b or c lying on a; b lying
    // on c gives n = 0.
    return scale == 0.0f || glm::dot(n, n) <= 1e-10f * scale;
}

// Keeps the non-degenerate triangles, each wound to face the way its corners' normals point.
std::vector<std::uint32_t> Orient(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices) {
    std::vector<std::uint32_t> out;
    out.reserve(indices.size());
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        std::uint32_t a = indices[t];
        std::uint32_t b = indices[t + 1];
        std::uint32_t c = indices[t + 2];
        const Vertex& va = vertices[a];
        const Vertex& vb = vertices[b];
        const Vertex& vc = vertices[c];
        if (Degenerate(va.position, vb.position, vc.position))
            continue;
        // Swapping two corners reverses the winding. Collapsed triangles had to go first, since
        // their cross product gives no usable direction.
        if (!FacesAlong(va.position, vb.position, vc.position, va.normal + vb.normal + vc.normal))
            std::swap(b, c);
        out.insert(out.end(), {a, b, c});
    }
    return out;
}

// One ring of a surface of revolution about y: its radius, height, normal as (outward, up) and texture row.
struct Row {
    float radius;
    float y;
    glm::vec2 normal;
    float v;
};

// Revolves the rows about y; the seam sits at +z so that u runs left to right as seen from outside. Flat rows
// (caps) take planar uvs over `capRadius` instead.
void Lathe(Shape& shape, const std::vector<Row>& rows, int segments, float capRadius = 0.0f) {
    const auto base = static_cast<std::uint32_t>(shape.vertices.size());
    // One column more than there are segments: the seam has two vertices at the same place, one
    // with u = 0 and one with u = 1.
    const auto columns = static_cast<std::uint32_t>(segments + 1);
    for (const Row& row : rows) {
        for (int i = 0; i <= segments; ++i) {
            // The modulo brings the last column back to angle 0, so it lands exactly on the first
            // and leaves no crack. With 4 segments, i = 4 gives angle 0 but u = 1.
            const float angle = 2.0f * kPi * static_cast<float>(i % segments) / static_cast<float>(segments);
            const glm::vec3 out(-std::sin(angle), 0.0f, std::cos(angle));
            Vertex v;
            v.position = out * row.radius + glm::vec3(0.0f, row.y, 0.0f);
            v.normal = glm::normalize(out * row.normal.x + glm::vec3(0.0f, row.normal.y, 0.0f));
            if (capRadius > 0.0f) {
                // The centre of the cap maps to (0.5, 0.5) and its rim at +z to (0.5, 0).
                const float r = row.radius / capRadius;
                v.uv = glm::vec2(0.5f + 0.5f * out.x * r, 0.5f - 0.5f * out.z * r);
            } else {
                v.uv = glm::vec2(static_cast<float>(i) / static_cast<float>(segments), row.v);
            }
            shape.vertices.push_back(v);
        }
    }
    for (std::uint32_t k = 0; k + 1 < rows.size(); ++k) {
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
            // With 24 segments a row has 25 vertices, so k = 1, i = 0 gives a = 25, b = 26, c =
            // 51, d = 50 above `base`. Where a row has radius zero, two corners coincide and
            // Orient drops that half of the cell.
            const std::uint32_t a = base + k * columns + i;
            const std::uint32_t b = a + 1;
            const std::uint32_t c = b + columns;
            const std::uint32_t d = a + columns;
            shape.indices.insert(shape.indices.end(), {a, b, c, a, c, d});
        }
    }
}

void Finish(Shape& shape) {
    shape.indices = Orient(shape.vertices, shape.indices);
}

void Merge(Shape& into, const Shape& part) {
    const auto base = static_cast<std::uint32_t>(into.vertices.size());
    into.vertices.insert(into.vertices.end(), part.vertices.begin(), part.vertices.end());
    // Indices count from the part's own first vertex, so they shift by the number of vertices
    // already there.
    for (std::uint32_t index : part.indices)
        into.indices.push_back(base + index);
}

}  // namespace

bool FacesAlong(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 normal) {
    // Front faces run clockwise seen from the front in the engine's left-handed axes, so (b - a) x (c - a) is the
    // outward normal, as the render module's recomputed normals take it.
    return glm::dot(glm::cross(b - a, c - a), normal) > 0.0f;
}

Shape Grid(glm::vec3 normal, glm::vec3 up, float w, float h, int nu, int nv) {
    const glm::vec3 forward = -normal;
    // `up` and `normal` must be perpendicular unit vectors, or `right` won't have length 1 and the
    // width comes out wrong. For Quad this is +y cross +z = +x.
    const glm::vec3 right = glm::cross(up, forward);
    Shape shape;
    for (int j = 0; j <= nv; ++j) {
        for (int i = 0; i <= nu; ++i) {
            // nu and nv must be at least 1, as they are divisors here and below.
            const float u = static_cast<float>(i) / static_cast<float>(nu);
            const float v = static_cast<float>(j) / static_cast<float>(nv);
            Vertex vertex;
            vertex.position = right * ((u - 0.5f) * w) + up * ((0.5f - v) * h);
            vertex.normal = normal;
            vertex.uv = glm::vec2(u, v);
            shape.vertices.push_back(vertex);
        }
    }
    const auto row = static_cast<std::uint32_t>(nu + 1);
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(nv); ++j) {
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(nu); ++i) {
            const std::uint32_t topLeft = j * row + i;
            const std::uint32_t topRight = topLeft + 1;
            const std::uint32_t bottomLeft = topLeft + row;
            const std::uint32_t bottomRight = bottomLeft + 1;
            // Listed this way the triangles face against `normal`, and Finish turns them. In a
            // single cell (2, 3, 1) and (2, 1, 0) become (2, 1, 3) and (2, 0, 1).
            shape.indices.insert(shape.indices.end(),
                                 {bottomLeft, bottomRight, topRight, bottomLeft, topRight, topLeft});
        }
    }
    Finish(shape);
    return shape;
}

Shape Quad(float w, float h) {
    return Grid(glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f), w, h, 1, 1);
}

Shape Plane(float w, float d, int nx, int nz) {
    return Grid(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f), w, d, nx, nz);
}

Shape Box(glm::vec3 size) {
    struct Face {
        glm::vec3 normal;
        glm::vec3 up;
        float w, h, depth;
    };
    const glm::vec3 half = size * 0.5f;
    // Width runs along the face's `right`, which is the z axis for the x faces. A size of (2, 4,
    // 6) makes the +x face 6 wide and 4 high, pushed out by 1.
    const Face faces[] = {
        {{0, 0, -1}, {0, 1, 0}, size.x, size.y, half.z}, {{0, 0, 1}, {0, 1, 0}, size.x, size.y, half.z},
        {{1, 0, 0}, {0, 1, 0}, size.z, size.y, half.x},  {{-1, 0, 0}, {0, 1, 0}, size.z, size.y, half.x},
        {{0, 1, 0}, {0, 0, 1}, size.x, size.z, half.y},  {{0, -1, 0}, {0, 0, -1}, size.x, size.z, half.y},
    };
    Shape box;
    for (const Face& face : faces) {
        Shape side = Grid(face.normal, face.up, face.w, face.h, 1, 1);
        for (Vertex& v : side.vertices)
            v.position += face.normal * face.depth;
        // Each face brings its own four vertices, 24 in all, so normals stay flat and edges sharp.
        // Grid has already wound the triangles, and moving a face doesn't change that.
        Merge(box, side);
    }
    return box;
}

Shape Cylinder(float radius, float height, int segments) {
    const float top = height * 0.5f;
    Shape shape;
    // Side and caps are separate calls, so the rim vertices are doubled and each copy keeps its
    // own normal; sharing them would round off the edge.
    Lathe(shape, {{radius, top, {1, 0}, 0.0f}, {radius, -top, {1, 0}, 1.0f}}, segments);
    Lathe(shape, {{0.0f, top, {0, 1}, 0.0f}, {radius, top, {0, 1}, 0.0f}}, segments, radius);
    Lathe(shape, {{radius, -top, {0, -1}, 0.0f}, {0.0f, -top, {0, -1}, 0.0f}}, segments, radius);
    Finish(shape);
    return shape;
}

Shape Sphere(float radius, int segments, int rings) {
    std::vector<Row> rows;
    for (int k = 0; k <= rings; ++k) {
        const float phi = kPi * static_cast<float>(k) / static_cast<float>(rings);
        // sin of the float nearest to pi isn't quite zero. Without the exact 0 the bottom pole
        // would be a tiny ring, whose slivers the size-independent test in Degenerate could keep.
        const float s = k == rings ? 0.0f : std::sin(phi);
        rows.push_back({radius * s, radius * std::cos(phi), {s, std::cos(phi)}, static_cast<float>(k) / rings});
    }
    Shape shape;
    Lathe(shape, rows, segments);
    Finish(shape);
    return shape;
}

Shape Capsule(float radius, float height, int segments, int rings) {
    // Two half spheres `rings` rows each, joined by a straight side; v follows the length of the outline.
    const float straight = height - 2.0f * radius;
    const float total = kPi * radius + straight;
    std::vector<Row> rows;
    for (int half = 0; half < 2; ++half) {
        // Both halves include the equator row, at +straight / 2 and at -straight / 2, and the
        // strip between these two rows is the side. With no straight part they coincide and Orient
        // drops the strip.
        const float centre = half == 0 ? straight * 0.5f : -straight * 0.5f;
        for (int k = 0; k <= rings; ++k) {
            const float t = static_cast<float>(half * rings + k) / static_cast<float>(2 * rings);
            const float phi = kPi * t;
            const float s = half == 1 && k == rings ? 0.0f : std::sin(phi);
            // For radius 0.5 and height 2 the outline is 1.571 + 1 = 2.571 long. The upper equator
            // lies at 0.785, v = 0.31, and the lower at 1.785, v = 0.69.
            const float arc = phi * radius + (half == 1 ? straight : 0.0f);
            rows.push_back({radius * s, centre + radius * std::cos(phi), {s, std::cos(phi)}, arc / total});
        }
    }
    Shape shape;
    Lathe(shape, rows, segments);
    Finish(shape);
    return shape;
}

glm::mat4 PartMatrix(glm::vec3 position, glm::vec3 eulerDegrees, glm::vec3 scale) {
    const glm::vec3 r = glm::radians(eulerDegrees);
    const glm::quat q = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                        glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first: scale along the part's own axes, then rotation, then
    // translation, so the position is neither scaled nor turned.
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.0f), scale);
}

void Append(ModelMesh& mesh, const Shape& shape, const glm::mat4& matrix, int slot, glm::vec4 color) {
    // The matrix must be invertible, which AddPart ensures by refusing scales near zero.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(matrix)));
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    std::vector<Vertex> placed;
    placed.reserve(shape.vertices.size());
    for (const Vertex& v : shape.vertices) {
        Vertex p = v;
        p.position = glm::vec3(matrix * glm::vec4(v.position, 1.0f));
        p.normal = glm::normalize(normalMatrix * v.normal);
        p.color = color;
        placed.push_back(p);
    }
    // A mirroring matrix reverses the winding but not the normals' side, so the shape's earlier
    // order can't be kept. Orient has to see the moved vertices, not the original ones.
    std::vector<std::uint32_t> indices = Orient(placed, shape.indices);
    mesh.vertices.insert(mesh.vertices.end(), placed.begin(), placed.end());
    // `slot` must not be negative. Lower slots that have drawn nothing yet get empty lists.
    if (mesh.submeshes.size() <= static_cast<std::size_t>(slot))
        mesh.submeshes.resize(static_cast<std::size_t>(slot) + 1);
    // All submeshes index the one vertex list. After a box of 24 vertices, index 0 of the next
    // shape becomes 24.
    for (std::uint32_t index : indices)
        mesh.submeshes[static_cast<std::size_t>(slot)].push_back(base + index);
}

}  // namespace fen::meshgen
