/*
 * Turns a ModelMesh into the bytes of a binary glTF file, turns such bytes back into a mesh, and
 * checks a mesh for faults. On the way out, vertex and index data are appended to one shared
 * buffer; a view marks a range of it, an accessor gives that range a type, and the primitives
 * refer to accessors by index. Reading follows the same chain backwards, from primitive to
 * accessor to view to buffer, and stops at the first thing that does not fit. The fault check
 * needs only the mesh, so it serves both freshly built meshes and ones read back.
 */
#include "Glb.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <sstream>

namespace fen::meshgen {

namespace {

// Appends `bytes` to the buffer as a view of its own, padded to four bytes, and returns the view's index.
int AddView(tinygltf::Model& model, const void* bytes, std::size_t size, int target) {
    // The model must already have its first buffer; WriteGlb adds it before anything else.
    std::vector<unsigned char>& data = model.buffers[0].data;
    tinygltf::BufferView view;
    view.buffer = 0;
    // Taken before the insert, so it is where the new bytes will start.
    view.byteOffset = data.size();
    view.byteLength = size;
    view.target = target;
    const auto* begin = static_cast<const unsigned char*>(bytes);
    data.insert(data.end(), begin, begin + size);
    // Three 16-bit indices take 6 bytes, and (6 + 3) / 4 * 4 grows the data to 8, while 8 bytes
    // stay 8. The next view then starts on a multiple of four, as its floats or 32-bit indices
    // need. The view's byteLength keeps the unpadded 6.
    data.resize((data.size() + 3) / 4 * 4, 0);
    model.bufferViews.push_back(view);
    return static_cast<int>(model.bufferViews.size()) - 1;
}

// Describes a whole view: the accessor's own byte offset stays at zero, because AddView gives each
// array a view to itself. `count` is in elements, not in floats or bytes, so 24 positions count as
// 24.
int AddAccessor(tinygltf::Model& model, int view, int componentType, int type, std::size_t count) {
    tinygltf::Accessor accessor;
    accessor.bufferView = view;
    accessor.componentType = componentType;
    accessor.type = type;
    accessor.count = count;
    model.accessors.push_back(accessor);
    return static_cast<int>(model.accessors.size()) - 1;
}

// Gathers one field of the vertices, picked by `get`, into a tightly packed array with its own
// view and accessor. `width` must agree with `type` and with the number of components in T: 24
// normals of width 3 become 72 floats, or 288 bytes, under an accessor with a count of 24.
template <typename T, typename Get>
int AddFloats(tinygltf::Model& model, const std::vector<Vertex>& vertices, int type, int width, Get get) {
    std::vector<float> values;
    values.reserve(vertices.size() * static_cast<std::size_t>(width));
    for (const Vertex& v : vertices) {
        const T value = get(v);
        for (int i = 0; i < width; ++i)
            values.push_back(value[i]);
    }
    const int view = AddView(model, values.data(), values.size() * sizeof(float), TINYGLTF_TARGET_ARRAY_BUFFER);
    return AddAccessor(model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, type, vertices.size());
}

// The floats of a float accessor of `width` components; false when it is not one or overruns its buffer.
bool ReadFloats(const tinygltf::Model& model, int index, int type, int width, std::vector<float>& out,
                std::string& error) {
    // A negative index also stands for an attribute the primitive does not have, as ReadGlb's
    // lookup returns -1 for those.
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
        error = "missing accessor";
        return false;
    }
    const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(index)];
    if (accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || accessor.type != type || accessor.sparse.isSparse) {
        error = "accessor " + std::to_string(index) + " is not of float components of the expected type";
        return false;
    }
    if (accessor.bufferView < 0 || static_cast<std::size_t>(accessor.bufferView) >= model.bufferViews.size()) {
        error = "accessor " + std::to_string(index) + " has no buffer view";
        return false;
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) {
        error = "buffer view without a buffer";
        return false;
    }
    const std::vector<unsigned char>& data = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    const std::size_t element = sizeof(float) * static_cast<std::size_t>(width);
    // In glTF a stride of zero means the elements are packed without gaps, so a VEC3 then advances
    // by its own 12 bytes.
    const std::size_t stride = view.byteStride == 0 ? element : view.byteStride;
    const std::size_t start = view.byteOffset + accessor.byteOffset;
    // The last element needs only its own size, not a full stride: three VEC3 at a stride of 16
    // take 2 * 16 + 12 = 44 bytes. The test for a count above zero comes first because count - 1
    // would wrap around for an empty accessor, which is accepted and gives no floats.
    if (accessor.count > 0 && (stride < element || view.byteOffset + view.byteLength > data.size() ||
                               accessor.byteOffset + (accessor.count - 1) * stride + element > view.byteLength)) {
        error = "accessor " + std::to_string(index) + " reaches past its buffer";
        return false;
    }
    out.resize(accessor.count * static_cast<std::size_t>(width));
    // Copying element by element drops the gaps of an interleaved view, and memcpy does not need
    // the source bytes to be aligned for floats.
    for (std::size_t i = 0; i < accessor.count; ++i)
        std::memcpy(&out[i * static_cast<std::size_t>(width)], &data[start + i * stride], element);
    return true;
}

