#include "platform/render/Mesh.h"

#include <tiny_gltf.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/render/AssetFile.h"
#include "platform/resources/BoundedRead.h"
#include "platform/resources/Resources.h"

namespace fen {
namespace {

std::atomic<std::uint64_t> g_nextMeshId{1};

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Meshes never need the images or files a glTF may name; refusing them keeps loading to the bytes given.
bool NoImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}
bool NoFileExists(const std::string&, void*) {
    return false;
}
std::string NoExpand(const std::string& path, void*) {
    return path;
}
bool NoRead(std::vector<unsigned char>*, std::string* error, const std::string&, void*) {
    if (error != nullptr) {
        *error += "external files are not read";
    }
    return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// The bytes of an accessor as count elements of elementSize, checked against its view and buffer.
const unsigned char* AccessorBytes(const tinygltf::Model& model, int index, int wantType,
                                   std::initializer_list<int> wantComponents, std::size_t& count, int& component,
                                   std::size_t& stride, std::string& error, const char* what) {
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
        error = std::string(what) + " accessor is missing";
        return nullptr;
    }
    const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(index)];
    if (accessor.sparse.isSparse) {
        error = std::string(what) + " accessor is sparse";
        return nullptr;
    }
    bool componentOk = false;
    for (int c : wantComponents) {
        componentOk = componentOk || accessor.componentType == c;
    }
    if (accessor.type != wantType || !componentOk) {
        error = std::string(what) + " accessor has the wrong type";
        return nullptr;
    }
    if (accessor.bufferView < 0 || static_cast<std::size_t>(accessor.bufferView) >= model.bufferViews.size()) {
        error = std::string(what) + " accessor has no buffer view";
        return nullptr;
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) {
        error = std::string(what) + " buffer view has no buffer";
        return nullptr;
    }
    const std::vector<unsigned char>& buffer = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor.componentType));
    const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor.type));
    if (componentSize <= 0 || components <= 0) {
        error = std::string(what) + " accessor has the wrong type";
        return nullptr;
    }
    const std::size_t elementSize = static_cast<std::size_t>(componentSize) * static_cast<std::size_t>(components);
    stride = view.byteStride == 0 ? elementSize : view.byteStride;
    count = accessor.count;
    if (stride < elementSize || count > Mesh::kMaxVertices * 3 * 10) {
        error = std::string(what) + " accessor is out of range";
        return nullptr;
    }
    // Every sum below stays far from overflow: each term is checked against the buffer's size first.
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset ||
        accessor.byteOffset > view.byteLength) {
        error = std::string(what) + " buffer view is out of range";
        return nullptr;
    }
    const std::size_t available = view.byteLength - accessor.byteOffset;
    if (count > 0 && (stride > available / count + 1 || (count - 1) * stride + elementSize > available)) {
        error = std::string(what) + " accessor is out of range";
        return nullptr;
    }
    component = accessor.componentType;
    return buffer.data() + view.byteOffset + accessor.byteOffset;
}

template <class V>
bool ReadFloats(const tinygltf::Model& model, int index, int type, std::vector<V>& out, std::string& error,
                const char* what, std::size_t expected) {
    std::size_t count = 0;
    std::size_t stride = 0;
    int component = 0;
    const unsigned char* bytes =
        AccessorBytes(model, index, type, {TINYGLTF_COMPONENT_TYPE_FLOAT}, count, component, stride, error, what);
    if (bytes == nullptr) {
        return false;
    }
    if (expected != std::numeric_limits<std::size_t>::max() && count != expected) {
        error = std::string(what) + " count differs from the positions'";
        return false;
    }
    const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(type));
    for (std::size_t i = 0; i < count; ++i) {
        V value(1.0f);
        for (int c = 0; c < components && c < V::length(); ++c) {
            float f = 0.0f;
            std::memcpy(&f, bytes + i * stride + static_cast<std::size_t>(c) * sizeof(float), sizeof(float));
            value[c] = f;
        }
        out.push_back(value);
    }
    return true;
}

