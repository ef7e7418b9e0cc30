/*
 * Turns binary glTF bytes into checked mesh data and keeps run-time meshes as immutable, shared
 * snapshots. Loading goes from the file's bytes through a layout check, tinygltf, typed accessor
 * reads and a final check of the merged arrays, and only then to a mesh. Edits first settle
 * deferred work, then test their input, build a new MeshData and swap it in through Replace, which
 * keeps bounds, snapshot and version in step. A refused SetVertices or array setter leaves the
 * snapshot as it was. Mesh ids come from one counter shared by the whole process.
 */
#include "platform/render/Mesh.h"

#include <tiny_gltf.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/render/AssetFile.h"
#include "platform/resources/BoundedRead.h"
#include "platform/resources/Resources.h"

namespace fen {
namespace {

// Atomic because meshes may be made on different threads and must still get different ids.
// Counting starts at 1, so the first mesh does not get 0.
std::atomic<std::uint64_t> g_nextMeshId{1};

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Meshes never need the images or files a glTF may name; refusing them keeps loading to the bytes given.
bool NoImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // Returning true tells the library the image was handled, so a file that names images still
    // loads, with nothing decoded.
    return true;
}
bool NoFileExists(const std::string&, void*) {
    return false;
}
std::string NoExpand(const std::string& path, void*) {
    return path;
}
// Returning false makes the library treat the external file as unreadable. The text is appended,
// not assigned, so messages already gathered in error stay.
bool NoRead(std::vector<unsigned char>*, std::string* error, const std::string&, void*) {
    if (error != nullptr) {
        *error += "external files are not read";
    }
    return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// Needs at + 4 <= bytes.size(); the callers check this first. It starts at the highest byte and
// shifts down to the lowest, so the result doesn't depend on the machine's byte order: bytes 10 02
// 00 00 (hex) give 0x210, which is 528.
std::uint32_t ReadLittleEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// A field that must be a count of bytes or an index: absent gives the default, anything but a whole number from 0
// gives none.
std::optional<std::uint64_t> Count(const nlohmann::json& object, const char* key, std::uint64_t absent) {
    auto it = object.find(key);
    if (it == object.end()) {
        return absent;
    }
    // Both signed and unsigned JSON integers are accepted as long as they are not negative. A
    // number written with a fraction, such as 12.0, is stored as a float and is refused.
    if (!it->is_number_unsigned() && !(it->is_number_integer() && it->get<std::int64_t>() >= 0)) {
        return std::nullopt;
    }
    return it->get<std::uint64_t>();
}

// The GLB container and the buffer and view ranges its JSON gives, checked against the bytes held before the library
// reads any of them: the library leaves the BIN chunk's own 8-byte header out of its check, so a chunk running up to
// 8 bytes past the end would be read past it. Accessors are checked against their views before any of their bytes
// is read (AccessorBytes). Empty when everything lies inside; header faults begin with "not a binary glTF file".
std::string GlbLayoutProblem(std::string_view bytes) {
    constexpr std::uint64_t kHeader = 12;
    constexpr std::uint64_t kChunkHeader = 8;
    constexpr std::uint32_t kJson = 0x4E4F534A;
    constexpr std::uint32_t kBin = 0x004E4942;
    // The fixed reads below reach up to byte 20 (the 12-byte header and the first chunk's 8), so
    // this test must come before them.
    if (bytes.size() < kHeader + kChunkHeader) {
        return "not a binary glTF file (" + std::to_string(bytes.size()) + " bytes, shorter than its headers)";
    }
    if (bytes.substr(0, 4) != "glTF") {
        return "not a binary glTF file (no glTF mark)";
    }
    if (const std::uint32_t version = ReadLittleEndian32(bytes, 4); version != 2) {
        return "not a binary glTF file (version " + std::to_string(version) + ", not 2)";
    }
    // The length in the header, not the number of bytes held, bounds the chunks from here on.
    // Bytes after it are allowed and ignored. Lengths are widened to 64 bits so that sums of
    // 32-bit fields cannot wrap.
    const std::uint64_t length = ReadLittleEndian32(bytes, 8);
    if (length > bytes.size()) {
        return "not a binary glTF file (its header gives " + std::to_string(length) + " bytes, the file holds " +
               std::to_string(bytes.size()) + ")";
    }
    const std::uint64_t jsonLength = ReadLittleEndian32(bytes, 12);
    if (ReadLittleEndian32(bytes, 16) != kJson) {
        return "not a binary glTF file (its first chunk is not JSON)";
    }
    const std::uint64_t jsonEnd = kHeader + kChunkHeader + jsonLength;
    if (jsonEnd > length) {
        return "not a binary glTF file (its JSON chunk runs past the end of the file)";
    }
    std::optional<std::uint64_t> binLength;
    // A file may end right after its JSON chunk; binLength then stays empty. Otherwise the rest
    // must hold a chunk header and its data. With length 100 and 60 bytes of JSON, jsonEnd is 80
    // and 20 bytes remain, 8 of them header, so a BIN chunk of 16 is refused as running 4 past the
    // end.
    if (jsonEnd < length) {
        if (length - jsonEnd < kChunkHeader) {
            return "not a binary glTF file (its BIN chunk's header runs past the end of the file)";
        }
        if (ReadLittleEndian32(bytes, jsonEnd + 4) != kBin) {
            return "not a binary glTF file (its second chunk is not BIN)";
        }
        binLength = ReadLittleEndian32(bytes, jsonEnd);
        if (*binLength > length - jsonEnd - kChunkHeader) {
            return "not a binary glTF file (its BIN chunk of " + std::to_string(*binLength) + " bytes runs " +
                   std::to_string(*binLength - (length - jsonEnd - kChunkHeader)) + " past the end of the file)";
        }
    }
    // The last argument turns off exceptions, so malformed JSON comes back as a discarded value,
    // which the next test refuses.
    const nlohmann::json document =
        nlohmann::json::parse(bytes.substr(kHeader + kChunkHeader, jsonLength), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        return "its JSON chunk is not a JSON object";
    }
    std::vector<std::uint64_t> bufferSizes;
    // Without a buffers array, bufferSizes stays empty, and any buffer view below is then refused
    // as naming no buffer.
    if (auto buffers = document.find("buffers"); buffers != document.end() && buffers->is_array()) {
        for (const nlohmann::json& buffer : *buffers) {
            const std::string which = "buffer " + std::to_string(bufferSizes.size());
            const std::optional<std::uint64_t> size =
                buffer.is_object() ? Count(buffer, "byteLength", 0) : std::nullopt;
            if (!size) {
                return which + " has no byte length";
            }
            // The file's own buffer is the BIN chunk; others are data the library decodes to their stated length.
            if (bufferSizes.empty() && !buffer.contains("uri") && *size > binLength.value_or(0)) {
                // With no BIN chunk its length counts as 0, so a first buffer without a uri passes
                // only if it is empty too.
                return which + " of " + std::to_string(*size) + " bytes is longer than the BIN chunk's " +
                       std::to_string(binLength.value_or(0));
            }
            // Exactly one entry is added per buffer, so a position in bufferSizes is also the
            // buffer's index in the file. The view checks below and the test for the first buffer
            // both depend on this.
            bufferSizes.push_back(*size);
        }
    }
    if (auto views = document.find("bufferViews"); views != document.end() && views->is_array()) {
        std::size_t index = 0;
        for (const nlohmann::json& view : *views) {
            const std::string which = "buffer view " + std::to_string(index++);
            if (!view.is_object()) {
                return which + " is not an object";
            }
            // The largest value stands in for a missing buffer or length, so that a missing field
            // fails the range tests below without a case of its own. A missing offset is legal and
            // means 0.
            const auto buffer = Count(view, "buffer", std::numeric_limits<std::uint64_t>::max());
            const auto offset = Count(view, "byteOffset", 0);
            const auto size = Count(view, "byteLength", std::numeric_limits<std::uint64_t>::max());
            if (!buffer || *buffer >= bufferSizes.size()) {
                return which + " names no buffer";
            }
            // The offset is tested before it is subtracted, so the unsigned difference cannot
            // wrap. In a buffer of 100 bytes, a view at offset 40 may be 60 bytes long but not 61.
            if (!offset || !size || *offset > bufferSizes[*buffer] || *size > bufferSizes[*buffer] - *offset) {
                return which + " runs past its buffer";
            }
        }
    }
    return {};
}

// The library's message on one line: it ends some of its lines with a newline, which would split a log line.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    const auto end = text.find_last_not_of(' ');
    // Text holding nothing but blanks finds no last character and is erased whole.
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

// The bytes of an accessor as count elements of elementSize, checked against its view and buffer.
const unsigned char* AccessorBytes(const tinygltf::Model& model, int index, int wantType,
                                   std::initializer_list<int> wantComponents, std::size_t& count, int& component,
                                   std::size_t& stride, std::string& error, const char* what) {
    // On success this fills count, component and stride and returns a pointer into the model's own
    // buffer, valid only while the model lives unchanged. On failure it returns null with the
    // reason in error, and the three outputs must not be used. The what argument names the array
    // in messages.
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
        error = std::string(what) + " accessor is missing";
        return nullptr;
    }
    const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(index)];
    if (accessor.sparse.isSparse) {
        error = std::string(what) + " accessor is sparse";
        return nullptr;
    }
    // The component type must be one of those the caller can decode, since the caller picks its
    // way of reading each element from it.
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
    // A stride of 0 means the elements are packed without gaps, so a float VEC3 then advances 12
    // bytes. With positions and normals interleaved the stride would be 24, and the reader skips
    // the other 12.
    stride = view.byteStride == 0 ? elementSize : view.byteStride;
    count = accessor.count;
    // A stride below the element size would make elements overlap. The count limit works out at
    // 30,000,000 elements and applies to vertex arrays and indices alike; the tighter vertex limit
    // is tested in ReadGlb.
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
    // The bytes from the accessor's start to the end of its view. The test above ensures
    // byteOffset is not larger than byteLength, so this cannot wrap.
    const std::size_t available = view.byteLength - accessor.byteOffset;
    if (count > 0 && (stride > available / count + 1 || (count - 1) * stride + elementSize > available)) {
        error = std::string(what) + " accessor is out of range";
        return nullptr;
    }
    component = accessor.componentType;
    return buffer.data() + view.byteOffset + accessor.byteOffset;
}

