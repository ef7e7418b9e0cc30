#include "platform/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/render/RenderFrame.h"

namespace fen {
namespace {

// GPU copies no frame used for this many draws are freed (meshes replaced by edits, effects gone).
constexpr std::uint64_t kEvictAfterDraws = 300;

// The mesh program's vertex shader, shared by the lit, unlit and decal programs: decals redraw the opaque geometry
// with depth test "equal or nearer", which needs the very same positions.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
invariant gl_Position;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(aModel))) * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

const char* const kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform bool uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec4 color = uColor * texture(uTexture, vUv) * vColor;
    if (uLit) {
        float lengthN = length(vNormal);
        float lambert = lengthN > 0.0 ? max(dot(vNormal / lengthN, -uLightDirection), 0.0) : 0.0;
        color.rgb *= uAmbient + uLightColor * lambert;
    }
    fragColor = color;
}
)";

// A projector's footprint: the world point through the projector's own matrices, kept inside its frustum.
// "_MoveCirle" (when the material has it) keeps a disc of that radius in footprint half-widths.
const char* const kDecalFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform mat4 uProjector;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform float uOpacity;
uniform float uCircle;
out vec4 fragColor;
void main() {
    vec4 clip = uProjector * vec4(vWorld, 1.0);
    if (clip.w <= 0.0) {
        discard;
    }
    vec3 ndc = clip.xyz / clip.w;
    if (any(greaterThan(abs(ndc), vec3(1.0)))) {
        discard;
    }
    if (uCircle >= 0.0 && length(ndc.xy) > uCircle) {
        discard;
    }
    vec4 color = uColor * texture(uTexture, ndc.xy * 0.5 + 0.5);
    color.a *= uOpacity;
    fragColor = color;
}
)";

// Particles, lines and 2D quads: vertices made on the CPU each frame.
const char* const kDynamicVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform bool uFlat;
out vec2 vUv;
out vec4 vColor;
out vec2 vPlane;
void main() {
    vUv = aUv;
    vColor = aColor;
    vPlane = aPosition.xy;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    if (uFlat) {
        gl_Position.z = 0.0;
    }
}
)";

const char* const kDynamicFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vPlane;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform bool uClipped;
uniform vec4 uClipRect;
uniform vec2 uClipSoftness;
out vec4 fragColor;
void main() {
    vec4 color = uColor * texture(uTexture, vUv) * vColor;
    if (uClipped) {
        vec2 inside = min(vPlane - uClipRect.xy, uClipRect.zw - vPlane);
        if (inside.x < 0.0 || inside.y < 0.0) {
            discard;
        }
        float fadeX = uClipSoftness.x > 0.0 ? clamp(inside.x / uClipSoftness.x, 0.0, 1.0) : 1.0;
        float fadeY = uClipSoftness.y > 0.0 ? clamp(inside.y / uClipSoftness.y, 0.0, 1.0) : 1.0;
        color.a *= fadeX * fadeY;
    }
    fragColor = color;
}
)";

enum ProgramIndex : std::size_t { kMeshProgram, kDecalProgram, kDynamicProgram, kProgramCount };

struct MeshUniforms {
    GLint viewProjection = -1, texture = -1, color = -1, lit = -1, lightDirection = -1, lightColor = -1, ambient = -1;
};
struct DecalUniforms {
    GLint viewProjection = -1, projector = -1, texture = -1, color = -1, opacity = -1, circle = -1;
};
struct DynamicUniforms {
    GLint viewProjection = -1, flat = -1, texture = -1, color = -1, clipped = -1, clipRect = -1, clipSoftness = -1;
};

struct GpuSubMesh {
    GLsizei offset = 0;  // in indices
    GLsizei count = 0;
};

struct GpuMesh {
    std::uint64_t version = 0;
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    std::vector<GpuSubMesh> submeshes;
    std::uint64_t lastUsed = 0;
};