bool ReadIndices(const tinygltf::Model& model, int index, std::uint32_t base, std::vector<std::uint32_t>& out,
                 std::string& error) {
    std::size_t count = 0;
    std::size_t stride = 0;
    int component = 0;
    const unsigned char* bytes =
        AccessorBytes(model, index, TINYGLTF_TYPE_SCALAR,
                      {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                       TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                      count, component, stride, error, "index");
    if (bytes == nullptr) {
        return false;
    }
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* at = bytes + i * stride;
        std::uint32_t value = 0;
        if (component == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
            value = *at;
        } else if (component == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
            std::uint16_t v16 = 0;
            std::memcpy(&v16, at, sizeof(v16));
            value = v16;
        } else {
            std::memcpy(&value, at, sizeof(value));
        }
        if (value > std::numeric_limits<std::uint32_t>::max() - base) {
            error = "an index is beyond the vertex count";
            return false;
        }
        out.push_back(base + value);
    }
    return true;
}

}  // namespace

Bounds ComputeBounds(std::span<const glm::vec3> positions) {
    if (positions.empty()) {
        return {};
    }
    glm::vec3 low = positions[0];
    glm::vec3 high = positions[0];
    for (const glm::vec3& p : positions) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    return {(low + high) * 0.5f, (high - low) * 0.5f};
}

Mesh::Mesh() : m_data(std::make_shared<const MeshData>()), m_id(g_nextMeshId++) {}

Mesh::Mesh(MeshData data, std::string name) : m_name(std::move(name)), m_id(g_nextMeshId++) {
    m_bounds = ComputeBounds(data.positions);
    m_data = std::make_shared<const MeshData>(std::move(data));
}

std::span<const std::uint32_t> Mesh::Triangles(std::size_t submesh) const {
    if (submesh >= m_data->submeshes.size()) {
        return {};
    }
    return m_data->submeshes[submesh].indices;
}

void Mesh::Replace(MeshData data) {
    m_bounds = ComputeBounds(data.positions);
    m_data = std::make_shared<const MeshData>(std::move(data));
    ++m_version;
}

bool Mesh::SetVertices(std::vector<glm::vec3> positions) {
    if (positions.size() > kMaxVertices) {
        Log::Platform(LogLevel::Error, "Mesh " + m_name + ": more than a million vertices refused");
        return false;
    }
    for (const glm::vec3& p : positions) {
        if (!Finite(p)) {
            Log::Platform(LogLevel::Error, "Mesh " + m_name + ": a vertex position is not finite");
            return false;
        }
    }
    MeshData data = *m_data;
    const bool sameCount = positions.size() == data.positions.size();
    bool hasIndices = false;
    for (const SubMeshData& sub : data.submeshes) {
        hasIndices = hasIndices || !sub.indices.empty();
    }
    if (!sameCount && hasIndices) {
        Log::Platform(LogLevel::Error, "Mesh " + m_name + ": the vertex count cannot change while triangles use it");
        return false;
    }
    data.positions = std::move(positions);
    if (!sameCount) {
        data.normals.clear();
        data.uvs.clear();
        data.colors.clear();
    }
    Replace(std::move(data));
    return true;
}

namespace {
template <class V>
bool SetArray(const std::string& name, const char* what, std::size_t vertices, std::vector<V>& target,
              std::vector<V> values) {
    if (!values.empty() && values.size() != vertices) {
        Log::Platform(LogLevel::Error, "Mesh " + name + ": " + what + " count differs from the vertex count");
        return false;
    }
    target = std::move(values);
    return true;
}
}  // namespace

bool Mesh::SetNormals(std::vector<glm::vec3> normals) {
    MeshData data = *m_data;
    if (!SetArray(m_name, "normal", data.positions.size(), data.normals, std::move(normals))) {
        return false;
    }
    Replace(std::move(data));
    return true;
}

bool Mesh::SetUvs(std::vector<glm::vec2> uvs) {
    MeshData data = *m_data;
    if (!SetArray(m_name, "uv", data.positions.size(), data.uvs, std::move(uvs))) {
        return false;
    }
    Replace(std::move(data));
    return true;
}

bool Mesh::SetColors(std::vector<glm::vec4> colors) {
    MeshData data = *m_data;
    if (!SetArray(m_name, "colour", data.positions.size(), data.colors, std::move(colors))) {
        return false;
    }
    Replace(std::move(data));
    return true;
}