// Appends to out instead of replacing it, so that the primitives of a mesh build up one shared
// array. The expected count is the number of vertices the primitive added; the largest size_t
// turns that test off, which is how positions, the array that sets the count, are read.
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
        // Components the accessor lacks keep the value 1. A VEC3 colour read into a vec4 therefore
        // gets alpha 1.
        V value(1.0f);
        for (int c = 0; c < components && c < V::length(); ++c) {
            float f = 0.0f;
            // Copied through memcpy because the address inside the byte buffer need not be aligned
            // for a float.
            std::memcpy(&f, bytes + i * stride + static_cast<std::size_t>(c) * sizeof(float), sizeof(float));
            value[c] = f;
        }
        out.push_back(value);
    }
    return true;
}

// Widens 8-bit, 16-bit and 32-bit indices to 32 bits and shifts them by base, the place of the
// primitive's first vertex in the shared array. For a second primitive after 4 vertices, base is 4
// and its index 2 becomes 6.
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
        // This only keeps base + value from wrapping round to a small index that would look valid.
        // Whether the result lies within the vertices is tested by Mesh::Check once all primitives
        // are read.
        if (value > std::numeric_limits<std::uint32_t>::max() - base) {
            error = "an index is beyond the vertex count";
            return false;
        }
        out.push_back(base + value);
    }
    return true;
}

}  // namespace