struct GpuTexture {
    std::uint64_t revision = 0;  // of the pixels uploaded; 0 before the first
    int width = 0;
    int height = 0;
    // The data last listed for the id: the copy goes when it does. While it has no pixels this copy is the only
    // one, so it is kept however long no frame uses it.
    std::weak_ptr<const TextureData> owner;
    bool only = false;
    GLuint name = 0;
    std::uint64_t lastUsed = 0;
};

struct DynamicVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

// Compiles one stage; 0 and the info log in error when it fails.
GLuint CompileStage(GLenum stage, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return shader;
    }
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    error = (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
    glDeleteShader(shader);
    return 0;
}

GLuint LinkProgram(const GlShaderSource& source, std::string& error) {
    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, source.vertex, error);
    if (vertex == 0) {
        return 0;
    }
    const GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, source.fragment, error);
    if (fragment == 0) {
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) {
        return program;
    }
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    log.resize(std::strlen(log.c_str()));
    error = "link: " + log;
    glDeleteProgram(program);
    return 0;
}

float FloatOr(const FrameMaterial& material, std::string_view name, float fallback) {
    for (const auto& [key, value] : material.floats) {
        if (key == name) {
            return value;
        }
    }
    return fallback;
}

void UseBlend(BlendMode blend) {
    if (blend == BlendMode::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    if (blend == BlendMode::Additive) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        // Straight alpha; the destination alpha is kept opaque so a read-back frame is what the screen shows.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    }
}

}  // namespace

struct GlRenderer::State {
    GLuint programs[kProgramCount] = {};
    MeshUniforms meshUniforms;
    DecalUniforms decalUniforms;
    DynamicUniforms dynamicUniforms;
    GLuint whiteTexture = 0;
    GLuint instances = 0;
    GLuint dynamicVao = 0;
    GLuint dynamicVertices = 0;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    std::uint64_t draws = 0;
    int drawCalls = 0;
    // Per-frame scratch kept between frames so steady frames allocate nothing.
    std::vector<glm::mat4> models;
    std::vector<DynamicVertex> vertices;

    ~State() {
        for (auto& [id, mesh] : meshes) {
            FreeMesh(mesh);
        }
        for (auto& [id, texture] : textures) {
            glDeleteTextures(1, &texture.name);
        }
        glDeleteTextures(1, &whiteTexture);
        glDeleteBuffers(1, &instances);
        glDeleteBuffers(1, &dynamicVertices);
        glDeleteVertexArrays(1, &dynamicVao);
        for (GLuint program : programs) {
            glDeleteProgram(program);
        }
    }

