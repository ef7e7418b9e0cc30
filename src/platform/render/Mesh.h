#pragma once
// Mesh: vertex arrays and submeshes, editable at run time. Every change makes a new immutable snapshot and a new
// version, so a back end uploads a mesh again only after it changed and a packet never sees a half-made edit.
// MeshAsset: a .glb file (binary glTF 2.0) loaded by resource path. Its first mesh is read; each of its triangle
// primitives becomes one submesh over one shared vertex array (POSITION float VEC3 is required; NORMAL float VEC3,
// TEXCOORD_0 float VEC2 and COLOR_0 float VEC3/VEC4 are optional, and must then be on every primitive). Node
// transforms, images and external files are not read. Front faces wind clockwise seen from the front; uv v is
// turned over, since glTF counts it from the image's top and we from its bottom.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/RenderFrame.h"
#include "platform/resources/Asset.h"

namespace fen {

class Resources;

// Axis-aligned box by centre and half size.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};
    glm::vec3 Min() const { return center - extents; }
    glm::vec3 Max() const { return center + extents; }
};

class Mesh {
  public:
    static constexpr std::size_t kMaxVertices = 1'000'000;

    Mesh();
    explicit Mesh(MeshData data, std::string name = {});

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    const std::vector<glm::vec3>& Vertices() const { return Settled().positions; }
    const std::vector<glm::vec3>& Normals() const { return Settled().normals; }
    const std::vector<glm::vec2>& Uvs() const { return Settled().uvs; }
    const std::vector<glm::vec4>& Colors() const { return Settled().colors; }
    std::size_t SubMeshCount() const { return Settled().submeshes.size(); }
    // The triangle list of submesh i; empty when out of range.
    std::span<const std::uint32_t> Triangles(std::size_t submesh) const;

    // Replaces the positions. Refused (logged, false) when the count differs from the current one while indices
    // exist (they would point past the end), or when a position is not finite.
    bool SetVertices(std::vector<glm::vec3> positions);
    // Replaces the other arrays; refused (logged, false) when not empty and not as long as the positions.
    bool SetNormals(std::vector<glm::vec3> normals);
    bool SetUvs(std::vector<glm::vec2> uvs);
    bool SetColors(std::vector<glm::vec4> colors);
    // Sets one submesh's triangles (adding empty submeshes up to it); refused (logged, false) when an index is past
    // the vertices or the count is not a multiple of 3.
    bool SetTriangles(std::vector<std::uint32_t> indices, std::size_t submesh = 0);
    // Area-weighted vertex normals from the triangles; a vertex in no triangle (or only degenerate ones) gets +y.
    void RecalculateNormals();
    // SetVertices then RecalculateNormals as one change: a mesh reshaped every frame copies its arrays once. When
    // the positions are refused, the normals are still worked out again, as that pair would.
    bool Reshape(std::vector<glm::vec3> positions);
    // Work that brings the arrays up to date, run at the first read or edit after it; a later call replaces work
    // not run yet. A mesh a behaviour reshapes every frame then costs nothing in frames nobody reads it (headless,
    // nothing is drawn), and every read sees the arrays the eager edit would have made.
    void DeferEdit(std::function<void(Mesh&)> edit) { m_deferred = std::move(edit); }

    Bounds GetBounds() const {
        Settled();
        return m_bounds;
    }

    // For the packet: a stable id, a version that changes with every edit, and the current snapshot.
    std::uint64_t Id() const { return m_id; }
    std::uint64_t Version() const {
        Settled();
        return m_version;
    }
    const std::shared_ptr<const MeshData>& Data() const {
        Settled();
        return m_data;
    }

    // "" when data is a sound mesh (array lengths, index range, finite positions, vertex count), else the reason.
    static std::string Check(const MeshData& data);

  private:
    void Replace(MeshData data);
    // False (logged) when SetVertices refuses these positions.
    bool TakesPositions(const std::vector<glm::vec3>& positions) const;
    static std::vector<glm::vec3> NormalsOf(const MeshData& data);
    // The current snapshot, after any deferred edit.
    const MeshData& Settled() const {
        if (m_deferred) {
            RunDeferredEdit();
        }
        return *m_data;
    }
    void RunDeferredEdit() const;

    std::string m_name;
    std::shared_ptr<const MeshData> m_data;
    Bounds m_bounds;
    std::uint64_t m_id;
    std::uint64_t m_version = 1;
    mutable std::function<void(Mesh&)> m_deferred;
};

Bounds ComputeBounds(std::span<const glm::vec3> positions);

// Reads a binary glTF file's first mesh; none, with the reason in error, when tinygltf refuses it or it breaks the
// form above (accessor types, ranges, indices past the vertices, NaN positions, more than Mesh::kMaxVertices).
std::optional<MeshData> ReadGlb(std::string_view bytes, std::string& error);

class MeshAsset : public Asset {
  public:
    MeshAsset(std::string path, std::shared_ptr<Mesh> mesh) : Asset(std::move(path)), m_mesh(std::move(mesh)) {}

    // The one mesh of this path (meshes loaded are shared; edit a copy to change one object only).
    const std::shared_ptr<Mesh>& GetMesh() const { return m_mesh; }

    // Makes .glb files loadable as MeshAsset.
    static void RegisterKind(Resources& resources);

  private:
    std::shared_ptr<Mesh> m_mesh;
};

// The mesh at a resource path (shared by every caller while loaded); null, logged, when it cannot load.
std::shared_ptr<Mesh> LoadMesh(std::string_view path);

}  // namespace fen