// Gives the centre and half size of the smallest box round the points: x values from -1 to 3 give
// centre 1 and extent 2. No positions give a box of zero size at the origin.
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

// Starts with an empty snapshot, not a null pointer, because Settled dereferences m_data without a
// test.
Mesh::Mesh() : m_data(std::make_shared<const MeshData>()), m_id(g_nextMeshId++) {}

// The data is taken as given, without calling Check, so the caller must pass arrays that satisfy
// it; ReadGlb does this for loaded files. The bounds are computed first because the next line
// moves the data away.
Mesh::Mesh(MeshData data, std::string name) : m_name(std::move(name)), m_id(g_nextMeshId++) {
    m_bounds = ComputeBounds(data.positions);
    m_data = std::make_shared<const MeshData>(std::move(data));
}

// The work is moved out and the member cleared before it runs, because the edit calls setters that
// call Settled themselves; with the work still pending they would start it again without end. A
// read through a const mesh can thus change it, so a mesh with pending work must not be read from
// two threads at once.
void Mesh::RunDeferredEdit() const {
    std::function<void(Mesh&)> edit = std::move(m_deferred);
    m_deferred = nullptr;
    // Meshes are made and held as non-const objects; the edit brings what a read sees up to date.
    edit(const_cast<Mesh&>(*this));
}

// The span points into the current snapshot. It stays valid until an edit replaces that snapshot,
// or longer if the caller also holds the pointer from Data.
std::span<const std::uint32_t> Mesh::Triangles(std::size_t submesh) const {
    Settled();
    if (submesh >= m_data->submeshes.size()) {
        return {};
    }
    return m_data->submeshes[submesh].indices;
}