    static void FreeMesh(GpuMesh& mesh) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vertices);
        glDeleteBuffers(1, &mesh.indices);
        mesh = GpuMesh{};
    }

    void Upload(const FrameMesh& source, GpuMesh& mesh) {
        const MeshData& data = *source.data;
        if (mesh.vao == 0) {
            glGenVertexArrays(1, &mesh.vao);
            glGenBuffers(1, &mesh.vertices);
            glGenBuffers(1, &mesh.indices);
        }
        // Interleaved: position, normal, uv, colour; missing arrays read as +y, (0, 0) and white.
        const std::size_t count = data.positions.size();
        std::vector<float> packed;
        packed.reserve(count * 12);
        for (std::size_t i = 0; i < count; ++i) {
            const glm::vec3 p = data.positions[i];
            const glm::vec3 n = i < data.normals.size() ? data.normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
            const glm::vec2 uv = i < data.uvs.size() ? data.uvs[i] : glm::vec2(0.0f);
            const glm::vec4 c = i < data.colors.size() ? data.colors[i] : glm::vec4(1.0f);
            packed.insert(packed.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
        }
        std::vector<std::uint32_t> indices;
        mesh.submeshes.clear();
        for (const SubMeshData& submesh : data.submeshes) {
            mesh.submeshes.push_back(
                {static_cast<GLsizei>(indices.size()), static_cast<GLsizei>(submesh.indices.size())});
            indices.insert(indices.end(), submesh.indices.begin(), submesh.indices.end());
        }
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(float)), packed.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        const GLsizei stride = 12 * sizeof(float);
        const GLint sizes[4] = {3, 3, 2, 4};
        std::size_t offset = 0;
        for (GLuint location = 0; location < 4; ++location) {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, sizes[location], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offset * sizeof(float)));
            offset += static_cast<std::size_t>(sizes[location]);
        }
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        for (GLuint column = 0; column < 4; ++column) {
            glEnableVertexAttribArray(4 + column);
            glVertexAttribDivisor(4 + column, 1);
        }
        glBindVertexArray(0);
        mesh.version = source.version;
    }

    // Brings the frame's meshes and textures onto the GPU where they are new or changed.
    void Prepare(const RenderFrame& frame) {
        for (const FrameMesh& source : frame.meshes) {
            if (!source.data) {
                continue;
            }
            GpuMesh& mesh = meshes[source.id];
            if (mesh.vao == 0 || mesh.version != source.version) {
                Upload(source, mesh);
            }
            mesh.lastUsed = draws;
        }
        for (const FrameTexture& source : frame.uploads) {
            UploadTexture(source);
        }
        for (const FrameTexture& source : frame.textures) {
            UploadTexture(source);
        }
    }

    // Brings a listed texture's pixels onto the GPU where they are new or changed: only the changed rows when this
    // copy is of the revision they changed from.
    void UploadTexture(const FrameTexture& source) {
        const TextureData* data = source.data.get();
        if (source.id == 0 || data == nullptr || data->width <= 0 || data->height <= 0) {
            return;
        }
        const std::size_t rowBytes = static_cast<std::size_t>(data->width) * 4;
        const bool hasPixels = data->pixels.size() == rowBytes * static_cast<std::size_t>(data->height);
        auto found = textures.find(source.id);
        if (found == textures.end() && !hasPixels) {
            return;
        }
        GpuTexture& texture = found != textures.end() ? found->second : textures[source.id];
        texture.lastUsed = draws;
        texture.owner = source.data;
        texture.only = !hasPixels;
        if (texture.revision == source.revision || !hasPixels) {
            return;
        }
        if (texture.name == 0) {
            glGenTextures(1, &texture.name);
        }
        glBindTexture(GL_TEXTURE_2D, texture.name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const bool rowsOnly = texture.revision != 0 && texture.revision == source.since &&
                              texture.width == data->width && texture.height == data->height &&
                              source.firstChangedRow >= 0 && source.changedRows >= 0 &&
                              source.firstChangedRow + source.changedRows <= data->height;
        if (rowsOnly) {
            if (source.changedRows > 0) {
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, source.firstChangedRow, data->width, source.changedRows, GL_RGBA,
                                GL_UNSIGNED_BYTE,
                                data->pixels.data() + rowBytes * static_cast<std::size_t>(source.firstChangedRow));
            }
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, data->width, data->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         data->pixels.data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            texture.width = data->width;
            texture.height = data->height;
        }
        texture.revision = source.revision;
    }

    void Evict() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (draws - it->second.lastUsed > kEvictAfterDraws) {
                FreeMesh(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            const GpuTexture& texture = it->second;
            if (texture.owner.expired() || (!texture.only && draws - texture.lastUsed > kEvictAfterDraws)) {
                glDeleteTextures(1, &it->second.name);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    void BindTexture(std::uint64_t id) {
        glActiveTexture(GL_TEXTURE0);
        const auto it = id == 0 ? textures.end() : textures.find(id);
        glBindTexture(GL_TEXTURE_2D, it == textures.end() ? whiteTexture : it->second.name);
    }

    // Points the bound mesh's model attributes at the instance buffer from item first on.
    static void PointModels(std::size_t first) {
        for (GLuint column = 0; column < 4; ++column) {
            glVertexAttribPointer(
                4 + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                reinterpret_cast<const void*>(first * sizeof(glm::mat4) + column * sizeof(glm::vec4)));
        }
    }

    // Draws count items of one mesh and submesh whose models start at first in the instance buffer.
    void DrawMesh(const DrawItem& item, std::size_t first, std::size_t count) {
        const auto it = meshes.find(item.mesh);
        if (it == meshes.end() || item.submesh >= it->second.submeshes.size()) {
            return;
        }
        const GpuSubMesh& submesh = it->second.submeshes[item.submesh];
        if (submesh.count == 0) {
            return;
        }
        glBindVertexArray(it->second.vao);
        PointModels(first);
        glDrawElementsInstanced(GL_TRIANGLES, submesh.count, GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(static_cast<std::size_t>(submesh.offset) * 4),
                                static_cast<GLsizei>(count));
        ++drawCalls;
    }

    void UseMeshMaterial(const FrameMaterial& material) {
        glUniform4fv(meshUniforms.color, 1, glm::value_ptr(material.color));
        glUniform1i(meshUniforms.lit, material.shader == ShaderKind::Lit ? 1 : 0);
        BindTexture(material.texture);
    }

    void DrawDynamic(GLenum mode) {
        if (vertices.empty()) {
            return;
        }
        glBindVertexArray(dynamicVao);
        glBindBuffer(GL_ARRAY_BUFFER, dynamicVertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DynamicVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));
        ++drawCalls;
    }

    void AddQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 color, glm::vec2 uvMin = {0, 0},
                 glm::vec2 uvMax = {1, 1}) {
        // a bottom left, b bottom right, c top right, d top left.
        const DynamicVertex va{a, {uvMin.x, uvMin.y}, color};
        const DynamicVertex vb{b, {uvMax.x, uvMin.y}, color};
        const DynamicVertex vc{c, {uvMax.x, uvMax.y}, color};
        const DynamicVertex vd{d, {uvMin.x, uvMax.y}, color};
        vertices.insert(vertices.end(), {va, vb, vc, va, vc, vd});
    }

    void DrawPass(const RenderFrame& frame, const CameraPass& pass, glm::vec2 scale, int width, int height);
};