// Reads either index width into 32-bit values, so callers need not know how the file stored them.
// The values are not compared with the number of vertices here; MeshFaults does that.
bool ReadIndices(const tinygltf::Model& model, int index, std::vector<std::uint32_t>& out, std::string& error) {
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
        error = "a primitive has no indices";
        return false;
    }
    const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(index)];
    // Stays zero for any other component type, which the test below refuses.
    std::size_t size = 0;
    if (accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)
        size = 2;
    if (accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
        size = 4;
    if (size == 0 || accessor.type != TINYGLTF_TYPE_SCALAR || accessor.sparse.isSparse || accessor.bufferView < 0 ||
        static_cast<std::size_t>(accessor.bufferView) >= model.bufferViews.size()) {
        error = "indices are not unsigned 16- or 32-bit scalars in a buffer view";
        return false;
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size()) {
        error = "buffer view without a buffer";
        return false;
    }
    const std::vector<unsigned char>& data = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    // Indices must be packed, since glTF keeps strides for vertex attributes. 36 indices of 16
    // bits need 72 bytes of the view after the accessor's offset.
    if (view.byteStride != 0 || view.byteOffset + view.byteLength > data.size() ||
        accessor.byteOffset + accessor.count * size > view.byteLength) {
        error = "indices reach past their buffer";
        return false;
    }
    const std::size_t start = view.byteOffset + accessor.byteOffset;
    out.resize(accessor.count);
    for (std::size_t i = 0; i < accessor.count; ++i) {
        // A 16-bit value goes through a variable of its own width, so that the assignment widens
        // it to all four bytes of the output.
        if (size == 2) {
            std::uint16_t value = 0;
            std::memcpy(&value, &data[start + i * 2], 2);
            out[i] = value;
        } else {
            std::memcpy(&out[i], &data[start + i * 4], 4);
        }
    }
    return true;
}

// False as soon as one component is NaN or infinite.
template <int N>
bool Finite(const glm::vec<N, float>& v) {
    for (int i = 0; i < N; ++i) {
        if (!std::isfinite(v[i]))
            return false;
    }
    return true;
}

// Leaves room for float rounding: a length of 1.0005 passes and 1.002 does not. A NaN length fails
// too, as the comparison is then false.
bool Unit(glm::vec3 n) {
    return std::fabs(glm::length(n) - 1.0f) < 1e-3f;
}

}  // namespace