// The one place where an edit takes effect. The old snapshot is not touched, so whoever holds it
// through Data keeps a consistent mesh. The version goes up on every call, even when the new
// arrays equal the old. Callers must settle deferred work first, as their copy would otherwise
// come from outdated arrays.
void Mesh::Replace(MeshData data) {
    m_bounds = ComputeBounds(data.positions);
    m_data = std::make_shared<const MeshData>(std::move(data));
    ++m_version;
}

// Reads m_data directly, so the caller must have called Settled before. It changes nothing but the
// log.
bool Mesh::TakesPositions(const std::vector<glm::vec3>& positions) const {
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
    // Submeshes with empty index lists don't lock the vertex count. To change the count of a mesh
    // in use, clear its triangles with empty lists first, then set the vertices and the new
    // triangles.
    if (positions.size() != m_data->positions.size()) {
        for (const SubMeshData& sub : m_data->submeshes) {
            if (!sub.indices.empty()) {
                Log::Platform(LogLevel::Error,
                              "Mesh " + m_name + ": the vertex count cannot change while triangles use it");
                return false;
            }
        }
    }
    return true;
}

bool Mesh::SetVertices(std::vector<glm::vec3> positions) {
    Settled();
    if (!TakesPositions(positions)) {
        return false;
    }
    // The snapshot is shared and const, so the edit works on a copy of it.
    MeshData data = *m_data;
    const bool sameCount = positions.size() == data.positions.size();
    data.positions = std::move(positions);
    // Arrays of the old length would no longer match the vertices, so they are dropped. With the
    // same count they stay as they are, including normals worked out from the old positions.
    if (!sameCount) {
        data.normals.clear();
        data.uvs.clear();
        data.colors.clear();
    }
    Replace(std::move(data));
    return true;
}

bool Mesh::Reshape(std::vector<glm::vec3> positions) {
    Settled();
    if (!TakesPositions(positions)) {
        // Even this refused path makes a new snapshot and raises the version, since the normals
        // are replaced.
        RecalculateNormals();
        return false;
    }
    // Built from the arrays that stay, without copying the positions and normals that go.
    MeshData data;
    if (positions.size() == m_data->positions.size()) {
        data.uvs = m_data->uvs;
        data.colors = m_data->colors;
    }
    // Submeshes and positions must both be in place before NormalsOf runs, as it reads the
    // triangles from one and the corners from the other.
    data.submeshes = m_data->submeshes;
    data.positions = std::move(positions);
    data.normals = NormalsOf(data);
    Replace(std::move(data));
    return true;
}

namespace {
// Shared by the three array setters. An empty array is accepted and removes that attribute. The
// target lies in the caller's working copy, so a refusal leaves the mesh's snapshot and version
// alone.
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
    Settled();
    MeshData data = *m_data;
    if (!SetArray(m_name, "normal", data.positions.size(), data.normals, std::move(normals))) {
        return false;
    }
    Replace(std::move(data));
    return true;
}

bool Mesh::SetUvs(std::vector<glm::vec2> uvs) {
    Settled();
    MeshData data = *m_data;
    if (!SetArray(m_name, "uv", data.positions.size(), data.uvs, std::move(uvs))) {
        return false;
    }
    Replace(std::move(data));
    return true;
}

bool Mesh::SetColors(std::vector<glm::vec4> colors) {
    Settled();
    MeshData data = *m_data;
    if (!SetArray(m_name, "colour", data.positions.size(), data.colors, std::move(colors))) {
        return false;
    }
    Replace(std::move(data));
    return true;
}

bool Mesh::SetTriangles(std::vector<std::uint32_t> indices, std::size_t submesh) {
    Settled();
    if (indices.size() % 3 != 0) {
        Log::Platform(LogLevel::Error, "Mesh " + m_name + ": a triangle list needs a multiple of 3 indices");
        return false;
    }
    // Submesh numbers run from 0 to 255, which also limits how far the resize below can grow the
    // list.
    if (submesh > 255) {
        Log::Platform(LogLevel::Error, "Mesh " + m_name + ": too many submeshes");
        return false;
    }
    // Every index is tested before anything is built, because NormalsOf later uses the indices
    // without a test.
    for (std::uint32_t index : indices) {
        if (index >= m_data->positions.size()) {
            Log::Platform(LogLevel::Error, "Mesh " + m_name + ": an index is beyond the vertex count");
            return false;
        }
    }
    MeshData data = *m_data;
    // Submeshes skipped over are made empty: setting submesh 3 on a mesh that has one adds 1, 2
    // and 3, and only 3 gets triangles.
    if (data.submeshes.size() <= submesh) {
        data.submeshes.resize(submesh + 1);
    }
    data.submeshes[submesh].indices = std::move(indices);
    Replace(std::move(data));
    return true;
}