GlRenderer::GlRenderer(std::unique_ptr<State> state) : m_state(std::move(state)) {}

GlRenderer::~GlRenderer() = default;

std::vector<GlShaderSource> GlRenderer::BuiltInShaders() {
    return {{"mesh", kMeshVertex, kMeshFragment},
            {"decal", kMeshVertex, kDecalFragment},
            {"dynamic", kDynamicVertex, kDynamicFragment}};
}

std::unique_ptr<GlRenderer> GlRenderer::Create(const std::vector<GlShaderSource>& shaders) {
    if (shaders.size() != kProgramCount) {
        Log::Platform(LogLevel::Error, "The renderer needs its " + std::to_string(kProgramCount) + " shader programs");
        return nullptr;
    }
    auto state = std::make_unique<State>();
    for (std::size_t i = 0; i < kProgramCount; ++i) {
        std::string error;
        state->programs[i] = LinkProgram(shaders[i], error);
        if (state->programs[i] == 0) {
            Log::Platform(LogLevel::Error, "The built-in shader \"" + shaders[i].name + "\" failed: " + error);
            return nullptr;
        }
    }
    const GLuint meshProgram = state->programs[kMeshProgram];
    auto& m = state->meshUniforms;
    m.viewProjection = glGetUniformLocation(meshProgram, "uViewProjection");
    m.texture = glGetUniformLocation(meshProgram, "uTexture");
    m.color = glGetUniformLocation(meshProgram, "uColor");
    m.lit = glGetUniformLocation(meshProgram, "uLit");
    m.lightDirection = glGetUniformLocation(meshProgram, "uLightDirection");
    m.lightColor = glGetUniformLocation(meshProgram, "uLightColor");
    m.ambient = glGetUniformLocation(meshProgram, "uAmbient");
    const GLuint decalProgram = state->programs[kDecalProgram];
    auto& d = state->decalUniforms;
    d.viewProjection = glGetUniformLocation(decalProgram, "uViewProjection");
    d.projector = glGetUniformLocation(decalProgram, "uProjector");
    d.texture = glGetUniformLocation(decalProgram, "uTexture");
    d.color = glGetUniformLocation(decalProgram, "uColor");
    d.opacity = glGetUniformLocation(decalProgram, "uOpacity");
    d.circle = glGetUniformLocation(decalProgram, "uCircle");
    const GLuint dynamicProgram = state->programs[kDynamicProgram];
    auto& y = state->dynamicUniforms;
    y.viewProjection = glGetUniformLocation(dynamicProgram, "uViewProjection");
    y.flat = glGetUniformLocation(dynamicProgram, "uFlat");
    y.texture = glGetUniformLocation(dynamicProgram, "uTexture");
    y.color = glGetUniformLocation(dynamicProgram, "uColor");
    y.clipped = glGetUniformLocation(dynamicProgram, "uClipped");
    y.clipRect = glGetUniformLocation(dynamicProgram, "uClipRect");
    y.clipSoftness = glGetUniformLocation(dynamicProgram, "uClipSoftness");

    glGenTextures(1, &state->whiteTexture);
    glBindTexture(GL_TEXTURE_2D, state->whiteTexture);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenBuffers(1, &state->instances);

    glGenVertexArrays(1, &state->dynamicVao);
    glGenBuffers(1, &state->dynamicVertices);
    glBindVertexArray(state->dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, state->dynamicVertices);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex),
                          reinterpret_cast<const void*>(offsetof(DynamicVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex),
                          reinterpret_cast<const void*>(offsetof(DynamicVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex),
                          reinterpret_cast<const void*>(offsetof(DynamicVertex, color)));
    glBindVertexArray(0);
    // The packet's colours are the screen's: never let the framebuffer convert them.
    glDisable(GL_FRAMEBUFFER_SRGB);
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(state)));
}