bool Mesh::SetTriangles(std::vector<std::uint32_t> indices, std::size_t submesh) {
    if (indices.size() % 3 != 0) {
        Log::Platform(LogLevel::Error, "Mesh " + m_name + ": a triangle list needs a multiple of 3 indices");
        return false;
    }
    if (submesh > 255) {
        Log::Platform(LogLevel::Error, "Mesh " + m_name + ": too many submeshes");
        return false;
    }
    for (std::uint32_t index : indices) {
        if (index >= m_data->positions.size()) {
            Log::Platform(LogLevel::Error, "Mesh " + m_name + ": an index is beyond the vertex count");
            return false;
        }
    }
    MeshData data = *m_data;
    if (data.submeshes.size() <= submesh) {
        data.submeshes.resize(submesh + 1);
    }
    data.submeshes[submesh].indices = std::move(indices);
    Replace(std::move(data));
    return true;
}

void Mesh::RecalculateNormals() {
    MeshData data = *m_data;
    std::vector<glm::vec3> sums(data.positions.size(), glm::vec3(0.0f));
    for (const SubMeshData& sub : data.submeshes) {
        for (std::size_t i = 0; i + 2 < sub.indices.size(); i += 3) {
            const std::uint32_t a = sub.indices[i];
            const std::uint32_t b = sub.indices[i + 1];
            const std::uint32_t c = sub.indices[i + 2];
            // Front faces wind clockwise seen from the front (left-handed), so (b - a) x (c - a) points out; its
            // length is twice the area, which weights larger faces more.
            const glm::vec3 face =
                glm::cross(data.positions[b] - data.positions[a], data.positions[c] - data.positions[a]);
            sums[a] += face;
            sums[b] += face;
            sums[c] += face;
        }
    }
    for (glm::vec3& n : sums) {
        const float length = glm::length(n);
        n = (length > 1e-12f && std::isfinite(length)) ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    data.normals = std::move(sums);
    Replace(std::move(data));
}

std::string Mesh::Check(const MeshData& data) {
    const std::size_t n = data.positions.size();
    if (n > kMaxVertices) {
        return "more than a million vertices";
    }
    if ((!data.normals.empty() && data.normals.size() != n) || (!data.uvs.empty() && data.uvs.size() != n) ||
        (!data.colors.empty() && data.colors.size() != n)) {
        return "vertex arrays of different lengths";
    }
    for (const glm::vec3& p : data.positions) {
        if (!Finite(p)) {
            return "a position is not a finite number";
        }
    }
    for (const SubMeshData& sub : data.submeshes) {
        if (sub.indices.size() % 3 != 0) {
            return "a triangle list is not a multiple of 3 indices";
        }
        for (std::uint32_t index : sub.indices) {
            if (index >= n) {
                return "an index is beyond the vertex count";
            }
        }
    }
    return {};
}

std::optional<MeshData> ReadGlb(std::string_view bytes, std::string& error) {
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
        error = "file too large";
        return std::nullopt;
    }
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(NoImage, nullptr);
    loader.SetFsCallbacks({NoFileExists, NoExpand, NoRead, NoWrite, nullptr});
    tinygltf::Model model;
    std::string warning;
    std::string refusal;
    bool loaded = false;
    try {
        loaded = loader.LoadBinaryFromMemory(&model, &refusal, &warning,
                                             reinterpret_cast<const unsigned char*>(bytes.data()),
                                             static_cast<unsigned int>(bytes.size()));
    } catch (const std::exception& thrown) {
        // Some damaged files make the library throw (a range check) instead of refusing them.
        refusal = thrown.what();
    }
    if (!loaded) {
        error = "not a binary glTF file (" + (refusal.empty() ? std::string("refused") : refusal) + ")";
        return std::nullopt;
    }
    if (model.meshes.empty()) {
        error = "holds no mesh";
        return std::nullopt;
    }
    MeshData data;
    bool first = true;
    bool hasNormals = false;
    bool hasUvs = false;
    bool hasColors = false;
    for (const tinygltf::Primitive& primitive : model.meshes[0].primitives) {
        if (primitive.mode != -1 && primitive.mode != TINYGLTF_MODE_TRIANGLES) {
            error = "a primitive is not a triangle list";
            return std::nullopt;
        }
        auto attribute = [&](const char* name) {
            auto it = primitive.attributes.find(name);
            return it == primitive.attributes.end() ? -1 : it->second;
        };
        const int position = attribute("POSITION");
        if (position < 0) {
            error = "a primitive has no positions";
            return std::nullopt;
        }
        const int normal = attribute("NORMAL");
        const int uv = attribute("TEXCOORD_0");
        const int color = attribute("COLOR_0");
        if (first) {
            hasNormals = normal >= 0;
            hasUvs = uv >= 0;
            hasColors = color >= 0;
            first = false;
        } else if (hasNormals != (normal >= 0) || hasUvs != (uv >= 0) || hasColors != (color >= 0)) {
            error = "primitives differ in their vertex attributes";
            return std::nullopt;
        }
        const std::size_t base = data.positions.size();
        if (!ReadFloats(model, position, TINYGLTF_TYPE_VEC3, data.positions, error, "position",
                        std::numeric_limits<std::size_t>::max())) {
            return std::nullopt;
        }
        if (data.positions.size() > Mesh::kMaxVertices) {
            error = "more than a million vertices";
            return std::nullopt;
        }
        const std::size_t added = data.positions.size() - base;
        if (hasNormals && !ReadFloats(model, normal, TINYGLTF_TYPE_VEC3, data.normals, error, "normal", added)) {
            return std::nullopt;
        }
        if (hasUvs && !ReadFloats(model, uv, TINYGLTF_TYPE_VEC2, data.uvs, error, "uv", added)) {
            return std::nullopt;
        }
        // glTF puts uv (0, 0) at the image's top left; ours is the bottom left, as textures load bottom row first.
        for (std::size_t i = data.uvs.size() - (hasUvs ? added : 0); i < data.uvs.size(); ++i) {
            data.uvs[i].y = 1.0f - data.uvs[i].y;
        }
        if (hasColors) {
            const bool rgb = color < static_cast<int>(model.accessors.size()) &&
                             model.accessors[static_cast<std::size_t>(color)].type == TINYGLTF_TYPE_VEC3;
            if (!ReadFloats(model, color, rgb ? TINYGLTF_TYPE_VEC3 : TINYGLTF_TYPE_VEC4, data.colors, error, "colour",
                            added)) {
                return std::nullopt;
            }
        }
        SubMeshData sub;
        if (primitive.indices >= 0) {
            if (!ReadIndices(model, primitive.indices, static_cast<std::uint32_t>(base), sub.indices, error)) {
                return std::nullopt;
            }
        } else {
            for (std::size_t i = 0; i < added; ++i) {
                sub.indices.push_back(static_cast<std::uint32_t>(base + i));
            }
        }
        data.submeshes.push_back(std::move(sub));
    }
    if (data.submeshes.empty()) {
        error = "the mesh has no primitive";
        return std::nullopt;
    }
    if (std::string problem = Mesh::Check(data); !problem.empty()) {
        error = problem;
        return std::nullopt;
    }
    return data;
}