void Mesh::RecalculateNormals() {
    Settled();
    MeshData data = *m_data;
    data.normals = NormalsOf(data);
    Replace(std::move(data));
}

// Adds each triangle's unscaled normal to its three corners, then scales every sum to length 1.
// The indices must already lie within the positions.
std::vector<glm::vec3> Mesh::NormalsOf(const MeshData& data) {
    std::vector<glm::vec3> sums(data.positions.size(), glm::vec3(0.0f));
    for (const SubMeshData& sub : data.submeshes) {
        for (std::size_t i = 0; i + 2 < sub.indices.size(); i += 3) {
            // With a = (0,0,0), b = (0,1,0) and c = (1,0,0) the cross product below is (0,0,-1):
            // its length 1 is twice the area of 0.5, and it points to the side from which a, b, c
            // run clockwise.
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
        // Sums that are too short or not finite have no usable direction and would divide into NaN
        // or infinity. This covers vertices in no triangle, faces that cancel out, and tiny ones:
        // two perpendicular edges of 1e-7 give only 1e-14.
        n = (length > 1e-12f && std::isfinite(length)) ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    return sums;
}

// Returns the first problem found. An empty normal, uv or colour array counts as absent and
// passes; one that is present must have an entry for every vertex.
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
    // The library takes the size as an unsigned int, so a larger one would be cut short in the
    // cast below.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
        error = "file too large";
        return std::nullopt;
    }
    // Must run before the library sees the bytes, since it covers ranges the library does not
    // check itself.
    if (std::string problem = GlbLayoutProblem(bytes); !problem.empty()) {
        error = std::move(problem);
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
        error = "refused by the glTF reader (" + (refusal.empty() ? std::string("no reason given") : OneLine(refusal)) +
                ")";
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
        // A mode of -1 means none was set, and the glTF default is a triangle list.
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
        // The first primitive decides which optional arrays the mesh has. All primitives share the
        // same arrays, so one lacking normals among others that have them would leave the normals
        // shorter than the positions.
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
        // Tested after each primitive, so reading stops early and the next base stays at a million
        // or less, well within 32 bits.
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
            // Only the entries this primitive added are turned over, as starting from 0 would flip
            // those of earlier primitives again. A v of 0.25 becomes 0.75.
            data.uvs[i].y = 1.0f - data.uvs[i].y;
        }
        if (hasColors) {
            // The accessor's own type decides between three and four components. An index past the
            // accessors falls through to VEC4, and AccessorBytes then reports it as missing.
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
            // Without indices, the vertices are used in the order they are stored: with base 4 and
            // 3 added vertices the list is 4, 5, 6. A count that is not a multiple of 3 is refused
            // by Mesh::Check below.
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
    // Catches what the reads above let through, such as positions that are not finite and indices
    // past the last vertex.
    if (std::string problem = Mesh::Check(data); !problem.empty()) {
        error = problem;
        return std::nullopt;
    }
    return data;
}

// Works in two steps: the outer function reads and parses the file, and the loader it returns
// makes the asset. Failures in the first step are not logged there but carried as text in the
// loader, which logs them and returns null.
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
            // The lambda is mutable because it moves the geometry into the mesh instead of copying
            // a possibly large set of arrays. It can therefore hand over that geometry only once.
            return [data = std::move(data), error](const std::filesystem::path& source,
                                                   const std::string& path) mutable -> std::shared_ptr<Asset> {
                if (!data) {
                    Log::Platform(LogLevel::Error, "Mesh " + source.string() + " refused: " + error);
                    return nullptr;
                }
                // The mesh is named after the file without folder or extension, so crate.glb gives
                // a mesh called "crate".
                return std::make_shared<MeshAsset>(path,
                                                   std::make_shared<Mesh>(std::move(*data), source.stem().string()));
            };
        });
}

// The returned pointer is built with shared_ptr's aliasing constructor: it points at the mesh but
// counts as an owner of the asset, which in turn owns the mesh.
std::shared_ptr<Mesh> LoadMesh(std::string_view path) {
    std::shared_ptr<const MeshAsset> asset = Resources::Load<MeshAsset>(path);
    if (!asset) {
        return nullptr;
    }
    // Holding the mesh keeps its asset loaded, so the path keeps giving the same mesh.
    return std::shared_ptr<Mesh>(asset, asset->GetMesh().get());
}

}  // namespace fen