bool GlRenderer::HoldsTexture(std::uint64_t id) const {
    const auto it = m_state->textures.find(id);
    return it != m_state->textures.end() && it->second.revision != 0;
}

int GlRenderer::DrawCalls() const {
    return m_state->drawCalls;
}

void GlRenderer::ClearOnly(int width, int height) {
    m_state->drawCalls = 0;
    if (width <= 0 || height <= 0) {
        return;
    }
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::Draw(const RenderFrame& frame, int width, int height) {
    State& s = *m_state;
    s.drawCalls = 0;
    if (width <= 0 || height <= 0) {
        return;
    }
    ++s.draws;
    // What no camera covers is black, as on a frame without any camera.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    s.Prepare(frame);
    const glm::vec2 scale(
        frame.screenWidth > 0 ? static_cast<float>(width) / static_cast<float>(frame.screenWidth) : 1.0f,
        frame.screenHeight > 0 ? static_cast<float>(height) / static_cast<float>(frame.screenHeight) : 1.0f);
    for (const CameraPass& pass : frame.cameras) {
        s.DrawPass(frame, pass, scale, width, height);
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    s.Evict();
}

void GlRenderer::State::DrawPass(const RenderFrame& frame, const CameraPass& pass, glm::vec2 scale, int width,
                                 int height) {
    const int x = static_cast<int>(std::lround(static_cast<float>(pass.viewport.x) * scale.x));
    const int y = static_cast<int>(std::lround(static_cast<float>(pass.viewport.y) * scale.y));
    const int w = std::min(static_cast<int>(std::lround(static_cast<float>(pass.viewport.z) * scale.x)), width - x);
    const int h = std::min(static_cast<int>(std::lround(static_cast<float>(pass.viewport.w) * scale.y)), height - y);
    if (w <= 0 || h <= 0) {
        return;
    }
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (pass.clear == ClearMode::Color) {
        glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, pass.clearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    const glm::mat4 viewProjection = pass.projection * pass.view;

    // Every model of the pass in one upload: opaque items first, then the transparent ones.
    models.clear();
    for (const DrawItem& item : pass.opaque) {
        models.push_back(item.model);
    }
    for (const DrawItem& item : pass.transparent) {
        models.push_back(item.model);
    }
    if (!models.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(models.size() * sizeof(glm::mat4)), models.data(),
                     GL_STREAM_DRAW);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glUseProgram(programs[kMeshProgram]);
    glUniformMatrix4fv(meshUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1i(meshUniforms.texture, 0);
    const glm::vec3 lightColor = frame.light.present ? frame.light.color * frame.light.intensity : glm::vec3(0.0f);
    const glm::vec3 lightDirection =
        glm::length(frame.light.direction) > 0.0f ? glm::normalize(frame.light.direction) : glm::vec3(0.0f, 0.0f, 1.0f);
    glUniform3fv(meshUniforms.lightDirection, 1, glm::value_ptr(lightDirection));
    glUniform3fv(meshUniforms.lightColor, 1, glm::value_ptr(lightColor));
    glUniform3fv(meshUniforms.ambient, 1, glm::value_ptr(frame.ambient));
    UseBlend(BlendMode::Opaque);
    for (const DrawGroup& group : pass.opaqueGroups) {
        if (group.count == 0 || group.first + group.count > pass.opaque.size()) {
            continue;
        }
        const DrawItem& item = pass.opaque[group.first];
        if (item.material >= frame.materials.size()) {
            continue;
        }
        UseMeshMaterial(frame.materials[item.material]);
        DrawMesh(item, group.first, group.count);
    }

    // Decals tint the opaque surfaces already drawn, on top and blended.
    if (!pass.decals.empty() && !pass.opaque.empty()) {
        glUseProgram(programs[kDecalProgram]);
        glUniformMatrix4fv(decalUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform1i(decalUniforms.texture, 0);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        for (const Decal& projector : pass.decals) {
            if (projector.material >= frame.materials.size()) {
                continue;
            }
            const FrameMaterial& material = frame.materials[projector.material];
            const glm::mat4 projectorMatrix = projector.projection * projector.view;
            glUniformMatrix4fv(decalUniforms.projector, 1, GL_FALSE, glm::value_ptr(projectorMatrix));
            glUniform4fv(decalUniforms.color, 1, glm::value_ptr(material.color));
            glUniform1f(decalUniforms.opacity, FloatOr(material, "_Opacity", 1.0f));
            glUniform1f(decalUniforms.circle, FloatOr(material, "_MoveCirle", -1.0f));
            BindTexture(material.texture);
            UseBlend(material.blend == BlendMode::Opaque ? BlendMode::Alpha : material.blend);
            for (std::size_t i = 0; i < pass.opaque.size(); ++i) {
                const DrawItem& item = pass.opaque[i];
                if (item.layer >= 0 && item.layer < 32 && (projector.ignoreLayers >> item.layer) & 1u) {
                    continue;
                }
                // Runs of the same mesh and layer rule in one call.
                std::size_t end = i + 1;
                while (end < pass.opaque.size() && pass.opaque[end].mesh == item.mesh &&
                       pass.opaque[end].submesh == item.submesh &&
                       !(pass.opaque[end].layer >= 0 && pass.opaque[end].layer < 32 &&
                         (projector.ignoreLayers >> pass.opaque[end].layer) & 1u)) {
                    ++end;
                }
                DrawMesh(item, i, end - i);
                i = end - 1;
            }
        }
        glDepthFunc(GL_LESS);
    }

    // Transparent items back to front, one call each, reading depth but not writing it.
    if (!pass.transparent.empty()) {
        glUseProgram(programs[kMeshProgram]);
        glDepthMask(GL_FALSE);
        for (std::size_t i = 0; i < pass.transparent.size(); ++i) {
            const DrawItem& item = pass.transparent[i];
            if (item.material >= frame.materials.size()) {
                continue;
            }
            const FrameMaterial& material = frame.materials[item.material];
            UseBlend(material.blend);
            UseMeshMaterial(material);
            DrawMesh(item, pass.opaque.size() + i, 1);
        }
    }

    // Lines, particles and 2D quads are two-sided and never write depth.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(programs[kDynamicProgram]);
    glUniform1i(dynamicUniforms.texture, 0);
    glUniform1i(dynamicUniforms.clipped, 0);
    glUniform1i(dynamicUniforms.flat, 0);
    glUniformMatrix4fv(dynamicUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    const glm::mat4 cameraToWorld = glm::inverse(pass.view);
    const glm::vec3 right(cameraToWorld[0]);
    const glm::vec3 up(cameraToWorld[1]);
    const glm::vec3 forward(cameraToWorld[2]);
    for (const LineStrip& line : pass.lines) {
        if (line.material >= frame.materials.size() || line.points.size() < 2) {
            continue;
        }
        const FrameMaterial& material = frame.materials[line.material];
        vertices.clear();
        const float half = line.width * 0.5f;
        const float steps = static_cast<float>(line.points.size() - 1);
        for (std::size_t i = 0; i + 1 < line.points.size(); ++i) {
            const glm::vec3 a = line.points[i];
            const glm::vec3 b = line.points[i + 1];
            // The ribbon faces the camera: its side is across the segment and the line of sight.
            const glm::vec3 sight = pass.orthographic ? forward : (a + b) * 0.5f - pass.position;
            glm::vec3 side = glm::cross(b - a, sight);
            if (glm::length(side) <= 1e-6f) {
                side = right;
            }
            side = glm::normalize(side) * half;
            const float u0 = static_cast<float>(i) / steps;
            const float u1 = static_cast<float>(i + 1) / steps;
            AddQuad(a - side, b - side, b + side, a + side, line.color, {u0, 0.0f}, {u1, 1.0f});
        }
        glUniform4fv(dynamicUniforms.color, 1, glm::value_ptr(material.color));
        BindTexture(material.texture);
        UseBlend(material.blend == BlendMode::Opaque ? BlendMode::Alpha : material.blend);
        DrawDynamic(GL_TRIANGLES);
    }
    for (const ParticleBatch& batch : pass.particles) {
        if (batch.material >= frame.materials.size() || batch.particles.empty()) {
            continue;
        }
        const FrameMaterial& material = frame.materials[batch.material];
        vertices.clear();
        for (const Billboard& particle : batch.particles) {
            const glm::vec3 r = right * (particle.size * 0.5f);
            const glm::vec3 u = up * (particle.size * 0.5f);
            const glm::vec3 p = particle.position;
            AddQuad(p - r - u, p + r - u, p + r + u, p - r + u, particle.color);
        }
        glUniform4fv(dynamicUniforms.color, 1, glm::value_ptr(material.color));
        BindTexture(material.texture);
        UseBlend(material.blend == BlendMode::Opaque ? BlendMode::Alpha : material.blend);
        DrawDynamic(GL_TRIANGLES);
    }
    if (!pass.batches2D.empty()) {
        glDisable(GL_DEPTH_TEST);
        glUniformMatrix4fv(dynamicUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(pass.projection));
        glUniform1i(dynamicUniforms.flat, 1);
        const glm::vec4 noTint(1.0f);
        glUniform4fv(dynamicUniforms.color, 1, glm::value_ptr(noTint));
        UseBlend(BlendMode::Alpha);
        for (const Batch2D& batch : pass.batches2D) {
            vertices.clear();
            for (std::size_t i = 0; i + 3 < batch.vertices.size(); i += 4) {
                const Vertex2D* q = &batch.vertices[i];
                for (int corner : {0, 1, 2, 0, 2, 3}) {
                    vertices.push_back({glm::vec3(q[corner].position, 0.0f), q[corner].uv, q[corner].color});
                }
            }
            glUniform1i(dynamicUniforms.clipped, batch.clipped ? 1 : 0);
            glUniform4fv(dynamicUniforms.clipRect, 1, glm::value_ptr(batch.clipRect));
            glUniform2fv(dynamicUniforms.clipSoftness, 1, glm::value_ptr(batch.clipSoftness));
            BindTexture(batch.texture);
            DrawDynamic(GL_TRIANGLES);
        }
    }
    glDepthMask(GL_TRUE);
    UseBlend(BlendMode::Opaque);
}

TextureData GlRenderer::ReadPixels(int width, int height) const {
    TextureData image;
    if (width <= 0 || height <= 0) {
        return image;
    }
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
        image.pixels[i] = 255;
    }
    return image;
}

}  // namespace fen