// Lays out the vertex attributes first, once for the whole mesh, then one index view per submesh.
// `name` goes to the mesh, the node and the scene alike.
Bytes WriteGlb(const ModelMesh& mesh, const std::string& name) {
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "fen_meshgen";
    model.buffers.emplace_back();

    // Filled once and copied for each submesh, so the primitives name the same accessors and the
    // vertex data is stored a single time. ReadGlb insists on this sharing.
    tinygltf::Primitive shared;
    shared.mode = TINYGLTF_MODE_TRIANGLES;
    shared.attributes["POSITION"] =
        AddFloats<glm::vec3>(model, mesh.vertices, TINYGLTF_TYPE_VEC3, 3, [](const Vertex& v) { return v.position; });
    // glTF asks for the bounds of the positions.
    tinygltf::Accessor& position = model.accessors.back();
    // The first vertex replaces both zeros, so the origin does not widen the bounds: x values from
    // 2 to 5 give 2 and 5, not 0 and 5. Only a mesh without vertices keeps the zeros.
    glm::vec3 lo(0.0f);
    glm::vec3 hi(0.0f);
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        lo = i == 0 ? mesh.vertices[i].position : glm::min(lo, mesh.vertices[i].position);
        hi = i == 0 ? mesh.vertices[i].position : glm::max(hi, mesh.vertices[i].position);
    }
    // This has to happen before the next AddFloats: that call appends to the accessors, which may
    // move them and leave `position` dangling.
    position.minValues = {lo.x, lo.y, lo.z};
    position.maxValues = {hi.x, hi.y, hi.z};
    shared.attributes["NORMAL"] =
        AddFloats<glm::vec3>(model, mesh.vertices, TINYGLTF_TYPE_VEC3, 3, [](const Vertex& v) { return v.normal; });
    shared.attributes["TEXCOORD_0"] =
        AddFloats<glm::vec2>(model, mesh.vertices, TINYGLTF_TYPE_VEC2, 2, [](const Vertex& v) { return v.uv; });
    // The presence of COLOR_0 is the only record of hasColors in the file; ReadGlb restores the
    // flag from it.
    if (mesh.hasColors) {
        shared.attributes["COLOR_0"] =
            AddFloats<glm::vec4>(model, mesh.vertices, TINYGLTF_TYPE_VEC4, 4, [](const Vertex& v) { return v.color; });
    }

    // With 65535 vertices the highest index is 65534, which keeps 65535 free, the value glTF
    // reserves for restarting a primitive. One vertex more switches the whole mesh to 32 bits.
    const bool wide = mesh.vertices.size() > 65535;
    tinygltf::Mesh gltfMesh;
    gltfMesh.name = name;
    for (std::size_t slot = 0; slot < mesh.submeshes.size(); ++slot) {
        const std::vector<std::uint32_t>& indices = mesh.submeshes[slot];
        int view = 0;
        if (wide) {
            view = AddView(model, indices.data(), indices.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        } else {
            // Narrowing keeps a value only below 65536, which holds as long as the indices stay
            // below the vertex count.
            const std::vector<std::uint16_t> narrow(indices.begin(), indices.end());
            view = AddView(model, narrow.data(), narrow.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        }
        tinygltf::Primitive primitive = shared;
        primitive.indices = AddAccessor(
            model, view, wide ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT : TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
            TINYGLTF_TYPE_SCALAR, indices.size());
        // Primitive, submesh and material share one number, and ReadGlb refuses a file where they
        // differ.
        primitive.material = static_cast<int>(slot);
        gltfMesh.primitives.push_back(primitive);

        tinygltf::Material material;
        // A submesh without a name in the slot list still gets a material, so that its primitive's
        // material index points at something. MeshFaults reports such a mesh as unpaired.
        material.name = slot < mesh.materials.size() ? mesh.materials[slot] : "Default";
        model.materials.push_back(material);
    }
    model.meshes.push_back(gltfMesh);

    tinygltf::Node node;
    node.name = name;
    node.mesh = 0;
    model.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.name = name;
    scene.nodes = {0};
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    std::ostringstream stream;
    tinygltf::TinyGLTF writer;
    // The two flags turn pretty-printing off and the binary container on.
    if (!writer.WriteGltfSceneToStream(&model, stream, false, true))
        return {};
    const std::string bytes = stream.str();
    return Bytes(bytes.begin(), bytes.end());
}

// The first mismatch ends the reading, and the partly filled mesh is dropped with it.
std::optional<ModelMesh> ReadGlb(const Bytes& file, std::string& error) {
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    std::string warning;
    if (!loader.LoadBinaryFromMemory(&model, &error, &warning, file.data(), static_cast<unsigned int>(file.size()))) {
        // tinygltf puts its own message in `error`; this text only fills in when it left none. Its
        // warnings are not passed on.
        if (error.empty())
            error = "tinygltf refuses the file";
        return std::nullopt;
    }
    if (model.meshes.size() != 1 || model.meshes[0].primitives.empty()) {
        error = "not one mesh with primitives";
        return std::nullopt;
    }
    ModelMesh mesh;
    const tinygltf::Primitive& first = model.meshes[0].primitives[0];
    std::vector<float> positions, normals, uvs, colors;
    // Gives the accessor index of an attribute, or -1 when the primitive lacks it, which
    // ReadFloats turns into an error.
    const auto attribute = [&](const tinygltf::Primitive& p, const char* key) {
        const auto it = p.attributes.find(key);
        return it == p.attributes.end() ? -1 : it->second;
    };
    if (!ReadFloats(model, attribute(first, "POSITION"), TINYGLTF_TYPE_VEC3, 3, positions, error) ||
        !ReadFloats(model, attribute(first, "NORMAL"), TINYGLTF_TYPE_VEC3, 3, normals, error) ||
        !ReadFloats(model, attribute(first, "TEXCOORD_0"), TINYGLTF_TYPE_VEC2, 2, uvs, error))
        return std::nullopt;
    mesh.hasColors = attribute(first, "COLOR_0") >= 0;
    if (mesh.hasColors && !ReadFloats(model, attribute(first, "COLOR_0"), TINYGLTF_TYPE_VEC4, 4, colors, error))
        return std::nullopt;
    // The positions set the number of vertices and the others must match: 72 position floats make
    // 24 vertices, which need 72 normal, 48 texture and, if present, 96 colour floats. The loop
    // below indexes all the arrays by that count.
    const std::size_t count = positions.size() / 3;
    if (normals.size() != count * 3 || uvs.size() != count * 2 || (mesh.hasColors && colors.size() != count * 4)) {
        error = "attributes of different lengths";
        return std::nullopt;
    }
    mesh.vertices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        Vertex& v = mesh.vertices[i];
        v.position = glm::vec3(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2]);
        v.normal = glm::vec3(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]);
        v.uv = glm::vec2(uvs[i * 2], uvs[i * 2 + 1]);
        if (mesh.hasColors)
            v.color = glm::vec4(colors[i * 4], colors[i * 4 + 1], colors[i * 4 + 2], colors[i * 4 + 3]);
    }
    for (const tinygltf::Primitive& primitive : model.meshes[0].primitives) {
        // The attributes map names to accessor indices, so equal maps mean the same vertex data.
        // That is why reading the vertices from the first primitive alone is enough.
        if (primitive.attributes != first.attributes || primitive.mode != TINYGLTF_MODE_TRIANGLES) {
            error = "primitives that do not share one set of triangle attributes";
            return std::nullopt;
        }
        // The submeshes read so far number this primitive, so primitive 0 must use material 0,
        // primitive 1 material 1, and so on.
        if (primitive.material < 0 || static_cast<std::size_t>(primitive.material) >= model.materials.size() ||
            static_cast<std::size_t>(primitive.material) != mesh.submeshes.size()) {
            error = "primitive " + std::to_string(mesh.submeshes.size()) + " does not draw with its own material";
            return std::nullopt;
        }
        mesh.materials.push_back(model.materials[static_cast<std::size_t>(primitive.material)].name);
        mesh.submeshes.emplace_back();
        if (!ReadIndices(model, primitive.indices, mesh.submeshes.back(), error))
            return std::nullopt;
    }
    return mesh;
}