void MeshAsset::RegisterKind(Resources& resources) {
    // Reading the file and its geometry may run on a worker thread; the mesh is made, and the log written, at the load.
    resources.RegisterKind<MeshAsset>(
        "Mesh", {".glb"}, [](const std::filesystem::path& file, AssetNames&) -> Resources::Loader {
            std::string error;
            std::optional<std::string> bytes = ReadFileBounded(file, kMaxRenderAssetBytes, error);
            if (!bytes) {
                return [error](const std::filesystem::path& source, const std::string&) -> std::shared_ptr<Asset> {
                    Log::Platform(LogLevel::Error, source.string() + " " + error);
                    return nullptr;
                };
            }
            std::optional<MeshData> data = ReadGlb(*bytes, error);
            return [data = std::move(data), error](const std::filesystem::path& source,
                                                   const std::string& path) mutable -> std::shared_ptr<Asset> {
                if (!data) {
                    Log::Platform(LogLevel::Error, "Mesh " + source.string() + " refused: " + error);
                    return nullptr;
                }
                return std::make_shared<MeshAsset>(path,
                                                   std::make_shared<Mesh>(std::move(*data), source.stem().string()));
            };
        });
}

std::shared_ptr<Mesh> LoadMesh(std::string_view path) {
    std::shared_ptr<const MeshAsset> asset = Resources::Load<MeshAsset>(path);
    if (!asset) {
        return nullptr;
    }
    // Holding the mesh keeps its asset loaded, so the path keeps giving the same mesh.
    return std::shared_ptr<Mesh>(asset, asset->GetMesh().get());
}

}  // namespace fen