// Goes on after a fault to report the others, but names only the first bad vertex and at most one
// fault per submesh, which keeps the list short for a badly broken mesh.
std::vector<std::string> MeshFaults(const ModelMesh& mesh) {
    std::vector<std::string> faults;
    if (mesh.vertices.empty())
        faults.push_back("no vertices");
    if (mesh.submeshes.empty() || mesh.submeshes.size() != mesh.materials.size())
        faults.push_back("submeshes and material slots do not pair up");
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vertex& v = mesh.vertices[i];
        // The colour is tested even when the mesh has no colours.
        const bool finite = Finite(v.position) && Finite(v.normal) && Finite(v.uv) && Finite(v.color);
        if (!finite || !Unit(v.normal)) {
            faults.push_back("vertex " + std::to_string(i) + " is not finite or its normal is not of unit length");
            break;
        }
    }
    for (std::size_t s = 0; s < mesh.submeshes.size(); ++s) {
        const std::vector<std::uint32_t>& indices = mesh.submeshes[s];
        const std::string where = "submesh " + std::to_string(s) + ": ";
        // Skipping the submesh matters: the loop below reads three indices at a time and would run
        // past the end of, say, 35.
        if (indices.empty() || indices.size() % 3 != 0) {
            faults.push_back(where + "not a whole number of triangles");
            continue;
        }
        for (std::size_t t = 0; t < indices.size(); t += 3) {
            // Has to come before the vertices are looked up with these indices.
            if (indices[t] >= mesh.vertices.size() || indices[t + 1] >= mesh.vertices.size() ||
                indices[t + 2] >= mesh.vertices.size()) {
                faults.push_back(where + "an index past the vertices");
                break;
            }
            const Vertex& a = mesh.vertices[indices[t]];
            const Vertex& b = mesh.vertices[indices[t + 1]];
            const Vertex& c = mesh.vertices[indices[t + 2]];
            // The sum points the same way as the average of the three normals, so a smoothly
            // shaded triangle is judged by its overall facing and not by a single corner.
            if (!FacesAlong(a.position, b.position, c.position, a.normal + b.normal + c.normal)) {
                faults.push_back(where + "triangle " + std::to_string(t / 3) + " is wound against its normals");
                break;
            }
        }
    }
    return faults;
}

}  // namespace fen::meshgen
