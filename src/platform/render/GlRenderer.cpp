#include "platform/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/render/RenderFrame.h"

namespace fen {
namespace {

// GPU copies no frame used for this many draws are freed (meshes replaced by edits, effects gone).
constexpr std::uint64_t kEvictAfterDraws = 300;

// The mesh program's vertex shader, shared by the lit, unlit and decal programs: decals redraw the opaque geometry
// with depth test "equal or nearer", which needs the very same positions.
// The material's and the light's values go on to the fragments as flat inputs, the same numbers: llvmpipe fetches a
// uniform in a fragment shader lane by lane for every eight pixels (about twenty instructions a component), a flat
// input once a triangle.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
uniform vec4 uColor;
uniform bool uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vTint;
flat out vec4 vToLight;
flat out vec3 vLightColor;
flat out vec3 vAmbient;
invariant gl_Position;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(aModel))) * aNormal;
    vUv = aUv;
    vColor = aColor;
    vTint = uColor;
    vToLight = vec4(-uLightDirection, uLit ? 1.0 : 0.0);
    vLightColor = uLightColor;
    vAmbient = uAmbient;
    gl_Position = uViewProjection * world;
}
)";

// After the version line of each: the plain one (meshes without a texture) skips sampling the white texel.
const char* const kMeshFragmentBody = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
flat in vec4 vTint;
flat in vec4 vToLight;
flat in vec3 vLightColor;
flat in vec3 vAmbient;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 color = vTint * texture(uTexture, vUv) * vColor;
#else
    vec4 color = vTint * vColor;
#endif
    if (vToLight.w != 0.0) {
        float lengthN = length(vNormal);
        float lambert = lengthN > 0.0 ? max(dot(vNormal / lengthN, vToLight.xyz), 0.0) : 0.0;
        color.rgb *= vAmbient + vLightColor * lambert;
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

// Unclipped 2D quads, the most of the UI: the dynamic program's colour without its tint (always white there) and
// without its clip, so the same values reach the screen with less work a pixel.
const char* const kWidgetFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Large unclipped 2D quads whose texels are all of one colour: that colour in the vertices, nothing sampled.
const char* const kFlatFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

enum ProgramIndex : std::size_t {
    kMeshProgram,
    kDecalProgram,
    kDynamicProgram,
    kWidgetProgram,
    kPlainMeshProgram,
    kFlatProgram,
    kProgramCount
};

struct MeshUniforms {
    GLint viewProjection = -1, texture = -1, color = -1, lit = -1, lightDirection = -1, lightColor = -1, ambient = -1;
};
// Finds each uniform of the program by its name in the shader texts: -1 for one the program does not use.
void Locate(GLuint program, std::initializer_list<std::pair<GLint*, const char*>> uniforms) {
    for (const auto& [location, name] : uniforms) {
        *location = glGetUniformLocation(program, name);
    }
}
struct DecalUniforms {
    GLint viewProjection = -1, projector = -1, texture = -1, color = -1, opacity = -1, circle = -1;
};
struct DynamicUniforms {
    GLint viewProjection = -1, flat = -1, texture = -1, color = -1, clipped = -1, clipRect = -1, clipSoftness = -1;
};
struct WidgetUniforms {
    GLint viewProjection = -1, flat = -1, texture = -1;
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
    glm::vec3 low{0.0f};  // the box of the positions
    glm::vec3 high{0.0f};
    std::shared_ptr<const MeshData> changing;  // the positions of a mesh uploaded again, to tell where it shows
    std::shared_ptr<const MeshData> uploaded;  // the data on the GPU now
    std::uint64_t lastUsed = 0;
};

// True when both hold the same triangle lists.
bool SameIndices(const MeshData& a, const MeshData& b) {
    return std::equal(a.submeshes.begin(), a.submeshes.end(), b.submeshes.begin(), b.submeshes.end(),
                      [](const SubMeshData& x, const SubMeshData& y) { return x.indices == y.indices; });
}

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

// A pass of widgets alone as last drawn, and its picture once it was drawn the same twice running.
struct KeptPass {
    glm::ivec4 rect{0};  // in the drawable
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec4 clearColor{0.0f};
    std::vector<Batch2D> batches;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> textures;  // id and the revision drawn
    GLuint framebuffer = 0;
    GLuint image = 0;  // 0 until kept
    std::uint64_t lastUsed = 0;
};

bool SameBatches(const std::vector<Batch2D>& a, const std::vector<Batch2D>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Batch2D& x = a[i];
        const Batch2D& y = b[i];
        if (x.texture != y.texture || x.clipped != y.clipped || x.clipRect != y.clipRect ||
            x.clipSoftness != y.clipSoftness || x.vertices.size() != y.vertices.size() ||
            std::memcmp(x.vertices.data(), y.vertices.data(), x.vertices.size() * sizeof(Vertex2D)) != 0) {
            return false;
        }
    }
    return true;
}

// One run of a pass's opaque items as drawn: the run, its material's values, and the revisions of its texture and
// mesh on the GPU.
struct GroupInputs {
    DrawGroup group;
    bool drawn = false;  // false for a run whose material is not in the frame
    FrameMaterial material;
    std::uint64_t textureRevision = 0;
    std::uint64_t meshVersion = 0;
};

// What a pass's opaque layer (its clear, the occluders' depth, the opaque items and the projectors on them) is drawn
// from.
struct SceneInputs {
    glm::ivec4 rect{0};  // in the drawable
    glm::vec4 clearColor{0.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 lightDirection{0.0f};
    glm::vec3 lightColor{0.0f};
    glm::vec3 ambient{0.0f};
    std::vector<glm::ivec4> masks;
    std::vector<DrawItem> opaque;
    std::vector<GroupInputs> groups;
    std::vector<Decal> decals;
    std::vector<std::pair<FrameMaterial, std::uint64_t>> decalMaterials;  // and their textures' revisions
    std::uint64_t lastUsed = 0;
};

// A layer's colour and depth as drawn from its inputs: the whole opaque layer, or only its first runs (the
// projectors drawn after the rest), kept while later runs change.
struct KeptScene {
    SceneInputs in;
    bool whole = true;
    bool offscreen = false;    // kept from the offscreen framebuffer, upside down
    std::uint64_t serial = 0;  // of its capture
    // The farthest depth in each tile of kTile pixels (window rows, bottom first), for a layer kept offscreen from
    // its first runs: what lies behind it there cannot show.
    std::vector<float> tileFar;
    int tilesAcross = 0;
    float nearest = 0.0f;  // the nearest depth of such a layer
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    std::uint64_t lastUsed = 0;
};

constexpr int kTile = 8;
// Depth a fragment may lie off the value worked out on the CPU for it.
constexpr float kMargin = 4e-6f;

// A new entry while the list holds fewer than most, else the one unused longest.
template <typename Kept>
Kept& RoomIn(std::vector<Kept>& list, std::size_t most) {
    if (list.size() < most) {
        return list.emplace_back();
    }
    return *std::min_element(list.begin(), list.end(),
                             [](const Kept& a, const Kept& b) { return a.lastUsed < b.lastUsed; });
}

bool SameItem(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.submesh == b.submesh && a.material == b.material && a.layer == b.layer &&
           a.model == b.model;
}

bool SameMaterial(const FrameMaterial& a, const FrameMaterial& b) {
    return a.shader == b.shader && a.blend == b.blend && a.color == b.color && a.texture == b.texture &&
           a.floats == b.floats;
}

float FloatOr(const FrameMaterial& material, std::string_view name, float fallback) {
    for (const auto& [key, value] : material.floats) {
        if (key == name) {
            return value;
        }
    }
    return fallback;
}

// A projector's disc as its shader keeps it: the points of its footprint lie within sqrt(2) of the centre, so a
// disc wider than that discards nothing, as none (a negative one) does.
float DiscOf(const FrameMaterial& material) {
    const float circle = FloatOr(material, "_MoveCirle", -1.0f);
    return circle >= 0.0f && circle < 1.5f ? circle : -1.0f;
}

// True when two projector materials draw the same pixels: their colour, texture, blend, opacity and disc as the
// decal program takes them, or nothing at all (no alpha); the other floats do not reach it.
bool SameDecalLook(const FrameMaterial& a, const FrameMaterial& b) {
    const float opacityA = FloatOr(a, "_Opacity", 1.0f);
    const float opacityB = FloatOr(b, "_Opacity", 1.0f);
    const bool noneA = a.color.a == 0.0f || opacityA == 0.0f;
    const bool noneB = b.color.a == 0.0f || opacityB == 0.0f;
    if (noneA || noneB) {
        return noneA && noneB;
    }
    const auto blend = [](BlendMode mode) { return mode == BlendMode::Opaque ? BlendMode::Alpha : mode; };
    return blend(a.blend) == blend(b.blend) && a.color == b.color && a.texture == b.texture && opacityA == opacityB &&
           DiscOf(a) == DiscOf(b);
}

bool SameDecal(const Decal& a, const Decal& b) {
    return a.view == b.view && a.projection == b.projection && a.material == b.material &&
           a.ignoreLayers == b.ignoreLayers;
}

template <typename T, typename Same>
bool SameList(const std::vector<T>& a, const std::vector<T>& b, Same same) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

// The same rect, clear, view and light: all of the head but its masks.
bool SameView(const SceneInputs& a, const SceneInputs& b) {
    return a.rect == b.rect && a.clearColor == b.clearColor && a.viewProjection == b.viewProjection &&
           a.lightDirection == b.lightDirection && a.lightColor == b.lightColor && a.ambient == b.ambient;
}

bool SameHead(const SceneInputs& a, const SceneInputs& b) {
    return SameView(a, b) && a.masks == b.masks;
}

// The parts of the masks inside the strips, strip by strip (x0 y0 inclusive, x1 y1 exclusive).
std::vector<glm::ivec4> MasksIn(const std::vector<glm::ivec4>& masks, const std::vector<glm::ivec4>& strips) {
    std::vector<glm::ivec4> out;
    for (const glm::ivec4& s : strips) {
        for (const glm::ivec4& m : masks) {
            const glm::ivec4 r{std::max(m.x, s.x), std::max(m.y, s.y), std::min(m.z, s.x + s.z),
                               std::min(m.w, s.y + s.w)};
            if (r.z > r.x && r.w > r.y) {
                out.push_back(r);
            }
        }
    }
    return out;
}

// As SameHead, but for the masks, which need to be the same only inside the strips: a layer's pixel depends on the
// masks over it alone.
bool SameHeadIn(const SceneInputs& a, const SceneInputs& b, const std::vector<glm::ivec4>& strips) {
    return SameView(a, b) && MasksIn(a.masks, strips) == MasksIn(b.masks, strips);
}

// Run g of a and of b drawn the same (both have it).
bool SameRun(const SceneInputs& a, const SceneInputs& b, std::size_t g) {
    const GroupInputs& x = a.groups[g];
    const GroupInputs& y = b.groups[g];
    return x.group.first == y.group.first && x.group.count == y.group.count && x.drawn == y.drawn &&
           x.textureRevision == y.textureRevision && x.meshVersion == y.meshVersion &&
           SameMaterial(x.material, y.material) &&
           std::equal(a.opaque.begin() + x.group.first, a.opaque.begin() + x.group.first + x.group.count,
                      b.opaque.begin() + y.group.first, SameItem);
}

// How many of the first runs of a and b, at most limit, are drawn the same.
std::size_t SameRuns(const SceneInputs& a, const SceneInputs& b, std::size_t limit) {
    limit = std::min({limit, a.groups.size(), b.groups.size()});
    for (std::size_t g = 0; g < limit; ++g) {
        if (!SameRun(a, b, g)) {
            return g;
        }
    }
    return limit;
}

bool SameDecals(const SceneInputs& a, const SceneInputs& b) {
    return SameList(a.decals, b.decals, SameDecal) &&
           SameList(a.decalMaterials, b.decalMaterials, [](const auto& x, const auto& y) {
               return x.second == y.second && SameDecalLook(x.first, y.first);
           });
}

// Every run, item and decal drawn the same: all but the head.
bool SameBody(const SceneInputs& a, const SceneInputs& b) {
    return a.groups.size() == b.groups.size() && a.opaque.size() == b.opaque.size() &&
           SameRuns(a, b, a.groups.size()) == a.groups.size() && SameDecals(a, b);
}

bool SameWhole(const SceneInputs& a, const SceneInputs& b) {
    return SameHead(a, b) && SameBody(a, b);
}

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

// True when the box, through the matrix, lies wholly beyond one plane of the clip volume: nothing of it reaches a
// fragment a projector keeps. Clip coordinates are linear in the position, so the corners decide for the whole box.
bool BoxOutsideClip(const glm::mat4& toClip, glm::vec3 low, glm::vec3 high) {
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p((corner & 1) != 0 ? high.x : low.x, (corner & 2) != 0 ? high.y : low.y,
                          (corner & 4) != 0 ? high.z : low.z);
        const glm::vec4 c = toClip * glm::vec4(p, 1.0f);
        outside[0] += c.x < -c.w ? 1 : 0;
        outside[1] += c.x > c.w ? 1 : 0;
        outside[2] += c.y < -c.w ? 1 : 0;
        outside[3] += c.y > c.w ? 1 : 0;
        outside[4] += c.z < -c.w ? 1 : 0;
        outside[5] += c.z > c.w ? 1 : 0;
    }
    return std::any_of(std::begin(outside), std::end(outside), [](int n) { return n == 8; });
}

// The part of the viewport (x, y, width, height) that the box, through the matrix to clip space, may cover; the
// whole viewport when part of the box lies behind a perspective eye.
glm::ivec4 ScreenBox(const glm::mat4& toClip, glm::vec3 low, glm::vec3 high, glm::ivec4 viewport) {
    glm::vec2 least(0.0f);
    glm::vec2 most(0.0f);
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p((corner & 1) != 0 ? high.x : low.x, (corner & 2) != 0 ? high.y : low.y,
                          (corner & 4) != 0 ? high.z : low.z);
        const glm::vec4 clip = toClip * glm::vec4(p, 1.0f);
        if (!(clip.w > 1e-6f)) {
            return viewport;
        }
        const glm::vec2 at(clip.x / clip.w, clip.y / clip.w);
        least = corner == 0 ? at : glm::min(least, at);
        most = corner == 0 ? at : glm::max(most, at);
    }
    const auto side = [](float ndc, int from, int size) {
        return std::clamp(static_cast<float>(from) + (ndc * 0.5f + 0.5f) * static_cast<float>(size),
                          static_cast<float>(from), static_cast<float>(from + size));
    };
    const int x0 = static_cast<int>(std::floor(side(least.x, viewport.x, viewport.z)));
    const int y0 = static_cast<int>(std::floor(side(least.y, viewport.y, viewport.w)));
    const int x1 = static_cast<int>(std::ceil(side(most.x, viewport.x, viewport.z)));
    const int y1 = static_cast<int>(std::ceil(side(most.y, viewport.y, viewport.w)));
    return {x0, y0, x1 - x0, y1 - y0};
}

// A point in clip coordinates (w above 0) as window pixels of viewport (x, y, width, height).
glm::vec2 WindowPoint(const glm::vec4& clip, glm::ivec4 viewport) {
    return {static_cast<float>(viewport.x) + (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(viewport.z),
            static_cast<float>(viewport.y) + (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(viewport.w)};
}

// The window rectangle (x, y, width, height) that holds every fragment inside the projector's volume as the camera
// sees it, a pixel wider each side, within the viewport; the viewport itself when that cannot be told (part of the
// volume behind a perspective eye), empty when the volume is off the view.
glm::ivec4 FootprintRect(const glm::mat4& viewProjection, const glm::mat4& projector, glm::ivec4 viewport) {
    const glm::mat4 toWorld = glm::inverse(projector);
    glm::vec2 low(0.0f);
    glm::vec2 high(0.0f);
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec4 ndc((corner & 1) != 0 ? 1.0f : -1.0f, (corner & 2) != 0 ? 1.0f : -1.0f,
                            (corner & 4) != 0 ? 1.0f : -1.0f, 1.0f);
        const glm::vec4 world = toWorld * ndc;
        if (!(std::abs(world.w) > 1e-12f)) {
            return viewport;
        }
        const glm::vec4 clip = viewProjection * (world / world.w);
        if (!(clip.w > 1e-6f) || !std::isfinite(clip.x) || !std::isfinite(clip.y)) {
            return viewport;
        }
        const glm::vec2 at = WindowPoint(clip, viewport);
        low = corner == 0 ? at : glm::min(low, at);
        high = corner == 0 ? at : glm::max(high, at);
    }
    const int x0 = std::max(viewport.x, static_cast<int>(std::floor(low.x)) - 1);
    const int y0 = std::max(viewport.y, static_cast<int>(std::floor(low.y)) - 1);
    const int x1 = std::min(viewport.x + viewport.z, static_cast<int>(std::ceil(high.x)) + 1);
    const int y1 = std::min(viewport.y + viewport.w, static_cast<int>(std::ceil(high.y)) + 1);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// A 2D quad that writes every pixel of rect (window pixels, x0 y0 inclusive, x1 y1 exclusive) with nothing of what
// lay there before: unclipped, fully opaque where it samples and in its vertex colours. Whatever is drawn earlier
// wholly inside it never shows.
// The projector's matrix widened to the reach of its disc, and the rect it is drawn in (empty when it changes
// nothing: fragments of no alpha blend to what lies under them exactly).
struct DecalReach {
    glm::mat4 projector{1.0f};
    glm::mat4 reach{1.0f};
    glm::ivec4 footprint{0};
};
DecalReach ReachOfDecal(const Decal& projector, const FrameMaterial& material, const glm::mat4& viewProjection,
                        glm::ivec4 rect) {
    DecalReach out;
    const float opacity = FloatOr(material, "_Opacity", 1.0f);
    const float circle = FloatOr(material, "_MoveCirle", -1.0f);
    if (material.color.a == 0.0f || opacity == 0.0f) {
        return out;
    }
    out.projector = projector.projection * projector.view;
    // The shader keeps only fragments inside the projector's volume, and of that within its disc when it has one:
    // the rest of the screen and the items wholly outside that box are not drawn at all (the box a little wider
    // than the disc, against rounding).
    const float reach = circle >= 0.0f ? std::min(1.0f, circle * 1.001f + 1e-4f) : 1.0f;
    out.reach = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f / reach, 1.0f / reach, 1.0f)) * out.projector;
    out.footprint = FootprintRect(viewProjection, out.reach, rect);
    return out;
}

// A triangle's window depth, which is affine in the window position, as the nearest it can be over a tile: a lower
// bound of every fragment's depth there, or none (lowest) for a triangle too thin to tell it well.
struct DepthPlane {
    bool known = false;
    double x = 0.0, y = 0.0, z = 0.0;  // a corner, in window pixels and depth
    double dx = 0.0, dy = 0.0;         // the depth's slopes
    // The nearest over the part of tile (tx, ty) inside the box x0 y0 x1 y1, less a margin for rounding: half a pixel
    // of either slope, as a vertex may lie that far off where the driver puts it, and the depth's own margin.
    float Least(int tx, int ty, float x0, float y0, float x1, float y1) const;
};

// The depth plane of a triangle given in normalised coordinates, over a rect from the drawable's corner.
DepthPlane PlaneOf(const glm::vec3 corners[3], glm::ivec4 rect) {
    DepthPlane plane;
    double px[3];
    double py[3];
    double pz[3];
    for (int c = 0; c < 3; ++c) {
        px[c] = (static_cast<double>(corners[c].x) * 0.5 + 0.5) * rect.z;
        py[c] = (static_cast<double>(corners[c].y) * 0.5 + 0.5) * rect.w;
        pz[c] = static_cast<double>(corners[c].z) * 0.5 + 0.5;
    }
    const double ax = px[1] - px[0];
    const double ay = py[1] - py[0];
    const double bx = px[2] - px[0];
    const double by = py[2] - py[0];
    const double twiceArea = ax * by - bx * ay;
    // The longest side, measured only where its square does not rule it out: a side whose square lies well short of
    // the largest cannot be the longest whatever the rounding.
    double squares[3];
    for (int c = 0; c < 3; ++c) {
        const double ex = px[(c + 1) % 3] - px[c];
        const double ey = py[(c + 1) % 3] - py[c];
        squares[c] = ex * ex + ey * ey;
    }
    const double largest = std::max({squares[0], squares[1], squares[2]});
    double longest = 0.0;
    for (int c = 0; c < 3; ++c) {
        if (!(squares[c] < largest * (1.0 - 1e-6))) {
            longest = std::max(longest, std::hypot(px[(c + 1) % 3] - px[c], py[(c + 1) % 3] - py[c]));
        }
    }
    // A sliver's slopes hang on tiny differences: below two pixels across it, its nearest corner alone is used.
    if (!(longest > 0.0) || !(std::abs(twiceArea) / longest >= 2.0)) {
        return plane;
    }
    const double az = pz[1] - pz[0];
    const double bz = pz[2] - pz[0];
    plane.known = true;
    plane.x = px[0];
    plane.y = py[0];
    plane.z = pz[0];
    plane.dx = (az * by - bz * ay) / twiceArea;
    plane.dy = (ax * bz - bx * az) / twiceArea;
    return plane;
}

float DepthPlane::Least(int tx, int ty, float x0, float y0, float x1, float y1) const {
    if (!known) {
        return std::numeric_limits<float>::lowest();
    }
    const double left = std::max<double>(tx * kTile, x0);
    const double right = std::min<double>((tx + 1) * kTile, x1);
    const double bottom = std::max<double>(ty * kTile, y0);
    const double top = std::min<double>((ty + 1) * kTile, y1);
    const double least = z + std::min(dx * (left - x), dx * (right - x)) + std::min(dy * (bottom - y), dy * (top - y));
    return static_cast<float>(least - 0.5 * (std::abs(dx) + std::abs(dy)) - kMargin);
}

struct Occluder {
    std::size_t pass = 0;
    std::size_t batch = 0;
    std::size_t quad = 0;  // index of its first vertex
    glm::ivec4 rect{0};
};

// The texels a quad over that uv rectangle samples, its neighbours too as filtering reads them: x0, y0, x1, y1, the
// ends inclusive.
glm::ivec4 SampledTexels(const TextureData& data, glm::vec2 uvLow, glm::vec2 uvHigh) {
    const auto texel = [](float uv, int size, float side) {
        return std::clamp(static_cast<int>(std::floor(uv * static_cast<float>(size) + side)), 0, size - 1);
    };
    return {texel(uvLow.x, data.width, -1.5f), texel(uvLow.y, data.height, -1.5f), texel(uvHigh.x, data.width, 1.5f),
            texel(uvHigh.y, data.height, 1.5f)};
}

// True when every texel a quad over that uv rectangle samples is of one colour, then in rgba: filtering gives that
// colour exactly at each of its pixels.
bool OneColourUnder(const TextureData& data, glm::vec2 uvLow, glm::vec2 uvHigh, std::uint32_t& rgba) {
    if (data.height <= 0 || data.rowRuns.size() != static_cast<std::size_t>(data.height) + 1) {
        return false;
    }
    const glm::ivec4 t = SampledTexels(data, uvLow, uvHigh);
    for (int y = t.y; y <= t.w; ++y) {
        const auto first = data.runs.begin() + data.rowRuns[static_cast<std::size_t>(y)];
        const auto last = data.runs.begin() + data.rowRuns[static_cast<std::size_t>(y) + 1];
        // The run that starts last at or left of x0 must reach past x1, in the colour of the rows below.
        auto run = std::upper_bound(first, last, t.x, [](int x, const TextureData::Run& r) { return x < r.x; });
        if (run == first || (run - 1)->end <= t.z || (y > t.y && (run - 1)->rgba != rgba)) {
            return false;
        }
        rgba = (run - 1)->rgba;
    }
    return true;
}

// Rows of window pixels (y0 inclusive, y1 exclusive) of a quad where every texel filtering reads is of one colour.
struct FlatBand {
    int y0 = 0;
    int y1 = 0;
    std::uint32_t rgba = 0;
};

// True when a quad's corners (bottom left, bottom right, top right, top left) keep the given point of theirs in
// step along the axes: its bottom and top level, its sides upright.
bool OnAxes(const Vertex2D* q, glm::vec2 Vertex2D::*point) {
    return (q[0].*point).y == (q[1].*point).y && (q[2].*point).y == (q[3].*point).y &&
           (q[0].*point).x == (q[3].*point).x && (q[1].*point).x == (q[2].*point).x;
}

// The bands, at least minRows tall, of an axis-aligned quad whose texture varies only from row to row there (a
// gradient stretched over a panel): in them filtering gives the colour of the texels exactly. Pixel rows are those
// of viewport; none when the quad's uv do not run along its sides or the texture's runs are not known.
std::vector<FlatBand> FlatBandsOf(const TextureData& data, const Vertex2D* q, const glm::mat4& projection,
                                  glm::ivec4 viewport, int minRows) {
    std::vector<FlatBand> bands;
    if (data.height <= 0 || data.rowRuns.size() != static_cast<std::size_t>(data.height) + 1 ||
        !OnAxes(q, &Vertex2D::uv) || q[0].uv.y == q[3].uv.y) {
        return bands;
    }
    // The window rows of the bottom and top sides, and the texel rows (in texels) along them.
    const auto rowOf = [&](const Vertex2D& v) {
        const glm::vec4 clip = projection * glm::vec4(v.position, 0.0f, 1.0f);
        return WindowPoint(clip, viewport).y;
    };
    const float yBottom = rowOf(q[0]);
    const float yTop = rowOf(q[3]);
    if (!std::isfinite(yBottom) || !std::isfinite(yTop) || yTop <= yBottom) {
        return bands;
    }
    const float h = static_cast<float>(data.height);
    const float tBottom = q[0].uv.y * h;
    const float tTop = q[3].uv.y * h;
    // Filtering at texel position t reads rows floor(t - 0.5) and the next; half a texel more each way for rounding.
    const auto column = [&](float u, float side) {
        return std::clamp(static_cast<int>(std::floor(u * static_cast<float>(data.width) + side)), 0, data.width - 1);
    };
    const int x0 = column(std::min(q[0].uv.x, q[1].uv.x), -1.0f);
    const int x1 = column(std::max(q[0].uv.x, q[1].uv.x), 1.0f);
    const int r0 = std::clamp(static_cast<int>(std::floor(std::min(tBottom, tTop) - 1.0f)), 0, data.height - 1);
    const int r1 = std::clamp(static_cast<int>(std::floor(std::max(tBottom, tTop) + 1.0f)), 0, data.height - 1);
    // The colour of row y across x0 .. x1, false when it has more than one.
    const auto rowColour = [&](int y, std::uint32_t& rgba) {
        const auto first = data.runs.begin() + data.rowRuns[static_cast<std::size_t>(y)];
        const auto last = data.runs.begin() + data.rowRuns[static_cast<std::size_t>(y) + 1];
        auto run = std::upper_bound(first, last, x0, [](int x, const TextureData::Run& r) { return x < r.x; });
        if (run == first || (run - 1)->end <= x1) {
            return false;
        }
        rgba = (run - 1)->rgba;
        return true;
    };
    const float perRow = (tTop - tBottom) / (yTop - yBottom);
    for (int y = r0; y <= r1;) {
        std::uint32_t rgba = 0;
        if (!rowColour(y, rgba)) {
            ++y;
            continue;
        }
        int end = y + 1;
        std::uint32_t next = 0;
        while (end <= r1 && rowColour(end, next) && next == rgba) {
            ++end;
        }
        // Texel positions whose reads, with the margin, stay in rows y .. end - 1; a pixel row wholly inside them
        // (its edges, not only its centre) is flat.
        const float tLow = static_cast<float>(y) + 1.0f;
        const float tHigh = static_cast<float>(end - 1);
        if (tHigh > tLow) {
            const float a = yBottom + (tLow - tBottom) / perRow;
            const float b = yBottom + (tHigh - tBottom) / perRow;
            const int top = static_cast<int>(std::floor(std::min(std::max(a, b), yTop)));
            const int bottom = static_cast<int>(std::ceil(std::max(std::min(a, b), yBottom)));
            if (top - bottom >= minRows) {
                bands.push_back({bottom, top, rgba});
            }
        }
        y = end;
    }
    std::sort(bands.begin(), bands.end(), [](const FlatBand& a, const FlatBand& b) { return a.y0 < b.y0; });
    return bands;
}

// True when the quad's uv run along its sides and every row of the texels filtering reads under it is of one colour
// (a gradient from row to row): then each of its pixel rows is of one colour, whatever its column.
bool RowsAlike(const TextureData& data, const Vertex2D* q) {
    if (data.height <= 0 || data.rowRuns.size() != static_cast<std::size_t>(data.height) + 1 ||
        !OnAxes(q, &Vertex2D::uv)) {
        return false;
    }
    const glm::ivec4 t = SampledTexels(data, glm::min(q[0].uv, q[2].uv), glm::max(q[0].uv, q[2].uv));
    for (int y = t.y; y <= t.w; ++y) {
        const auto first = data.runs.begin() + data.rowRuns[static_cast<std::size_t>(y)];
        const auto last = data.runs.begin() + data.rowRuns[static_cast<std::size_t>(y) + 1];
        const auto run = std::upper_bound(first, last, t.x, [](int x, const TextureData::Run& r) { return x < r.x; });
        if (run == first || (run - 1)->end <= t.z) {
            return false;
        }
    }
    return true;
}

// True when every texel a quad over that uv rectangle samples (its neighbours too, as filtering reads them) is
// opaque in the map.
bool OpaqueUnder(const TextureData& data, glm::vec2 uvLow, glm::vec2 uvHigh) {
    const std::size_t words = (static_cast<std::size_t>(data.width) + 63) / 64;
    if (data.opaque.size() != words * static_cast<std::size_t>(data.height)) {
        return false;
    }
    const glm::ivec4 t = SampledTexels(data, uvLow, uvHigh);
    const int x0 = t.x;
    const int x1 = t.z;
    const int y0 = t.y;
    const int y1 = t.w;
    // A word of 64 texels at a time: the bits of x0 .. x1 that fall in it must all be set.
    for (int y = y0; y <= y1; ++y) {
        const std::uint64_t* row = data.opaque.data() + static_cast<std::size_t>(y) * words;
        for (int w = x0 / 64; w <= x1 / 64; ++w) {
            const int from = std::max(x0, w * 64) - w * 64;
            const int count = std::min(x1, w * 64 + 63) - w * 64 - from + 1;
            const std::uint64_t bits = count == 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << count) - 1) << from;
            if ((row[w] & bits) != bits) {
                return false;
            }
        }
    }
    return true;
}

// Of an axis-aligned quad whose uv run along its sides, over texels not all opaque, the largest of a few rectangles
// inside its inner pixels (x0 y0 inclusive, x1 y1 exclusive) where every texel filtering reads is opaque: each side
// moved in as little as it takes, those across x first, those across y first, or all alike (a panel's rounded
// corners leave most of it so). False when none is found a third of the way in.
bool OpaqueInside(const TextureData& data, const Vertex2D* q, const glm::mat4& projection, glm::ivec4 viewport,
                  glm::ivec4& inner) {
    if (!OnAxes(q, &Vertex2D::uv)) {
        return false;
    }
    glm::vec2 at[4];
    for (int corner = 0; corner < 4; ++corner) {
        const glm::vec4 clip = projection * glm::vec4(q[corner].position, 0.0f, 1.0f);
        at[corner] = WindowPoint(clip, viewport);
    }
    const float xa = at[0].x;
    const float xb = at[1].x;
    const float ya = at[0].y;
    const float yb = at[3].y;
    if (!(std::abs(xb - xa) >= 1.0f) || !(std::abs(yb - ya) >= 1.0f)) {
        return false;
    }
    // The uv at a pixel centre, along each side.
    const auto u = [&](float x) { return q[0].uv.x + (x - xa) / (xb - xa) * (q[1].uv.x - q[0].uv.x); };
    const auto v = [&](float y) { return q[0].uv.y + (y - ya) / (yb - ya) * (q[3].uv.y - q[0].uv.y); };
    const glm::ivec4 whole = inner;
    // Moved in by left, right, bottom and top pixels.
    const auto rectOf = [&](const int(&in)[4]) {
        return glm::ivec4(whole.x + in[0], whole.y + in[2], whole.z - in[1], whole.w - in[3]);
    };
    const auto opaque = [&](const int(&in)[4]) {
        const glm::ivec4 r = rectOf(in);
        if (r.z <= r.x || r.w <= r.y) {
            return false;
        }
        const float x0 = static_cast<float>(r.x) + 0.5f;
        const float x1 = static_cast<float>(r.z) - 0.5f;
        const float y0 = static_cast<float>(r.y) + 0.5f;
        const float y1 = static_cast<float>(r.w) - 0.5f;
        return OpaqueUnder(data, glm::vec2(std::min(u(x0), u(x1)), std::min(v(y0), v(y1))),
                           glm::vec2(std::max(u(x0), u(x1)), std::max(v(y0), v(y1))));
    };
    const int most = std::min(whole.z - whole.x, whole.w - whole.y) / 3;
    const int deepest[4] = {most, most, most, most};
    if (most <= 0 || !opaque(deepest)) {
        return false;
    }
    // The least a side (or all of them) can move in, the others as given: moving further in keeps it opaque.
    const auto least = [&](int(&in)[4], int side) {
        int low = 0;
        int high = side < 4 ? in[side] : most;
        while (low < high) {
            const int mid = (low + high) / 2;
            int tried[4] = {in[0], in[1], in[2], in[3]};
            for (int k = 0; k < 4; ++k) {
                if (side == 4 || k == side) {
                    tried[k] = mid;
                }
            }
            if (opaque(tried)) {
                high = mid;
            } else {
                low = mid + 1;
            }
        }
        for (int k = 0; k < 4; ++k) {
            if (side == 4 || k == side) {
                in[k] = low;
            }
        }
    };
    const auto area = [](const glm::ivec4& r) { return static_cast<std::int64_t>(r.z - r.x) * (r.w - r.y); };
    bool found = false;
    for (const std::initializer_list<int> order : {std::initializer_list<int>{0, 1, 2, 3}, {2, 3, 0, 1}, {4}}) {
        int in[4] = {most, most, most, most};
        for (int side : order) {
            least(in, side);
        }
        const glm::ivec4 r = rectOf(in);
        if (!found || area(r) > area(inner)) {
            inner = r;
            found = true;
        }
    }
    return found;
}

// The window pixels a 2D quad of the pass may touch (outer, a pixel wider; touched, those whose centres it may
// reach) and those it surely covers (inner: their centres well inside), x0 y0 inclusive, x1 y1 exclusive; false when
// it is no axis-aligned rectangle (touched then unset).
bool QuadPixels(const Vertex2D* q, const glm::mat4& projection, glm::ivec4 viewport, glm::ivec4& outer,
                glm::ivec4& inner, glm::ivec4* touched = nullptr) {
    glm::vec2 at[4];
    for (int corner = 0; corner < 4; ++corner) {
        const glm::vec4 clip = projection * glm::vec4(q[corner].position, 0.0f, 1.0f);
        if (!(clip.w > 0.0f)) {
            return false;
        }
        at[corner] = WindowPoint(clip, viewport);
    }
    const glm::vec2 low = glm::min(glm::min(at[0], at[1]), glm::min(at[2], at[3]));
    const glm::vec2 high = glm::max(glm::max(at[0], at[1]), glm::max(at[2], at[3]));
    if (!std::isfinite(low.x) || !std::isfinite(low.y) || !std::isfinite(high.x) || !std::isfinite(high.y)) {
        return false;
    }
    outer = {static_cast<int>(std::floor(low.x)) - 1, static_cast<int>(std::floor(low.y)) - 1,
             static_cast<int>(std::ceil(high.x)) + 1, static_cast<int>(std::ceil(high.y)) + 1};
    // Corners along the sides: bottom left, bottom right, top right, top left.
    constexpr float kSlack = 1e-3f;
    const bool aligned = std::abs(at[0].y - at[1].y) < kSlack && std::abs(at[2].y - at[3].y) < kSlack &&
                         std::abs(at[0].x - at[3].x) < kSlack && std::abs(at[1].x - at[2].x) < kSlack;
    if (!aligned) {
        return false;
    }
    // A pixel whose centre lies more than a tenth of a pixel outside a side is not, whatever the rounding.
    if (touched != nullptr) {
        *touched = {static_cast<int>(std::ceil(low.x - 0.5f - 0.1f)), static_cast<int>(std::ceil(low.y - 0.5f - 0.1f)),
                    static_cast<int>(std::floor(high.x - 0.5f + 0.1f)) + 1,
                    static_cast<int>(std::floor(high.y - 0.5f + 0.1f)) + 1};
    }
    // A pixel whose centre is a tenth of a pixel inside each side is covered whatever the rounding.
    inner = {static_cast<int>(std::ceil(low.x - 0.5f + 0.1f)), static_cast<int>(std::ceil(low.y - 0.5f + 0.1f)),
             static_cast<int>(std::floor(high.x - 0.5f - 0.1f)) + 1,
             static_cast<int>(std::floor(high.y - 0.5f - 0.1f)) + 1};
    inner = {std::max(inner.x, viewport.x), std::max(inner.y, viewport.y), std::min(inner.z, viewport.x + viewport.z),
             std::min(inner.w, viewport.y + viewport.w)};
    return true;
}

// The box (x, y, width, height) of the pixels of rect a 2D quad of the pass may touch, a pixel wider each side; the
// whole rect when that cannot be told.
glm::ivec4 QuadReach(const Vertex2D* q, const glm::mat4& projection, glm::ivec4 rect) {
    glm::vec2 low(0.0f);
    glm::vec2 high(0.0f);
    for (int corner = 0; corner < 4; ++corner) {
        const glm::vec4 clip = projection * glm::vec4(q[corner].position, 0.0f, 1.0f);
        if (!(clip.w > 0.0f)) {
            return rect;
        }
        const glm::vec2 at = WindowPoint(clip, rect);
        if (!std::isfinite(at.x) || !std::isfinite(at.y)) {
            return rect;
        }
        low = corner == 0 ? at : glm::min(low, at);
        high = corner == 0 ? at : glm::max(high, at);
    }
    const float x0 = std::max(static_cast<float>(rect.x), std::floor(low.x) - 1.0f);
    const float y0 = std::max(static_cast<float>(rect.y), std::floor(low.y) - 1.0f);
    const float x1 = std::min(static_cast<float>(rect.x + rect.z), std::ceil(high.x) + 1.0f);
    const float y1 = std::min(static_cast<float>(rect.y + rect.w), std::ceil(high.y) + 1.0f);
    if (!(x1 > x0) || !(y1 > y0)) {
        return {0, 0, 0, 0};
    }
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

// The box (x, y, width, height) around both; an empty one adds nothing.
glm::ivec4 Joined(const glm::ivec4& a, const glm::ivec4& b) {
    if (b.z <= 0 || b.w <= 0) {
        return a;
    }
    if (a.z <= 0 || a.w <= 0) {
        return b;
    }
    const int x0 = std::min(a.x, b.x);
    const int y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.z, b.x + b.z);
    const int y1 = std::max(a.y + a.w, b.y + b.w);
    return {x0, y0, x1 - x0, y1 - y0};
}

// True when two boxes (x, y, width, height) share a pixel.
bool Overlap(const glm::ivec4& a, const glm::ivec4& b) {
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

// The parts of a box (x, y, width, height) outside all the others, as boxes that do not overlap.
std::vector<glm::ivec4> Outside(const glm::ivec4& box, const std::vector<glm::ivec4>& others) {
    std::vector<glm::ivec4> pieces{box};
    std::vector<glm::ivec4> rest;
    for (const glm::ivec4& c : others) {
        rest.clear();
        for (const glm::ivec4& a : pieces) {
            if (!Overlap(a, c)) {
                rest.push_back(a);
                continue;
            }
            const int y0 = std::max(a.y, c.y);
            const int y1 = std::min(a.y + a.w, c.y + c.w);
            for (const glm::ivec4& piece :
                 {glm::ivec4(a.x, a.y, a.z, c.y - a.y), glm::ivec4(a.x, c.y + c.w, a.z, a.y + a.w - c.y - c.w),
                  glm::ivec4(a.x, y0, c.x - a.x, y1 - y0), glm::ivec4(c.x + c.z, y0, a.x + a.z - c.x - c.z, y1 - y0)}) {
                if (piece.z > 0 && piece.w > 0) {
                    rest.push_back(piece);
                }
            }
        }
        std::swap(pieces, rest);
    }
    return pieces;
}

// The smallest side, in pixels, of a quad worth drawing on its own: an opaque one hides what is drawn before it, and
// one drawn without blending spares the driver reading what lies under it. Smaller ones save less than their draws.
constexpr int kLargeQuadSide = 48;
// The same, in a batch whose opaque quads are all drawn first as one run, where a thin one costs no draw of its own.
constexpr int kThinQuadSide = 8;
// The fewest pixels a quad of one colour must surely cover to be drawn without sampling: the change of program it
// may cost the driver is worth the texture reads it spares there.
constexpr int kOneColourArea = 128 * 128;
// The fewest rows of a band of one colour drawn apart from the rest of its quad: each band costs a draw in every
// strip it meets.
constexpr int kFlatBandRows = 16;
// The fewest pixels a quad over a gradient of rows must surely cover to be drawn flat row by row in a cover's
// picture: each costs a draw of one of its columns to read back, and a triangle pair for each run of rows.
constexpr int kRowColourArea = 64 * 64;
// The most such quads read back in one picture, a column each.
constexpr int kRowColumns = 64;

// Where a quad of a clipped batch lies against the clip rectangle, in the space of its vertices: wholly outside
// (the clip discards every fragment), inside and past the soft edges (the clip keeps every fragment as it is), or
// across an edge. A unit of room each side keeps the interpolation's rounding away from the edges.
enum class ClipSide { Outside, Inside, Edge };

ClipSide SideOfClip(const Vertex2D* q, const Batch2D& batch) {
    const glm::vec2 low = glm::min(glm::min(q[0].position, q[1].position), glm::min(q[2].position, q[3].position));
    const glm::vec2 high = glm::max(glm::max(q[0].position, q[1].position), glm::max(q[2].position, q[3].position));
    constexpr float kRoom = 1.0f;
    const glm::vec4& c = batch.clipRect;
    if (high.x < c.x - kRoom || high.y < c.y - kRoom || low.x > c.z + kRoom || low.y > c.w + kRoom) {
        return ClipSide::Outside;
    }
    const glm::vec2 edge = glm::max(batch.clipSoftness, glm::vec2(0.0f)) + kRoom;
    if (low.x >= c.x + edge.x && low.y >= c.y + edge.y && high.x <= c.z - edge.x && high.y <= c.w - edge.y) {
        return ClipSide::Inside;
    }
    return ClipSide::Edge;
}

// The part of the viewport (x, y, width, height) that holds every pixel the batch's clip can keep; the viewport when
// that cannot be told.
glm::ivec4 ClipPixels(const Batch2D& batch, const glm::mat4& projection, glm::ivec4 viewport) {
    const glm::vec4& c = batch.clipRect;
    const Vertex2D corners[4] = {{{c.x, c.y}}, {{c.z, c.y}}, {{c.z, c.w}}, {{c.x, c.w}}};
    glm::ivec4 outer;
    glm::ivec4 inner;
    if (!QuadPixels(corners, projection, viewport, outer, inner)) {
        return viewport;
    }
    const int x0 = std::max(outer.x, viewport.x);
    const int y0 = std::max(outer.y, viewport.y);
    const int x1 = std::min(outer.z, viewport.x + viewport.z);
    const int y1 = std::min(outer.w, viewport.y + viewport.w);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

bool Inside(const glm::ivec4& a, const glm::ivec4& b) {
    return a.x >= b.x && a.y >= b.y && a.z <= b.z && a.w <= b.w;
}

// True when two boxes (x0, y0, x1, y1, the ends exclusive) share a pixel.
bool Meets(const glm::ivec4& a, const glm::ivec4& b) {
    return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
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
    MeshUniforms plainUniforms;  // of the plain mesh program
    DecalUniforms decalUniforms;
    DynamicUniforms dynamicUniforms;
    WidgetUniforms widgetUniforms;
    WidgetUniforms flatUniforms;  // of the flat program, which samples no texture
    GLuint whiteTexture = 0;
    GLuint instances = 0;
    GLuint dynamicVao = 0;
    GLuint dynamicVertices = 0;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    std::vector<KeptPass> kept;
    // The picture inside the cover as its pass drew it, from the cover on (SameUnderCover).
    KeptPass coverKept;
    GLuint coverTarget = 0;
    glm::ivec4 coverViewport{0};
    // A cover new in the window is drawn, with what follows it in its pass, into a picture of the pass's size
    // (upside down, as offscreen) and copied from there, as are the frames after that draw the same: none pays for a
    // copy out of the window. Kept while covers come, whatever they show.
    GLuint coverFramebuffer = 0;
    GLuint coverColor = 0;
    glm::ivec2 coverSize{0};
    bool coverPainted = false;  // coverKept's picture lies in coverColor rather than in its own image
    bool paintedAhead = false;  // this frame
    std::vector<Batch2D> coverNow;
    std::vector<KeptScene> scenes;
    SceneInputs sceneNow;                 // this pass's inputs, gathered into kept vectors
    std::vector<SceneInputs> scenesSeen;  // each rect's inputs as last drawn
    // A framebuffer of the drawable's size whose colour and depth are of the kept layers' kinds: copies between it
    // and them are plain copies, where those to and from the window are drawn.
    GLuint offscreen = 0;
    GLuint offscreenColor = 0;
    GLuint offscreenDepth = 0;
    glm::ivec2 offscreenSize{0};
    bool offscreenRefused = false;
    GLuint target = 0;                              // the framebuffer drawn into now
    bool drawableCleared = false;                   // this frame
    GLenum sceneDepthFormat = GL_DEPTH24_STENCIL8;  // the drawable's, so depth copies back and forth
    bool keepScenes = true;                         // false once the drawable refused a copy
    std::vector<Occluder> occluders;                // this frame's, in drawing order
    std::vector<Occluder> cutters;                  // of the cover, in drawing order
    std::optional<Occluder> cover;                  // the largest of them, when it hides most of its pass's viewport
    std::vector<glm::ivec4> strips;                 // where the draws go now, when not the whole scissor box
    std::vector<FlatBand> bands;                    // of the quad drawn now in them
    std::vector<glm::ivec4> bandAround;             // the strips its bands are drawn in
    // Of the quads painted ahead into the cover's picture over a gradient of rows, the colour of each pixel row as
    // the driver samples it: one column of each is drawn into a framebuffer of its own and read back, so the quad
    // is drawn flat, each run of rows of one colour as a quad of that colour.
    struct RowColours {
        std::size_t batch = 0;
        std::size_t quad = 0;
        int y0 = 0;                       // the window row of rgba's first
        std::vector<std::uint32_t> rgba;  // bytes in the order the pixels hold them
    };
    std::vector<RowColours> rowColours;  // in drawing order
    GLuint rowsFramebuffer = 0;
    GLuint rowsColor = 0;
    int rowsHeight = 0;
    std::vector<std::uint8_t> rowsRead;
    std::vector<glm::ivec4> clearParts;  // of the drawable, around the cover
    // Over a kept layer redrawn where it changed: the box of the pass's rect where the draw now issued can change a
    // pixel over the layer (empty: nowhere); strips it misses are skipped.
    std::optional<glm::ivec4> within;
    // The same for a mesh draw, whose every fragment outside that box changes nothing: the strips it meets are drawn
    // in whole, so that draws in one strip share its scissor (each change of it costs the driver a new state).
    std::optional<glm::ivec4> meshReach;
    bool reachKnown = false;  // reachNow holds this pass's items' reach over its kept layer
    // Of the items after the layer, the triangles that can change a pixel over it, where known.
    std::vector<std::vector<std::uint32_t>> showsNow;
    // The box on screen of each of those triangles (x0 y0 x1 y1, in the pass's rect), as ReachOf found it.
    std::vector<std::vector<glm::vec4>> showsBoxes;
    std::vector<char> showsKnown;
    GLuint showsBuffer = 0;  // their indices, for the draw now issued
    std::uint64_t captures = 0;
    // This pass's transparent items as drawn: material, and the versions of mesh and texture.
    struct Look {
        FrameMaterial material;
        std::uint64_t meshVersion = 0;
        std::uint64_t textureRevision = 0;
    };
    // The offscreen picture as the last frame left it, drawn over a kept first layer: the draw, the layer's capture,
    // where each item after the layer could show, and the transparent items drawn over them.
    // A later pass of 2D batches alone, drawn over the offscreen picture: its rect, projection, batches and the
    // revisions of their textures.
    struct Overlay {
        glm::ivec4 rect{0};
        glm::mat4 projection{1.0f};
        std::vector<Batch2D> batches;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> textures;
    };
    struct Shown {
        std::uint64_t draw = 0;
        std::uint64_t layer = 0;
        std::vector<glm::ivec4> reach;
        std::vector<DrawItem> transparent;
        std::vector<Look> transparentLooks;
        // The later passes drawn over it, when they were.
        bool overlaid = false;
        std::vector<Overlay> overlays;
    };
    Shown shown;
    // This frame's later passes: whether they can all be drawn over the offscreen picture (each a pass of 2D
    // batches alone over the whole drawable, no cover), and when the picture holds the frame before's ones drawn
    // from the same rects and projections, where they differ from those.
    bool overlaysFit = false;
    bool overlaysCompare = false;
    std::vector<std::pair<std::size_t, Overlay>> overlaysNow;  // pass index, and its rect, projection and revisions
    std::vector<glm::ivec4> overlaysChanged;
    // Where the later passes go this frame: over the offscreen picture, and there only in overlayParts.
    bool overlaysOffscreen = false;
    bool overlaysPartial = false;
    std::vector<glm::ivec4> overlayParts;
    // This frame's opaque quads of the later passes (x0 y0 inclusive, x1 y1 exclusive) where nothing of those passes
    // differs from what the offscreen picture holds: its pixels there are already this frame's.
    std::vector<glm::ivec4> overlayCovers;
    // Of them, the parts inside the changed boxes (x, y, width, height) that the picture keeps as they are this
    // frame: the layer is not copied back there and their depth is set nearest, so that nothing of the first pass
    // is shaded there and the later passes' quads, tested against that depth, leave them.
    std::vector<glm::ivec4> keptCovers;
    // The kept covers last marked nearest, in which frame, over which layer.
    std::vector<glm::ivec4> markedCovers;
    std::uint64_t markedDraw = 0;
    std::uint64_t markedLayer = 0;
    bool offscreenDrawn = false;  // this frame
    std::vector<glm::ivec4> reachNow;
    std::vector<glm::ivec4> changed;
    glm::ivec4 scissorBox{0};
    std::uint64_t draws = 0;
    int drawCalls = 0;
    // Per-frame scratch kept between frames so steady frames allocate nothing.
    std::vector<glm::mat4> models;
    std::vector<DynamicVertex> vertices;
    std::vector<glm::ivec4> maskRects;
    std::vector<glm::ivec4> quadTouch;   // of a batch's quads drawn in parts
    std::vector<std::size_t> quadOrder;  // of a batch's quads drawn with its opaque ones first
    std::vector<glm::vec4> quadBoxes;
    std::vector<char> quadSolid;
    mutable std::vector<glm::vec4> projected;       // a changed mesh's vertices on screen (ReachOf)
    mutable std::vector<std::uint8_t> sidesBeyond;  // the sides of the rect each lies beyond (ReachOf)
    std::vector<float> packed;                      // a mesh's vertices interleaved for upload (Upload)
    std::vector<std::uint32_t> showsScratch;        // each strip's triangles, one after another (DrawPerStrip)
    std::vector<std::size_t> stripCounts;           // how many indices of them are each strip's
    std::vector<glm::ivec4> stripParts;             // the strips' parts of the scissor box (DrawPerStrip)
    std::vector<glm::vec4> triangleBoxes;           // of a mesh's triangles on screen, x0 y0 x1 y1 (DrawPerStrip)

    ~State() {
        for (auto& [id, mesh] : meshes) {
            FreeMesh(mesh);
        }
        for (auto& [id, texture] : textures) {
            glDeleteTextures(1, &texture.name);
        }
        for (KeptPass& k : kept) {
            FreeImage(k);
        }
        FreeImage(coverKept);
        FreeCoverPicture();
        glDeleteFramebuffers(1, &rowsFramebuffer);
        glDeleteTextures(1, &rowsColor);
        for (KeptScene& k : scenes) {
            FreeScene(k);
        }
        FreeOffscreen();
        glDeleteTextures(1, &whiteTexture);
        glDeleteBuffers(1, &instances);
        glDeleteBuffers(1, &dynamicVertices);
        glDeleteBuffers(1, &showsBuffer);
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
        // A mesh reshaped in place (the sea's waves) keeps its triangles: its indices and its vertex array's layout
        // stay as they are, and its vertices alone go again.
        const bool verticesOnly = mesh.vao != 0 && mesh.uploaded && SameIndices(*mesh.uploaded, data);
        if (mesh.vao == 0) {
            glGenVertexArrays(1, &mesh.vao);
            glGenBuffers(1, &mesh.vertices);
            glGenBuffers(1, &mesh.indices);
        }
        // Interleaved: position, normal, uv, colour; missing arrays read as +y, (0, 0) and white.
        const std::size_t count = data.positions.size();
        // Kept between uploads: the sea's waves go again every frame.
        packed.resize(count * 12);
        for (std::size_t i = 0; i < count; ++i) {
            const glm::vec3 p = data.positions[i];
            const glm::vec3 n = i < data.normals.size() ? data.normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
            const glm::vec2 uv = i < data.uvs.size() ? data.uvs[i] : glm::vec2(0.0f);
            const glm::vec4 c = i < data.colors.size() ? data.colors[i] : glm::vec4(1.0f);
            float* out = &packed[i * 12];
            std::memcpy(out, &p, sizeof p);
            std::memcpy(out + 3, &n, sizeof n);
            std::memcpy(out + 6, &uv, sizeof uv);
            std::memcpy(out + 8, &c, sizeof c);
        }
        mesh.version = source.version;
        mesh.uploaded = source.data;
        mesh.low = count > 0 ? data.positions[0] : glm::vec3(0.0f);
        mesh.high = mesh.low;
        for (const glm::vec3& p : data.positions) {
            mesh.low = glm::min(mesh.low, p);
            mesh.high = glm::max(mesh.high, p);
        }
        if (verticesOnly) {
            glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(float)), packed.data(),
                         GL_STATIC_DRAW);
            glBindBuffer(GL_ARRAY_BUFFER, instances);
            return;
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
    }

    // Brings the frame's meshes and textures onto the GPU where they are new or changed.
    void Prepare(const RenderFrame& frame) {
        for (const FrameMesh& source : frame.meshes) {
            if (!source.data) {
                continue;
            }
            GpuMesh& mesh = meshes[source.id];
            if (mesh.vao == 0 || mesh.version != source.version) {
                const bool again = mesh.vao != 0;
                Upload(source, mesh);
                if (again) {
                    mesh.changing = source.data;
                }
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
        if (draws - coverKept.lastUsed > kEvictAfterDraws) {
            FreeImage(coverKept);
            FreeCoverPicture();
            coverKept.batches.clear();
        }
        std::erase_if(kept, [this](KeptPass& k) {
            if (draws - k.lastUsed <= kEvictAfterDraws) {
                return false;
            }
            FreeImage(k);
            return true;
        });
        std::erase_if(scenes, [this](KeptScene& k) {
            if (draws - k.lastUsed <= kEvictAfterDraws) {
                return false;
            }
            FreeScene(k);
            return true;
        });
        std::erase_if(scenesSeen, [this](const SceneInputs& n) { return draws - n.lastUsed > kEvictAfterDraws; });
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

    // The data last listed for a texture on the GPU, whose opaque map tells where it hides what lies under it; null
    // when it is not there.
    std::shared_ptr<const TextureData> HeldData(std::uint64_t id) const {
        const auto it = textures.find(id);
        return it == textures.end() || it->second.revision == 0 ? nullptr : it->second.owner.lock();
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
        Issue([&] {
            glDrawElementsInstanced(GL_TRIANGLES, submesh.count, GL_UNSIGNED_INT,
                                    reinterpret_cast<const void*>(static_cast<std::size_t>(submesh.offset) * 4),
                                    static_cast<GLsizei>(count));
        });
    }

    // Draws count items from first, or for one item after the kept layer whose triangles that can show are known,
    // those alone (in their order: the others leave every pixel as it is).
    void DrawItems(const DrawItem& item, std::size_t first, std::size_t count) {
        if (!reachKnown || count != 1 || first >= showsKnown.size() || showsKnown[first] == 0) {
            DrawMesh(item, first, count);
            return;
        }
        const std::vector<std::uint32_t>& shows = showsNow[first];
        const auto it = meshes.find(item.mesh);
        if (it == meshes.end() || shows.empty()) {
            return;
        }
        if (showsBuffer == 0) {
            glGenBuffers(1, &showsBuffer);
        }
        glBindVertexArray(it->second.vao);
        PointModels(first);
        // Bound in the mesh's vertex array for these draws, its own indices after.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, showsBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shows.size() * sizeof(std::uint32_t)),
                     shows.data(), GL_STREAM_DRAW);
        Issue([&] {
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(shows.size()), GL_UNSIGNED_INT, nullptr, 1);
        });
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, it->second.indices);
    }

    // One item of a large mesh drawn in strips: each strip's draw takes only the triangles that can reach it (the
    // others write nothing there), since the driver shades every vertex of each draw, and the strips around a cover
    // would have it shade the whole mesh once for each. False when it is not drawn so.
    bool DrawPerStrip(const DrawItem& item, std::size_t first, glm::ivec4 rect) {
        constexpr std::size_t kLeastTriangles = 512;
        const auto it = meshes.find(item.mesh);
        if (strips.size() < 2 || it == meshes.end() || !it->second.uploaded ||
            item.submesh >= it->second.uploaded->submeshes.size()) {
            return false;
        }
        const std::vector<glm::vec3>& positions = it->second.uploaded->positions;
        const std::vector<std::uint32_t>& indices = it->second.uploaded->submeshes[item.submesh].indices;
        if (indices.size() < 3 * kLeastTriangles) {
            return false;
        }
        // Each strip's part of the scissor box, as Issue draws in (x0 y0 inclusive, x1 y1 exclusive).
        std::vector<glm::ivec4>& parts = stripParts;
        parts.clear();
        for (const glm::ivec4& strip : strips) {
            const int x0 = std::max(strip.x, scissorBox.x);
            const int y0 = std::max(strip.y, scissorBox.y);
            const int x1 = std::min(strip.x + strip.z, scissorBox.x + scissorBox.z);
            const int y1 = std::min(strip.y + strip.w, scissorBox.y + scissorBox.w);
            if (x1 > x0 && y1 > y0 && (!meshReach || MeetsStrip(x0, y0, x1, y1))) {
                parts.push_back({x0, y0, x1, y1});
            }
        }
        // Each vertex once: its box on screen is its point, unknown (every strip) behind the eye.
        const glm::mat4 toClip = meshPass.viewProjection * item.model;
        projected.resize(positions.size());
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const glm::vec4 clip = toClip * glm::vec4(positions[i], 1.0f);
            const glm::vec2 at = WindowPoint(clip, rect);
            projected[i] = clip.w > 1e-6f && std::isfinite(at.x) && std::isfinite(at.y) ? glm::vec4(at, 1.0f, 0.0f)
                                                                                        : glm::vec4(0.0f);
        }
        // A triangle whose corners lie in front of the eye covers only pixels inside their box, found once for all
        // strips (everywhere for one that does not).
        constexpr float kAll = std::numeric_limits<float>::infinity();
        triangleBoxes.clear();
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            const std::uint32_t i0 = indices[t];
            const std::uint32_t i1 = indices[t + 1];
            const std::uint32_t i2 = indices[t + 2];
            if (i0 < positions.size() && i1 < positions.size() && i2 < positions.size() && projected[i0].z != 0.0f &&
                projected[i1].z != 0.0f && projected[i2].z != 0.0f) {
                const glm::vec2 a(projected[i0]);
                const glm::vec2 b(projected[i1]);
                const glm::vec2 c(projected[i2]);
                triangleBoxes.push_back({glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c))});
            } else {
                triangleBoxes.push_back({-kAll, -kAll, kAll, kAll});
            }
        }
        // Each strip's, a pixel wider round for the driver's rounding.
        std::vector<std::uint32_t>& all = showsScratch;
        all.clear();
        stripCounts.assign(parts.size(), 0);
        for (std::size_t s = 0; s < parts.size(); ++s) {
            const glm::vec4 m = glm::vec4(parts[s]) + glm::vec4(-1.0f, -1.0f, 1.0f, 1.0f);
            const std::size_t before = all.size();
            for (std::size_t k = 0; k < triangleBoxes.size(); ++k) {
                const glm::vec4& box = triangleBoxes[k];
                if (box.z >= m.x && box.x <= m.z && box.w >= m.y && box.y <= m.w) {
                    all.insert(all.end(), indices.begin() + static_cast<std::ptrdiff_t>(3 * k),
                               indices.begin() + static_cast<std::ptrdiff_t>(3 * k + 3));
                }
            }
            stripCounts[s] = all.size() - before;
        }
        if (showsBuffer == 0) {
            glGenBuffers(1, &showsBuffer);
        }
        glBindVertexArray(it->second.vao);
        PointModels(first);
        // Bound in the mesh's vertex array for these draws, its own indices after.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, showsBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(std::uint32_t)), all.data(),
                     GL_STREAM_DRAW);
        std::size_t offset = 0;
        for (std::size_t s = 0; s < parts.size(); ++s) {
            const glm::ivec4& m = parts[s];
            int x0 = m.x;
            int y0 = m.y;
            int x1 = m.z;
            int y1 = m.w;
            if (within) {
                x0 = std::max(x0, within->x);
                y0 = std::max(y0, within->y);
                x1 = std::min(x1, within->x + within->z);
                y1 = std::min(y1, within->y + within->w);
            }
            if (x1 > x0 && y1 > y0 && stripCounts[s] > 0) {
                SetScissor(x0, y0, x1 - x0, y1 - y0);
                glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(stripCounts[s]), GL_UNSIGNED_INT,
                                        reinterpret_cast<const void*>(offset * sizeof(std::uint32_t)), 1);
                ++drawCalls;
            }
            offset += stripCounts[s];
        }
        SetScissor(scissorBox.x, scissorBox.y, scissorBox.z, scissorBox.w);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, it->second.indices);
        return true;
    }

    // Offscreen the picture is upside down (rows in the window's order), so boxes in window pixels are turned over.
    void SetScissor(int x, int y, int w, int h) const {
        const int flip = target == 0                  ? 0
                         : target == offscreen        ? offscreenSize.y
                         : target == coverFramebuffer ? coverSize.y
                                                      : 0;
        glScissor(x, flip != 0 ? flip - y - h : y, w, h);
    }

    // Clears the scissor box, in each strip's part of it while strips are set: what is drawn now goes there alone.
    void ClearInStrips(GLbitfield buffers) {
        if (strips.empty()) {
            glClear(buffers);
            return;
        }
        for (const glm::ivec4& strip : strips) {
            const int x0 = std::max(strip.x, scissorBox.x);
            const int y0 = std::max(strip.y, scissorBox.y);
            const int x1 = std::min(strip.x + strip.z, scissorBox.x + scissorBox.z);
            const int y1 = std::min(strip.y + strip.w, scissorBox.y + scissorBox.w);
            if (x1 > x0 && y1 > y0) {
                SetScissor(x0, y0, x1 - x0, y1 - y0);
                glClear(buffers);
            }
        }
        SetScissor(scissorBox.x, scissorBox.y, scissorBox.z, scissorBox.w);
    }

    // Sets the scissor box the draws keep to.
    void Scissor(glm::ivec4 box) {
        scissorBox = box;
        SetScissor(box.x, box.y, box.z, box.w);
    }

    // Issues a draw over the scissor box: once in each strip's part of it while strips are set.
    template <typename Draw>
    void Issue(Draw draw) {
        if (strips.empty()) {
            draw();
            ++drawCalls;
            return;
        }
        for (const glm::ivec4& strip : strips) {
            int x0 = std::max(strip.x, scissorBox.x);
            int y0 = std::max(strip.y, scissorBox.y);
            int x1 = std::min(strip.x + strip.z, scissorBox.x + scissorBox.z);
            int y1 = std::min(strip.y + strip.w, scissorBox.y + scissorBox.w);
            if (meshReach && !MeetsStrip(x0, y0, x1, y1)) {
                continue;
            }
            if (within) {
                x0 = std::max(x0, within->x);
                y0 = std::max(y0, within->y);
                x1 = std::min(x1, within->x + within->z);
                y1 = std::min(y1, within->y + within->w);
            }
            if (x1 > x0 && y1 > y0) {
                SetScissor(x0, y0, x1 - x0, y1 - y0);
                draw();
                ++drawCalls;
            }
        }
        SetScissor(scissorBox.x, scissorBox.y, scissorBox.z, scissorBox.w);
    }

    // True when the part (x0 y0 inclusive, x1 y1 exclusive) of a strip meets meshReach.
    bool MeetsStrip(int x0, int y0, int x1, int y1) const {
        return x0 < meshReach->x + meshReach->z && meshReach->x < x1 && y0 < meshReach->y + meshReach->w &&
               meshReach->y < y1;
    }

    // False when a mesh draw issued now would go into no strip, or the item's triangles that can show are known to be
    // none: it changes nothing, and neither its material nor its mesh need be set.
    bool DrawsSomething(std::size_t first, std::size_t count) const {
        if (reachKnown && count == 1 && first < showsKnown.size() && showsKnown[first] != 0 &&
            showsNow[first].empty()) {
            return false;
        }
        return strips.empty() || !meshReach || std::any_of(strips.begin(), strips.end(), [&](const glm::ivec4& s) {
                   return MeetsStrip(std::max(s.x, scissorBox.x), std::max(s.y, scissorBox.y),
                                     std::min(s.x + s.z, scissorBox.x + scissorBox.z),
                                     std::min(s.y + s.w, scissorBox.y + scissorBox.w));
               });
    }

    // Where items [first, first + count) of the pass can change a pixel over its kept layer, while strips are set
    // and that is known: the box around their reach, empty for none; unknown for the layer's own items.
    void ReachOfItems(std::size_t first, std::size_t count, std::size_t layerItems) {
        meshReach.reset();
        if (!reachKnown || strips.empty() || first < layerItems || first + count > reachNow.size()) {
            return;
        }
        glm::ivec4 box(0);
        for (std::size_t i = first; i < first + count; ++i) {
            box = Joined(box, reachNow[i]);
        }
        meshReach = box;
    }

    // The box of the pass's rect that items [first, first + count) can reach on screen, a pixel wider each side: the
    // strips around a cover that miss it are not drawn in (each draw there costs the driver a change of state).
    glm::ivec4 ReachOnScreen(const CameraPass& pass, std::size_t first, std::size_t count, glm::ivec4 rect) const {
        glm::ivec4 box(0);
        for (std::size_t i = first; i < first + count && i < pass.opaque.size(); ++i) {
            const DrawItem& item = pass.opaque[i];
            const auto mesh = meshes.find(item.mesh);
            if (mesh == meshes.end()) {
                continue;
            }
            const glm::ivec4 r =
                ScreenBox(meshPass.viewProjection * item.model, mesh->second.low, mesh->second.high, rect);
            box = Joined(box, {r.x - 1, r.y - 1, r.z + 2, r.w + 2});
        }
        return box;
    }

    // What is drawn before the cover needs only the parts of the pass's viewport around it: those as strips
    // (x, y, width, height), none when the cover hides too little of the viewport to be worth the extra draws.
    void StripsAround(const glm::ivec4& viewport) { PartsAround(viewport, strips); }

    // The parts of the viewport around the cover, as StripsAround gives them.
    void PartsAround(const glm::ivec4& viewport, std::vector<glm::ivec4>& out) const {
        out.clear();
        if (!cover) {
            return;
        }
        const glm::ivec4& c = cover->rect;
        const int x0 = viewport.x;
        const int y0 = viewport.y;
        const int x1 = viewport.x + viewport.z;
        const int y1 = viewport.y + viewport.w;
        const int cx0 = std::clamp(c.x, x0, x1);
        const int cy0 = std::clamp(c.y, y0, y1);
        const int cx1 = std::clamp(c.z, x0, x1);
        const int cy1 = std::clamp(c.w, y0, y1);
        const std::int64_t hidden = static_cast<std::int64_t>(cx1 - cx0) * (cy1 - cy0);
        if (4 * hidden < static_cast<std::int64_t>(viewport.z) * viewport.w) {
            return;
        }
        const glm::ivec4 parts[4] = {{x0, y0, x1 - x0, cy0 - y0},
                                     {x0, cy1, x1 - x0, y1 - cy1},
                                     {x0, cy0, cx0 - x0, cy1 - cy0},
                                     {cx1, cy0, x1 - cx1, cy1 - cy0}};
        for (const glm::ivec4& part : parts) {
            if (part.z > 0 && part.w > 0) {
                out.push_back(part);
            }
        }
        if (out.empty()) {
            // Nothing around it: a strip of no pixels keeps every draw out.
            out.push_back({x0, y0, 0, 0});
        }
    }

    // Each 2D quad's pixels (QuadPixels) as found in this draw: the plan and the passes ask for the same quads'
    // again and again. A slot holds while its vertices, projection and viewport are the very same ones.
    struct QuadPixelsSlot {
        std::uint64_t draw = 0;
        const Vertex2D* q = nullptr;
        const glm::mat4* projection = nullptr;
        glm::ivec4 viewport{0};
        bool found = false;
        glm::ivec4 outer{0};
        glm::ivec4 inner{0};
        glm::ivec4 touched{0};
    };
    std::vector<QuadPixelsSlot> quadPixels;
    std::vector<std::vector<std::size_t>> quadPixelsFirst;  // each pass's batches' first slots

    void StartQuadPixels(const RenderFrame& frame) {
        std::size_t slots = 0;
        quadPixelsFirst.resize(frame.cameras.size());
        for (std::size_t p = 0; p < frame.cameras.size(); ++p) {
            const std::vector<Batch2D>& batches = frame.cameras[p].batches2D;
            quadPixelsFirst[p].resize(batches.size());
            for (std::size_t b = 0; b < batches.size(); ++b) {
                quadPixelsFirst[p][b] = slots;
                slots += batches[b].vertices.size() / 4;
            }
        }
        if (quadPixels.size() < slots) {
            quadPixels.resize(slots);
        }
    }

    // QuadPixels of the quad q of batch b of pass p.
    bool PixelsOf(std::size_t p, std::size_t b, const Batch2D& batch, const Vertex2D* q, const glm::mat4& projection,
                  glm::ivec4 viewport, glm::ivec4& outer, glm::ivec4& inner, glm::ivec4* touched = nullptr) {
        const std::size_t at = p < quadPixelsFirst.size() && b < quadPixelsFirst[p].size()
                                   ? quadPixelsFirst[p][b] + static_cast<std::size_t>(q - batch.vertices.data()) / 4
                                   : quadPixels.size();
        if (at >= quadPixels.size()) {
            return QuadPixels(q, projection, viewport, outer, inner, touched);
        }
        QuadPixelsSlot& slot = quadPixels[at];
        if (slot.draw != draws || slot.q != q || slot.projection != &projection || slot.viewport != viewport) {
            slot.draw = draws;
            slot.q = q;
            slot.projection = &projection;
            slot.viewport = viewport;
            slot.found = QuadPixels(q, projection, viewport, slot.outer, slot.inner, &slot.touched);
        }
        if (slot.found) {
            outer = slot.outer;
            inner = slot.inner;
            if (touched != nullptr) {
                *touched = slot.touched;
            }
        }
        return slot.found;
    }

    // True when every vertex of the quad q of batch b of pass p is opaque and the quad surely covers a square of
    // minSide pixels.
    bool LargeOpaqueOf(std::size_t p, std::size_t b, const Batch2D& batch, const Vertex2D* q,
                       const glm::mat4& projection, glm::ivec4 viewport, glm::ivec4& outer, glm::ivec4& inner,
                       int minSide = kLargeQuadSide) {
        return q[0].color.a == 1.0f && q[1].color.a == 1.0f && q[2].color.a == 1.0f && q[3].color.a == 1.0f &&
               PixelsOf(p, b, batch, q, projection, viewport, outer, inner) && inner.z - inner.x >= minSide &&
               inner.w - inner.y >= minSide;
    }

    // The box (x, y, width, height) of the pixels whose centres the quad q of batch b of pass p may reach, for an
    // axis-aligned one; else its reach.
    glm::ivec4 TouchOf(std::size_t p, std::size_t b, const Batch2D& batch, const Vertex2D* q,
                       const glm::mat4& projection, glm::ivec4 rect) {
        glm::ivec4 outer;
        glm::ivec4 inner;
        glm::ivec4 touched;
        if (!PixelsOf(p, b, batch, q, projection, rect, outer, inner, &touched)) {
            return QuadReach(q, projection, rect);
        }
        return {touched.x, touched.y, std::max(touched.z - touched.x, 0), std::max(touched.w - touched.y, 0)};
    }

    // Into quadOrder, the quads [from, to) of the batch with its large opaque ones (solid) first and the rest after
    // them, each in their order: true when that changes no pixel and spares draws. Drawn without blending, those
    // first go in one draw instead of one between every run of the others. No pixel changes when no other quad
    // before one of them shares a pixel with it: their rectangles, exactly along the axes of a projection that
    // keeps them there, overlap nowhere (the rasteriser gives a pixel on a shared side to one of the two alone).
    template <typename Solid>
    bool SolidFirst(const Batch2D& batch, std::size_t from, std::size_t to, const glm::mat4& projection, Solid solid) {
        if (projection[1][0] != 0.0f || projection[0][1] != 0.0f || projection[0][3] != 0.0f ||
            projection[1][3] != 0.0f) {
            return false;
        }
        quadOrder.clear();
        quadBoxes.clear();
        quadSolid.clear();
        std::size_t runs = 0;
        bool last = false;
        for (std::size_t i = from; i + 3 < to; i += 4) {
            const Vertex2D* q = &batch.vertices[i];
            const bool aligned = q[0].position.y == q[1].position.y && q[2].position.y == q[3].position.y &&
                                 q[0].position.x == q[3].position.x && q[1].position.x == q[2].position.x;
            const glm::vec4 box(std::min(q[0].position.x, q[1].position.x), std::min(q[0].position.y, q[2].position.y),
                                std::max(q[0].position.x, q[1].position.x), std::max(q[0].position.y, q[2].position.y));
            if (!aligned || !std::isfinite(box.x) || !std::isfinite(box.y) || !std::isfinite(box.z) ||
                !std::isfinite(box.w)) {
                return false;
            }
            const bool first = solid(q);
            quadSolid.push_back(first ? 1 : 0);
            if (first) {
                const auto meets = [&](const glm::vec4& o) {
                    return box.x < o.z && o.x < box.z && box.y < o.w && o.y < box.w;
                };
                if (std::any_of(quadBoxes.begin(), quadBoxes.end(), meets)) {
                    return false;
                }
                quadOrder.push_back(i);
            } else {
                quadBoxes.push_back(box);
            }
            runs += (i == from || first != last) ? 1 : 0;
            last = first;
        }
        if (runs <= 2 || quadOrder.empty()) {
            return false;
        }
        for (std::size_t i = from; i + 3 < to; i += 4) {
            if (quadSolid[(i - from) / 4] == 0) {
                quadOrder.push_back(i);
            }
        }
        return true;
    }

    // The pass's values of the mesh programs, set in whichever is used first.
    struct MeshPass {
        glm::mat4 viewProjection{1.0f};
        glm::vec3 lightDirection{0.0f};
        glm::vec3 lightColor{0.0f};
        glm::vec3 ambient{0.0f};
    };
    MeshPass meshPass;
    std::size_t meshProgramInUse = kProgramCount;  // none: set again before the next mesh

    void UseMeshMaterial(const FrameMaterial& material) {
        // Without a texture on the GPU the general program would sample the white one: the plain one skips it.
        const bool plain = material.texture == 0 || !textures.contains(material.texture);
        const std::size_t program = plain ? kPlainMeshProgram : kMeshProgram;
        const MeshUniforms& u = plain ? plainUniforms : meshUniforms;
        if (program != meshProgramInUse) {
            meshProgramInUse = program;
            glUseProgram(programs[program]);
            glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, glm::value_ptr(meshPass.viewProjection));
            glUniform1i(u.texture, 0);
            glUniform3fv(u.lightDirection, 1, glm::value_ptr(meshPass.lightDirection));
            glUniform3fv(u.lightColor, 1, glm::value_ptr(meshPass.lightColor));
            glUniform3fv(u.ambient, 1, glm::value_ptr(meshPass.ambient));
        }
        glUniform4fv(u.color, 1, glm::value_ptr(material.color));
        glUniform1i(u.lit, material.shader == ShaderKind::Lit ? 1 : 0);
        if (!plain) {
            BindTexture(material.texture);
        }
    }

    void DrawDynamic(GLenum mode) {
        if (vertices.empty()) {
            return;
        }
        glBindVertexArray(dynamicVao);
        glBindBuffer(GL_ARRAY_BUFFER, dynamicVertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DynamicVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        Issue([&] { glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size())); });
    }

    // A program's first draw in a state has the driver make code for it (llvmpipe: a millisecond from its disk
    // cache, tens of them without). The states a frame meets first when a popup opens (a clipped batch in the
    // window, the occluders' depth under it) are met here once, by a point that draws nothing; GL's own defaults
    // are left after.
    void WarmUp() {
        // Clears of a part of the window, as around a cover: of colour and depth, and of each alone.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        glDepthMask(GL_TRUE);
        for (GLbitfield buffers :
             {GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT}) {
            glClear(buffers);
        }
        glDisable(GL_SCISSOR_TEST);
        GLuint linear = 0;
        glGenTextures(1, &linear);
        glBindTexture(GL_TEXTURE_2D, linear);
        const std::uint8_t texel[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glUseProgram(programs[kDynamicProgram]);
        vertices.assign(3, DynamicVertex{});
        // A clipped batch: over an atlas, blended, without depth.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        UseBlend(BlendMode::Alpha);
        DrawDynamic(GL_TRIANGLES);
        // Quads of one colour, blended and not.
        glUseProgram(programs[kFlatProgram]);
        DrawDynamic(GL_TRIANGLES);
        UseBlend(BlendMode::Opaque);
        DrawDynamic(GL_TRIANGLES);
        glUseProgram(programs[kDynamicProgram]);
        // The occluders' depth.
        DrawDepthAlways();
        glDisable(GL_DEPTH_TEST);
        // A cover drawn into its picture, whose colour is of the offscreen kind: clipped and unclipped batches.
        GLuint picture = 0;
        GLuint framebuffer = 0;
        glGenTextures(1, &picture);
        glBindTexture(GL_TEXTURE_2D, picture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            glBindTexture(GL_TEXTURE_2D, linear);
            UseBlend(BlendMode::Alpha);
            DrawDynamic(GL_TRIANGLES);
            glUseProgram(programs[kWidgetProgram]);
            DrawDynamic(GL_TRIANGLES);
            glUseProgram(programs[kFlatProgram]);
            DrawDynamic(GL_TRIANGLES);
            UseBlend(BlendMode::Opaque);
            DrawDynamic(GL_TRIANGLES);
            // A large opaque quad over sampled texels, as a cover's own panel is, and its rows read back as those of
            // a gradient are.
            glUseProgram(programs[kWidgetProgram]);
            DrawDynamic(GL_TRIANGLES);
            std::uint8_t read[4];
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, read);
            UseBlend(BlendMode::Alpha);
        }
        // Quads drawn in parts over the offscreen picture, tested against its depth where it keeps covers: blended,
        // clipped or not, and large opaque ones unblended.
        GLuint depth = 0;
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, sceneDepthFormat, 1, 1);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, DepthAttachment(), GL_RENDERBUFFER, depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            glDepthMask(GL_FALSE);
            DrawDynamic(GL_TRIANGLES);
            UseBlend(BlendMode::Opaque);
            DrawDynamic(GL_TRIANGLES);
            glUseProgram(programs[kFlatProgram]);
            DrawDynamic(GL_TRIANGLES);
            UseBlend(BlendMode::Alpha);
            DrawDynamic(GL_TRIANGLES);
            glUseProgram(programs[kDynamicProgram]);
            DrawDynamic(GL_TRIANGLES);
            glDisable(GL_DEPTH_TEST);
            glDepthMask(GL_TRUE);
        }
        UseBlend(BlendMode::Opaque);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &depth);
        glDeleteTextures(1, &picture);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glUseProgram(0);
        glDeleteTextures(1, &linear);
        vertices.clear();
        drawCalls = 0;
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
    // The steps of DrawPass, in its order.
    void SetMeshPass(const RenderFrame& frame, const CameraPass& pass);
    void StartPass(const CameraPass& pass, std::size_t passIndex, glm::ivec4 rect, bool usesDepth,
                   const KeptScene* restore);
    void UploadModels(const CameraPass& pass);
    void DrawMeshes(const RenderFrame& frame, const CameraPass& pass, glm::ivec4 rect, const KeptScene* restore,
                    std::size_t runs, KeptScene* capture);
    void DrawLinesAndParticles(const RenderFrame& frame, const CameraPass& pass);
    void DrawDynamicWith(const FrameMaterial& material);
    void DrawBatches2D(const CameraPass& pass, std::size_t passIndex, glm::ivec4 rect, bool partsOnly,
                       bool ahead = false);
    void PaintCoverAhead(const RenderFrame& frame, glm::vec2 scale, int width, int height);
    void ReadRowColours(const CameraPass& pass, std::size_t passIndex, glm::ivec4 rect);

    const RowColours* RowsOf(std::size_t batch, std::size_t quad) const {
        const auto it = std::lower_bound(rowColours.begin(), rowColours.end(), std::pair(batch, quad),
                                         [](const RowColours& r, const std::pair<std::size_t, std::size_t>& at) {
                                             return std::pair(r.batch, r.quad) < at;
                                         });
        return it != rowColours.end() && it->batch == batch && it->quad == quad ? &*it : nullptr;
    }

    // Into quadOrder, the batch's quads [from, to) in their order (quadOrder's when reordered) with those drawn row by
    // row moved first wherever no quad they pass shares a pixel with them (see SolidFirst): drawn flat, they go in
    // one draw instead of one between each of the others. False when none moves.
    bool RowsFirst(const Batch2D& batch, std::size_t b, std::size_t from, std::size_t to, const glm::mat4& projection,
                   bool reordered) {
        if (projection[1][0] != 0.0f || projection[0][1] != 0.0f || projection[0][3] != 0.0f ||
            projection[1][3] != 0.0f) {
            return false;
        }
        for (std::size_t i = from; i + 3 < to; i += 4) {
            const Vertex2D* q = &batch.vertices[i];
            if (!OnAxes(q, &Vertex2D::position) || !std::isfinite(q[0].position.x) || !std::isfinite(q[0].position.y) ||
                !std::isfinite(q[2].position.x) || !std::isfinite(q[2].position.y)) {
                return false;
            }
        }
        if (!reordered) {
            quadOrder.clear();
            for (std::size_t i = from; i + 3 < to; i += 4) {
                quadOrder.push_back(i);
            }
        }
        const auto boxOf = [&](std::size_t i) {
            const Vertex2D* q = &batch.vertices[i];
            return glm::vec4(std::min(q[0].position.x, q[1].position.x), std::min(q[0].position.y, q[2].position.y),
                             std::max(q[0].position.x, q[1].position.x), std::max(q[0].position.y, q[2].position.y));
        };
        std::vector<std::size_t> moved;
        std::vector<std::size_t> rest;
        quadBoxes.clear();
        bool passed = false;  // a quad left in place before one that moves
        bool gain = false;
        for (std::size_t i : quadOrder) {
            const glm::vec4 box = boxOf(i);
            const auto meets = [&](const glm::vec4& o) {
                return box.x < o.z && o.x < box.z && box.y < o.w && o.y < box.w;
            };
            if (RowsOf(b, i) != nullptr && std::none_of(quadBoxes.begin(), quadBoxes.end(), meets)) {
                gain = gain || passed;
                moved.push_back(i);
                continue;
            }
            passed = true;
            quadBoxes.push_back(box);
            rest.push_back(i);
        }
        if (!gain) {
            return false;
        }
        quadOrder = std::move(moved);
        quadOrder.insert(quadOrder.end(), rest.begin(), rest.end());
        return true;
    }

    // The quad's runs of rows of one colour as flat quads of that colour, into vertices: the same sides, cut between
    // pixel rows, so the same pixels are written.
    void PushRows(const Vertex2D* q, const RowColours& rows, const glm::mat4& projection, glm::ivec4 rect) {
        const float yBottom = WindowPoint(projection * glm::vec4(q[0].position, 0.0f, 1.0f), rect).y;
        const float yTop = WindowPoint(projection * glm::vec4(q[3].position, 0.0f, 1.0f), rect).y;
        const float perRow = (q[3].position.y - q[0].position.y) / (yTop - yBottom);
        const int end = rows.y0 + static_cast<int>(rows.rgba.size());
        for (int y = rows.y0; y < end;) {
            const std::uint32_t rgba = rows.rgba[static_cast<std::size_t>(y - rows.y0)];
            int next = y + 1;
            while (next < end && rows.rgba[static_cast<std::size_t>(next - rows.y0)] == rgba) {
                ++next;
            }
            const float low =
                y == rows.y0 ? q[0].position.y : q[0].position.y + (static_cast<float>(y) - yBottom) * perRow;
            const float high =
                next == end ? q[3].position.y : q[0].position.y + (static_cast<float>(next) - yBottom) * perRow;
            std::uint8_t bytes[4];
            std::memcpy(bytes, &rgba, sizeof bytes);
            const glm::vec4 colour = glm::vec4(bytes[0], bytes[1], bytes[2], bytes[3]) / 255.0f;
            const glm::vec2 at[4] = {
                {q[0].position.x, low}, {q[1].position.x, low}, {q[2].position.x, high}, {q[3].position.x, high}};
            for (int corner : {0, 1, 2, 0, 2, 3}) {
                vertices.push_back({glm::vec3(at[corner], 0.0f), q[corner].uv, colour});
            }
            y = next;
        }
    }
    void DrawOpaqueLayer(const RenderFrame& frame, const CameraPass& pass, glm::ivec4 rect, std::size_t from,
                         KeptScene* capture);

    // The pass's viewport in the drawable, as DrawPass sets it.
    static glm::ivec4 ViewportOf(const CameraPass& pass, glm::vec2 scale, int width, int height) {
        const int x = static_cast<int>(std::lround(static_cast<float>(pass.viewport.x) * scale.x));
        const int y = static_cast<int>(std::lround(static_cast<float>(pass.viewport.y) * scale.y));
        const int w = std::min(static_cast<int>(std::lround(static_cast<float>(pass.viewport.z) * scale.x)), width - x);
        const int h =
            std::min(static_cast<int>(std::lround(static_cast<float>(pass.viewport.w) * scale.y)), height - y);
        return {x, y, w, h};
    }

    // Into out, the large opaque quads of batch b of pass p from quad `from` on; of a clipped batch, those wholly
    // inside its clip (drawn as unclipped ones) when clippedToo.
    void OpaqueQuadsOf(const RenderFrame& frame, std::size_t p, std::size_t b, std::size_t from, glm::ivec4 viewport,
                       bool clippedToo, std::vector<Occluder>& out) {
        const CameraPass& pass = frame.cameras[p];
        const Batch2D& batch = pass.batches2D[b];
        if (batch.clipped && !clippedToo) {
            return;
        }
        const TextureData* data = TextureDataOf(frame, batch.texture);
        if (batch.texture != 0 && data == nullptr) {
            return;
        }
        for (std::size_t i = from; i + 3 < batch.vertices.size(); i += 4) {
            const Vertex2D* q = &batch.vertices[i];
            glm::ivec4 outer;
            glm::ivec4 inner;
            if (!LargeOpaqueOf(p, b, batch, q, pass.projection, viewport, outer, inner) ||
                (batch.clipped && SideOfClip(q, batch) != ClipSide::Inside)) {
                continue;
            }
            if (data != nullptr && !OpaqueUnder(*data, glm::min(q[0].uv, q[2].uv), glm::max(q[0].uv, q[2].uv))) {
                continue;
            }
            out.push_back({p, b, i, inner});
        }
    }

    // The large opaque quads of the frame's 2D batches, which hide what is drawn before them.
    void FindOccluders(const RenderFrame& frame, glm::vec2 scale, int width, int height) {
        occluders.clear();
        // Smaller ones than kLargeQuadSide save little and cost a test for every quad drawn before them.
        constexpr std::size_t kMost = 8;
        for (std::size_t p = 0; p < frame.cameras.size(); ++p) {
            const CameraPass& pass = frame.cameras[p];
            const glm::ivec4 viewport = ViewportOf(pass, scale, width, height);
            if (viewport.z <= 0 || viewport.w <= 0) {
                continue;
            }
            for (std::size_t b = 0; b < pass.batches2D.size(); ++b) {
                OpaqueQuadsOf(frame, p, b, 0, viewport, false, occluders);
            }
        }
        if (occluders.size() > kMost) {
            // The largest, kept in drawing order.
            std::vector<Occluder> largest = occluders;
            const auto area = [](const Occluder& o) {
                return static_cast<std::int64_t>(o.rect.z - o.rect.x) * (o.rect.w - o.rect.y);
            };
            std::nth_element(largest.begin(), largest.begin() + kMost - 1, largest.end(),
                             [&](const Occluder& a, const Occluder& b) { return area(a) > area(b); });
            const std::int64_t least = area(largest[kMost - 1]);
            std::size_t taken = 0;
            std::erase_if(occluders, [&](const Occluder& o) { return area(o) < least || ++taken > kMost; });
        }
        cover.reset();
        std::int64_t largest = 0;
        for (const Occluder& o : occluders) {
            const std::int64_t area = static_cast<std::int64_t>(o.rect.z - o.rect.x) * (o.rect.w - o.rect.y);
            const glm::ivec4 viewport = ViewportOf(frame.cameras[o.pass], scale, width, height);
            if (area > largest && 2 * area >= static_cast<std::int64_t>(viewport.z) * viewport.w) {
                largest = area;
                cover = o;
            }
        }
        FindCutters(frame, scale, width, height);
    }

    // The large opaque quads after the cover in its pass, those of a scrolled list wholly inside its clip with them,
    // which hide the cover where they lie; too small ones save less than the draws of the parts they make.
    void FindCutters(const RenderFrame& frame, glm::vec2 scale, int width, int height) {
        cutters.clear();
        if (!cover) {
            return;
        }
        const CameraPass& pass = frame.cameras[cover->pass];
        const glm::ivec4 viewport = ViewportOf(pass, scale, width, height);
        for (std::size_t b = cover->batch; b < pass.batches2D.size(); ++b) {
            OpaqueQuadsOf(frame, cover->pass, b, b == cover->batch ? cover->quad + 4 : 0, viewport, true, cutters);
        }
        for (Occluder& o : cutters) {
            WidenCutter(frame, viewport, o);
        }
        const auto area = [](const glm::ivec4& r) { return static_cast<std::int64_t>(r.z - r.x) * (r.w - r.y); };
        const std::int64_t coverArea = area(cover->rect);
        std::erase_if(cutters, [&](const Occluder& o) { return 64 * area(o.rect) < coverArea; });
    }

    // A cutter joined with the opaque quads of its batch after the cover that lie right beside it along one axis
    // with the same span (a framed panel's side pieces), the larger way: every pixel whose centre lies inside the
    // joined rectangle is written by one of them, hiding the cover there too.
    void WidenCutter(const RenderFrame& frame, const glm::ivec4& viewport, Occluder& o) const {
        const CameraPass& pass = frame.cameras[o.pass];
        const Batch2D& batch = pass.batches2D[o.batch];
        const TextureData* data = TextureDataOf(frame, batch.texture);
        const auto box = [](const Vertex2D* q, glm::vec4& out) {
            out = {std::min(q[0].position.x, q[1].position.x), std::min(q[0].position.y, q[2].position.y),
                   std::max(q[0].position.x, q[1].position.x), std::max(q[0].position.y, q[2].position.y)};
            return q[0].position.y == q[1].position.y && q[2].position.y == q[3].position.y &&
                   q[0].position.x == q[3].position.x && q[1].position.x == q[2].position.x;
        };
        glm::vec4 own;
        if (!box(&batch.vertices[o.quad], own)) {
            return;
        }
        const std::size_t first = o.batch == cover->batch ? cover->quad + 4 : 0;
        const auto opaque = [&](const Vertex2D* q) {
            return std::all_of(q, q + 4, [](const Vertex2D& v) { return v.color.a == 1.0f; }) &&
                   (!batch.clipped || SideOfClip(q, batch) == ClipSide::Inside) &&
                   (batch.texture == 0 ||
                    (data != nullptr && OpaqueUnder(*data, glm::min(q[0].uv, q[2].uv), glm::max(q[0].uv, q[2].uv))));
        };
        // Along x (axis 0) or y (axis 1): the joined box.
        const auto widened = [&](int axis) {
            const int other = 1 - axis;
            glm::vec4 joined = own;
            for (bool grew = true; grew;) {
                grew = false;
                for (std::size_t i = first; i + 3 < batch.vertices.size(); i += 4) {
                    glm::vec4 b;
                    const Vertex2D* q = &batch.vertices[i];
                    if (i == o.quad || !box(q, b) || b[other] != joined[other] || b[other + 2] != joined[other + 2] ||
                        (b[axis] != joined[axis + 2] && b[axis + 2] != joined[axis]) || !opaque(q)) {
                        continue;
                    }
                    joined[axis] = std::min(joined[axis], b[axis]);
                    joined[axis + 2] = std::max(joined[axis + 2], b[axis + 2]);
                    grew = true;
                }
            }
            return joined;
        };
        const auto pixels = [&](const glm::vec4& b, glm::ivec4& inner) {
            const glm::vec4 white(1.0f);
            const Vertex2D q[4] = {{{b.x, b.y}, {0, 0}, white},
                                   {{b.z, b.y}, {0, 0}, white},
                                   {{b.z, b.w}, {0, 0}, white},
                                   {{b.x, b.w}, {0, 0}, white}};
            glm::ivec4 outer;
            return QuadPixels(q, pass.projection, viewport, outer, inner) && inner.z > inner.x && inner.w > inner.y;
        };
        const auto area = [](const glm::ivec4& r) { return static_cast<std::int64_t>(r.z - r.x) * (r.w - r.y); };
        const glm::ivec4 alone = o.rect;
        for (int axis : {0, 1}) {
            glm::ivec4 inner;
            if (pixels(widened(axis), inner) && Inside(alone, inner) && area(inner) > area(o.rect)) {
                o.rect = inner;
            }
        }
    }

    // Whether the passes after the first can be drawn over the offscreen picture, and where they differ from those
    // it holds (see overlaysFit).
    void PlanOverlays(const RenderFrame& frame, glm::vec2 scale, int width, int height) {
        overlaysFit = !cover;
        overlaysCompare = false;
        overlaysChanged.clear();
        overlaysNow.clear();
        for (std::size_t p = 1; p < frame.cameras.size() && overlaysFit; ++p) {
            const CameraPass& pass = frame.cameras[p];
            const glm::ivec4 rect = ViewportOf(pass, scale, width, height);
            if (rect.z <= 0 || rect.w <= 0) {
                continue;  // not drawn
            }
            overlaysFit = pass.clear == ClearMode::Depth && pass.opaque.empty() && pass.transparent.empty() &&
                          pass.lines.empty() && pass.particles.empty() && pass.decals.empty() &&
                          (pass.batches2D.empty() || rect == glm::ivec4(0, 0, width, height));
            if (overlaysFit && !pass.batches2D.empty()) {
                overlaysNow.push_back({p, {rect, pass.projection, {}, RevisionsOf(pass.batches2D)}});
            }
        }
        if (!overlaysFit || !shown.overlaid || overlaysNow.size() != shown.overlays.size()) {
            return;
        }
        for (std::size_t i = 0; i < overlaysNow.size(); ++i) {
            const Overlay& now = overlaysNow[i].second;
            if (now.rect != shown.overlays[i].rect || now.projection != shown.overlays[i].projection) {
                return;
            }
        }
        overlaysCompare = true;
        for (std::size_t i = 0; i < overlaysNow.size(); ++i) {
            ChangedQuads(shown.overlays[i], frame.cameras[overlaysNow[i].first].batches2D,
                         overlaysNow[i].second.textures);
        }
        FindCovers(frame);
    }

    // Into overlayCovers, the inner pixels of the later passes' opaque quads that no quad differing from the
    // picture's touches: there the picture already holds what those passes draw over anything. Pieces of a framed
    // panel side by side with the same span join.
    void FindCovers(const RenderFrame& frame) {
        overlayCovers.clear();
        opaquePartsNow.clear();
        opaqueTexelsNow.clear();
        for (const auto& [p, overlay] : overlaysNow) {
            OpaqueQuads(frame, p, overlay.rect, 1, [&](std::size_t, std::size_t, const glm::ivec4& inner) {
                const glm::ivec4 box{inner.x, inner.y, inner.z - inner.x, inner.w - inner.y};
                if (std::none_of(overlaysChanged.begin(), overlaysChanged.end(),
                                 [&](const glm::ivec4& c) { return Overlap(c, box); })) {
                    overlayCovers.push_back(inner);
                }
            });
        }
        std::swap(opaqueParts, opaquePartsNow);
        std::swap(opaqueTexels, opaqueTexelsNow);
        // Always the first pair in order that joins, into the first of the two. Pairs of covers left as they were
        // stay apart, so after a join only the pairs with the grown one are looked at again: those before it first.
        const auto joins = [](const glm::ivec4& a, const glm::ivec4& b) {
            const bool column = a.x == b.x && a.z == b.z && (a.w == b.y || b.w == a.y);
            const bool row = a.y == b.y && a.w == b.w && (a.z == b.x || b.z == a.x);
            return column || row;
        };
        // Joins cover j into cover i (i before j).
        const auto join = [&](std::size_t i, std::size_t j) {
            glm::ivec4& a = overlayCovers[i];
            const glm::ivec4& b = overlayCovers[j];
            a = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
            overlayCovers.erase(overlayCovers.begin() + static_cast<std::ptrdiff_t>(j));
        };
        for (std::size_t i = 0; i < overlayCovers.size();) {
            std::size_t j = i + 1;
            while (j < overlayCovers.size() && !joins(overlayCovers[i], overlayCovers[j])) {
                ++j;
            }
            if (j == overlayCovers.size()) {
                ++i;
                continue;
            }
            join(i, j);
            for (std::size_t before = 0; before < i;) {
                if (joins(overlayCovers[before], overlayCovers[i])) {
                    join(before, i);
                    i = before;
                    before = 0;
                } else {
                    ++before;
                }
            }
        }
    }

    // The opaque part (OpaqueInside) of a quad over texels not all opaque, as found in a frame: the next one finds it
    // here while the quad, the texture's pixels and the viewport stay.
    struct OpaquePart {
        // Not held: a shared hold would make the glyph atlas copy its 4 MB at the next glyph it adds. The weak one
        // keeps the block's address from being reused, so the same owner is the same pixels.
        std::weak_ptr<const TextureData> data;
        std::uint64_t revision = 0;
        Vertex2D quad[4];
        glm::mat4 projection{1.0f};
        glm::ivec4 viewport{0};
        bool found = false;
        glm::ivec4 inner{0};
    };
    std::vector<OpaquePart> opaqueParts;
    std::vector<OpaquePart> opaquePartsNow;

    // Whether the texels under a uv rectangle are all opaque (OpaqueUnder), as found for the covers in a frame: the
    // next one asks again in the same order while the quads stay.
    struct OpaqueTexels {
        std::weak_ptr<const TextureData> data;  // not held, as in OpaquePart
        std::uint64_t revision = 0;
        glm::vec2 low{0.0f};
        glm::vec2 high{0.0f};
        bool opaque = false;
    };
    std::vector<OpaqueTexels> opaqueTexels;
    std::vector<OpaqueTexels> opaqueTexelsNow;

    bool OpaqueTexelsOf(const FrameTexture& texture, glm::vec2 low, glm::vec2 high) {
        const std::size_t next = opaqueTexelsNow.size();
        if (next < opaqueTexels.size()) {
            const OpaqueTexels& was = opaqueTexels[next];
            if (!was.data.owner_before(texture.data) && !texture.data.owner_before(was.data) &&
                was.revision == texture.revision && was.low == low && was.high == high) {
                opaqueTexelsNow.push_back(was);
                return was.opaque;
            }
        }
        opaqueTexelsNow.push_back({texture.data, texture.revision, low, high, OpaqueUnder(*texture.data, low, high)});
        return opaqueTexelsNow.back().opaque;
    }

    bool OpaquePartOf(const FrameTexture& texture, const Vertex2D* q, const glm::mat4& projection, glm::ivec4 viewport,
                      glm::ivec4& inner) {
        const auto same = [&](const OpaquePart& p) {
            return !p.data.owner_before(texture.data) && !texture.data.owner_before(p.data) &&
                   p.revision == texture.revision && p.viewport == viewport && p.projection == projection &&
                   std::memcmp(p.quad, q, sizeof p.quad) == 0;
        };
        // The quads come in the same order as in the frame before while they stay.
        const std::size_t next = opaquePartsNow.size();
        auto it = next < opaqueParts.size() && same(opaqueParts[next])
                      ? opaqueParts.begin() + static_cast<std::ptrdiff_t>(next)
                      : std::find_if(opaqueParts.begin(), opaqueParts.end(), same);
        OpaquePart part;
        if (it != opaqueParts.end()) {
            part = *it;
        } else {
            part.data = texture.data;
            part.revision = texture.revision;
            std::memcpy(part.quad, q, sizeof part.quad);
            part.projection = projection;
            part.viewport = viewport;
            part.inner = inner;
            part.found = OpaqueInside(*texture.data, q, projection, viewport, part.inner);
        }
        inner = part.inner;
        opaquePartsNow.push_back(std::move(part));
        return opaquePartsNow.back().found;
    }

    // The smallest side, in pixels, of a quad whose opaque part is looked for: the part of a smaller one would be
    // too small to keep.
    static constexpr int kOpaquePartSide = 16;

    // Calls found(batch, first vertex, inner) for each quad of the pass's unclipped batches that writes every pixel
    // of inner (x0 y0 inclusive, x1 y1 exclusive, at least minSide each way) with nothing of what lay there: opaque
    // in its vertex colours and in every texel it samples there (all of its inner pixels, or its opaque part).
    template <typename Found>
    void OpaqueQuads(const RenderFrame& frame, std::size_t p, glm::ivec4 viewport, int minSide, Found found) {
        const CameraPass& pass = frame.cameras[p];
        for (std::size_t b = 0; b < pass.batches2D.size(); ++b) {
            const Batch2D& batch = pass.batches2D[b];
            const FrameTexture* texture = FrameTextureOf(frame, batch.texture);
            const TextureData* data = texture != nullptr ? texture->data.get() : nullptr;
            if (batch.clipped || (batch.texture != 0 && data == nullptr)) {
                continue;
            }
            for (std::size_t i = 0; i + 3 < batch.vertices.size(); i += 4) {
                const Vertex2D* q = &batch.vertices[i];
                glm::ivec4 outer;
                glm::ivec4 inner;
                if (!LargeOpaqueOf(p, b, batch, q, pass.projection, viewport, outer, inner, minSide)) {
                    continue;
                }
                // Where a quad of the passes changed, nothing is kept: there the part is not looked for (each
                // frame of a quad that moves would look for it again).
                const glm::ivec4 box{inner.x, inner.y, inner.z - inner.x, inner.w - inner.y};
                if (data != nullptr &&
                    !OpaqueTexelsOf(*texture, glm::min(q[0].uv, q[2].uv), glm::max(q[0].uv, q[2].uv)) &&
                    (inner.z - inner.x < kOpaquePartSide || inner.w - inner.y < kOpaquePartSide ||
                     std::any_of(overlaysChanged.begin(), overlaysChanged.end(),
                                 [&](const glm::ivec4& c) { return Overlap(c, box); }) ||
                     !OpaquePartOf(*texture, q, pass.projection, viewport, inner))) {
                    continue;
                }
                found(b, i, inner);
            }
        }
    }

    // The frame's listing of a texture the GPU holds; null for none.
    const FrameTexture* FrameTextureOf(const RenderFrame& frame, std::uint64_t id) const {
        if (id == 0 || textures.find(id) == textures.end()) {
            return nullptr;
        }
        const auto it = std::find_if(frame.textures.begin(), frame.textures.end(),
                                     [&](const FrameTexture& t) { return t.id == id; });
        return it == frame.textures.end() ? nullptr : &*it;
    }

    // The data last listed for a texture the GPU holds; null for none.
    const TextureData* TextureDataOf(const RenderFrame& frame, std::uint64_t id) const {
        const FrameTexture* texture = FrameTextureOf(frame, id);
        return texture != nullptr ? texture->data.get() : nullptr;
    }

    // True when nothing of the pass over its kept layer lies at the nearest depth, which only the kept covers then
    // hold: the layer's own depth, and every item drawn over it beyond the near plane by a margin.
    bool BeyondNearPlane(const CameraPass& pass, const KeptScene& layer) const {
        if (!(layer.nearest > 0.0f) || layer.in.groups.empty()) {
            return false;
        }
        constexpr float kNear = 1e-3f;
        const auto beyond = [&](const DrawItem& item) {
            const auto mesh = meshes.find(item.mesh);
            if (mesh == meshes.end()) {
                return true;  // not drawn
            }
            const glm::mat4 toClip = meshPass.viewProjection * item.model;
            const glm::vec3 low = mesh->second.low;
            const glm::vec3 high = mesh->second.high;
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 p((corner & 1) != 0 ? high.x : low.x, (corner & 2) != 0 ? high.y : low.y,
                                  (corner & 4) != 0 ? high.z : low.z);
                const glm::vec4 clip = toClip * glm::vec4(p, 1.0f);
                if (!(clip.w > 0.0f) || !(clip.z > (kNear - 1.0f) * clip.w)) {
                    return false;
                }
            }
            return true;
        };
        const DrawGroup& last = layer.in.groups.back().group;
        const auto from = std::min<std::size_t>(last.first + last.count, pass.opaque.size());
        return std::all_of(pass.opaque.begin() + static_cast<std::ptrdiff_t>(from), pass.opaque.end(), beyond) &&
               std::all_of(pass.transparent.begin(), pass.transparent.end(), beyond);
    }

    // Of the covers, the parts inside the changed boxes worth keeping, into keptCovers: the largest few, as each
    // costs the copy of the layer more pieces.
    void KeepCovers() {
        keptCovers.clear();
        constexpr int kMinSide = 8;
        constexpr std::size_t kMost = 12;
        for (const glm::ivec4& c : overlayCovers) {
            for (const glm::ivec4& box : changed) {
                const int x0 = std::max(c.x, box.x);
                const int y0 = std::max(c.y, box.y);
                const int x1 = std::min(c.z, box.x + box.z);
                const int y1 = std::min(c.w, box.y + box.w);
                if (x1 - x0 >= kMinSide && y1 - y0 >= kMinSide) {
                    keptCovers.push_back({x0, y0, x1 - x0, y1 - y0});
                }
            }
        }
        if (keptCovers.size() > kMost) {
            std::partial_sort(keptCovers.begin(), keptCovers.begin() + kMost, keptCovers.end(),
                              [](const glm::ivec4& a, const glm::ivec4& b) {
                                  return static_cast<std::int64_t>(a.z) * a.w > static_cast<std::int64_t>(b.z) * b.w;
                              });
            keptCovers.resize(kMost);
        }
    }

    // True when a box (x, y, width, height) lies wholly inside one kept cover: what is drawn there changes nothing.
    bool WithinKeptCover(const glm::ivec4& box) const {
        return std::any_of(keptCovers.begin(), keptCovers.end(), [&](const glm::ivec4& c) {
            return box.x >= c.x && box.y >= c.y && box.x + box.z <= c.x + c.z && box.y + box.w <= c.y + c.w;
        });
    }

    // Of the triangles of each item over the layer known to show, drops those wholly inside a kept cover (a pixel
    // wider round for rounding): the cover's depth is nearest, so every fragment of them fails the depth test.
    void DropUnderCovers(const CameraPass& pass) {
        const auto inCover = [&](const glm::vec2& low, const glm::vec2& high) {
            return std::any_of(keptCovers.begin(), keptCovers.end(), [&](const glm::ivec4& c) {
                return low.x - 1.0f >= static_cast<float>(c.x) && low.y - 1.0f >= static_cast<float>(c.y) &&
                       high.x + 1.0f <= static_cast<float>(c.x + c.z) && high.y + 1.0f <= static_cast<float>(c.y + c.w);
            });
        };
        for (std::size_t i = 0; i < showsKnown.size() && i < pass.opaque.size(); ++i) {
            std::vector<std::uint32_t>& shows = showsNow[i];
            std::vector<glm::vec4>& boxes = showsBoxes[i];
            if (showsKnown[i] == 0 || shows.empty() || boxes.size() * 3 != shows.size()) {
                continue;
            }
            // The boxes ReachOf found for them, unsure ones the whole plane.
            std::size_t left = 0;
            for (std::size_t t = 0; t < boxes.size(); ++t) {
                const glm::vec4 box = boxes[t];
                if (inCover({box.x, box.y}, {box.z, box.w})) {
                    continue;
                }
                boxes[left] = box;
                for (std::size_t c = 0; c < 3; ++c) {
                    shows[3 * left + c] = shows[3 * t + c];
                }
                ++left;
            }
            shows.resize(3 * left);
            boxes.resize(left);
        }
    }

    // Sets the depth of the kept covers nearest, colour untouched: nothing of the first pass is shaded there, and the
    // later passes' quads drawn in parts, tested against it, leave them. Those marked by the frame that last drew
    // the picture, over the same layer, are nearest still: nothing since wrote depth there (the items over the layer
    // fail the test there, the rest write none, the copies of the layer go around them, and frames between drew
    // nothing offscreen).
    void MarkCovers(const glm::ivec4& viewport, const KeptScene& layer) {
        const bool marked = markedDraw != 0 && shown.draw == markedDraw && markedLayer == layer.serial;
        maskRects.clear();
        for (const glm::ivec4& c : keptCovers) {
            for (const glm::ivec4& r : marked ? Outside(c, markedCovers) : std::vector<glm::ivec4>{c}) {
                maskRects.push_back({r.x, r.y, r.x + r.z, r.y + r.w});
            }
        }
        NearestIn(maskRects, viewport);
    }

    // The offscreen picture holds the later passes as this frame drew them over it, or none.
    void RememberOverlays(const RenderFrame& frame) {
        shown.overlaid = overlaysOffscreen;
        shown.overlays.clear();
        if (!overlaysOffscreen) {
            return;
        }
        for (auto& [p, overlay] : overlaysNow) {
            overlay.batches = frame.cameras[p].batches2D;
            shown.overlays.push_back(std::move(overlay));
        }
    }

    // Into overlaysChanged, the boxes where the batches draw otherwise than the overlay did: a pixel that no quad
    // differing between them touches is covered by the same quads in the same order.
    void ChangedQuads(const Overlay& was, const std::vector<Batch2D>& batches,
                      const std::vector<std::pair<std::uint64_t, std::uint64_t>>& revisions) {
        // A texture whose pixels changed changes every quad drawn with it.
        const auto stale = [&](std::uint64_t id) {
            const auto then =
                std::find_if(was.textures.begin(), was.textures.end(), [&](const auto& t) { return t.first == id; });
            const auto now =
                std::find_if(revisions.begin(), revisions.end(), [&](const auto& t) { return t.first == id; });
            return then == was.textures.end() || now == revisions.end() || then->second != now->second;
        };
        struct Quad {
            const Batch2D* batch;
            const Vertex2D* q;
        };
        const auto flatten = [](const std::vector<Batch2D>& list) {
            std::vector<Quad> out;
            for (const Batch2D& batch : list) {
                for (std::size_t i = 0; i + 3 < batch.vertices.size(); i += 4) {
                    out.push_back({&batch, &batch.vertices[i]});
                }
            }
            return out;
        };
        const std::vector<Quad> a = flatten(was.batches);
        const std::vector<Quad> b = flatten(batches);
        const auto same = [&](const Quad& x, const Quad& y) {
            return x.batch->texture == y.batch->texture && x.batch->clipped == y.batch->clipped &&
                   x.batch->clipRect == y.batch->clipRect && x.batch->clipSoftness == y.batch->clipSoftness &&
                   std::memcmp(x.q, y.q, 4 * sizeof(Vertex2D)) == 0 && !stale(y.batch->texture);
        };
        std::size_t head = 0;
        while (head < a.size() && head < b.size() && same(a[head], b[head])) {
            ++head;
        }
        std::size_t tail = 0;
        while (tail < a.size() - head && tail < b.size() - head &&
               same(a[a.size() - 1 - tail], b[b.size() - 1 - tail])) {
            ++tail;
        }
        const auto add = [&](const Quad& quad) {
            const glm::ivec4 box = QuadReach(quad.q, was.projection, was.rect);
            if (box.z > 0 && box.w > 0) {
                overlaysChanged.push_back(box);
            }
        };
        // Between the same first and last quads: pair by pair when as many, else all of them.
        const bool paired = a.size() == b.size();
        for (std::size_t i = head; i < a.size() - tail; ++i) {
            if (!paired || !same(a[i], b[i])) {
                add(a[i]);
            }
        }
        for (std::size_t i = head; i < b.size() - tail; ++i) {
            if (!paired || !same(a[i], b[i])) {
                add(b[i]);
            }
        }
    }

    // True when a quad drawn at (pass, batch, quad) lies wholly inside an occluder drawn after it.
    bool Hidden(std::size_t pass, std::size_t batch, std::size_t quad, const glm::ivec4& outer) const {
        for (const Occluder& o : occluders) {
            const bool later =
                o.pass > pass || (o.pass == pass && (o.batch > batch || (o.batch == batch && o.quad > quad)));
            if (later && Inside(outer, o.rect)) {
                return true;
            }
        }
        return false;
    }

    // The pass's occluders and the later ones within the viewport (x0 y0 inclusive, x1 y1 exclusive).
    void MaskRects(std::size_t pass, const glm::ivec4& viewport, std::vector<glm::ivec4>& out) const {
        out.clear();
        for (const Occluder& o : occluders) {
            if (o.pass < pass) {
                continue;
            }
            const glm::ivec4 r{std::max(o.rect.x, viewport.x), std::max(o.rect.y, viewport.y),
                               std::min(o.rect.z, viewport.x + viewport.z),
                               std::min(o.rect.w, viewport.y + viewport.w)};
            if (r.z > r.x && r.w > r.y) {
                out.push_back(r);
            }
        }
    }

    // Fills the depth of what the pass's occluders and the later ones cover as nearest, colour untouched, so the
    // pass's geometry there fails the depth test before it is shaded.
    void MaskOccluded(std::size_t pass, const glm::ivec4& viewport) {
        MaskRects(pass, viewport, maskRects);
        if (strips.empty()) {
            NearestIn(maskRects, viewport);
            return;
        }
        // In strips the pass draws nothing else: a rect is drawn only in the strips it meets, and one that meets
        // none (a cover's own, which the strips go around) not at all.
        std::erase_if(maskRects, [&](const glm::ivec4& r) {
            return std::none_of(strips.begin(), strips.end(), [&](const glm::ivec4& s) {
                return Meets(r, {s.x, s.y, s.x + s.z, s.y + s.w});
            });
        });
        glm::ivec4 reach(0);
        for (const glm::ivec4& r : maskRects) {
            reach = Joined(reach, {r.x, r.y, r.z - r.x, r.w - r.y});
        }
        within = reach;
        NearestIn(maskRects, viewport);
        within.reset();
    }

    // Sets the depth of the rects (x0 y0 inclusive, x1 y1 exclusive) of the viewport nearest, colour untouched.
    void NearestIn(const std::vector<glm::ivec4>& rects, const glm::ivec4& viewport) {
        vertices.clear();
        for (const glm::ivec4& r : rects) {
            const auto ndc = [&](int px, int py) {
                return glm::vec3(2.0f * static_cast<float>(px - viewport.x) / static_cast<float>(viewport.z) - 1.0f,
                                 2.0f * static_cast<float>(py - viewport.y) / static_cast<float>(viewport.w) - 1.0f,
                                 -1.0f);
            };
            AddQuad(ndc(r.x, r.y), ndc(r.z, r.y), ndc(r.z, r.w), ndc(r.x, r.w), glm::vec4(1.0f));
        }
        if (vertices.empty()) {
            return;
        }
        glUseProgram(programs[kDynamicProgram]);
        const glm::mat4 identity(1.0f);
        glUniformMatrix4fv(dynamicUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(identity));
        glUniform1i(dynamicUniforms.flat, 0);
        glUniform1i(dynamicUniforms.clipped, 0);
        glUniform1i(dynamicUniforms.texture, 0);
        const glm::vec4 white(1.0f);
        glUniform4fv(dynamicUniforms.color, 1, glm::value_ptr(white));
        DrawDepthAlways();
    }

    // The gathered vertices written into depth alone, over whatever depth lies there; no colour.
    void DrawDepthAlways() {
        BindTexture(0);
        UseBlend(BlendMode::Opaque);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glDepthMask(GL_TRUE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        DrawDynamic(GL_TRIANGLES);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthFunc(GL_LESS);
    }

    // The revisions of the textures the batches draw with, as on the GPU now.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> RevisionsOf(const std::vector<Batch2D>& batches) const {
        std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
        for (const Batch2D& batch : batches) {
            if (std::none_of(out.begin(), out.end(), [&](const auto& t) { return t.first == batch.texture; })) {
                const auto it = textures.find(batch.texture);
                out.emplace_back(batch.texture, it != textures.end() ? it->second.revision : 0);
            }
        }
        return out;
    }

    // Inside the cover nothing drawn before it shows: the pixels there are those of the cover and what its pass
    // draws after it. While those are drawn the same, the pixels are too; true when they are as last drawn, and
    // then the picture kept of them comes back in place of drawing them.
    bool SameUnderCover(const CameraPass& pass, glm::ivec4 rect) {
        coverNow.assign(pass.batches2D.begin() + static_cast<std::ptrdiff_t>(cover->batch), pass.batches2D.end());
        std::vector<Vertex2D>& first = coverNow.front().vertices;
        first.erase(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(cover->quad));
        const glm::ivec4 inside{cover->rect.x, cover->rect.y, cover->rect.z - cover->rect.x,
                                cover->rect.w - cover->rect.y};
        const bool same = coverKept.rect == inside && coverViewport == rect &&
                          coverKept.projection == pass.projection && coverTarget == target &&
                          SameBatches(coverKept.batches, coverNow) && coverKept.textures == RevisionsOf(coverNow);
        coverKept.lastUsed = draws;
        if (!same) {
            FreeImage(coverKept);
            coverPainted = false;
            coverKept.rect = inside;
            coverViewport = rect;
            coverKept.projection = pass.projection;
            coverKept.batches = std::move(coverNow);
            coverKept.textures = RevisionsOf(coverKept.batches);
            coverTarget = target;
        }
        return same;
    }

    // The cover's own pixels (x0, y0, x1, y1, as QuadPixels gives them) less those of its cutters, which hide it
    // there, as strips; false when none of them meets it.
    bool StripsOfCover(const glm::ivec4& outer) {
        std::vector<glm::ivec4> parts{outer};
        bool cut = false;
        for (const Occluder& o : cutters) {
            std::vector<glm::ivec4> rest;
            for (const glm::ivec4& a : parts) {
                const glm::ivec4& h = o.rect;
                if (h.x >= a.z || h.z <= a.x || h.y >= a.w || h.w <= a.y) {
                    rest.push_back(a);
                    continue;
                }
                cut = true;
                const int y0 = std::max(a.y, h.y);
                const int y1 = std::min(a.w, h.w);
                for (const glm::ivec4& piece : {glm::ivec4(a.x, a.y, a.z, h.y), glm::ivec4(a.x, h.w, a.z, a.w),
                                                glm::ivec4(a.x, y0, h.x, y1), glm::ivec4(h.z, y0, a.z, y1)}) {
                    if (piece.z > piece.x && piece.w > piece.y) {
                        rest.push_back(piece);
                    }
                }
            }
            parts = std::move(rest);
        }
        if (!cut) {
            return false;
        }
        strips.clear();
        for (const glm::ivec4& p : parts) {
            strips.push_back({p.x, p.y, p.z - p.x, p.w - p.y});
        }
        if (strips.empty()) {
            strips.push_back({outer.x, outer.y, 0, 0});
        }
        return true;
    }

    // The kept pass drawn the same as this one (same true), else the one to remember it in.
    KeptPass* FindKept(const CameraPass& pass, glm::ivec4 rect, bool& same) {
        KeptPass* slot = nullptr;
        for (KeptPass& k : kept) {
            if (k.rect != rect || k.view != pass.view || k.projection != pass.projection ||
                k.clearColor != pass.clearColor) {
                continue;
            }
            if (SameBatches(k.batches, pass.batches2D) && k.textures == RevisionsOf(pass.batches2D)) {
                same = true;
                k.lastUsed = draws;
                return &k;
            }
            slot = &k;
        }
        if (slot == nullptr) {
            // A few screens at most are kept; the one unused longest makes room.
            constexpr std::size_t kKeptPasses = 4;
            slot = &RoomIn(kept, kKeptPasses);
        }
        slot->lastUsed = draws;
        return slot;
    }

    void Remember(KeptPass& k, const CameraPass& pass, glm::ivec4 rect) {
        FreeImage(k);
        k.rect = rect;
        k.view = pass.view;
        k.projection = pass.projection;
        k.clearColor = pass.clearColor;
        k.batches = pass.batches2D;
        k.textures = RevisionsOf(pass.batches2D);
    }

    // Copies the pass's rectangle as just drawn, upside down and in the window's order of channels as the offscreen
    // picture, so that it comes back by a plain copy.
    void KeepImage(KeptPass& k) {
        if (k.image == 0) {
            glGenTextures(1, &k.image);
            glBindTexture(GL_TEXTURE_2D, k.image);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, k.rect.z, k.rect.w, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
            glGenFramebuffers(1, &k.framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, k.framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, k.image, 0);
            const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            glBindFramebuffer(GL_FRAMEBUFFER, target);
            if (!complete) {
                FreeImage(k);
                return;
            }
        }
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, k.framebuffer);
        glBlitFramebuffer(k.rect.x, k.rect.y, k.rect.x + k.rect.z, k.rect.y + k.rect.w, 0, k.rect.w, k.rect.z, 0,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
    }

    // Draws into the cover's picture from now on, made or fitted to the pass's rect (which must start at the
    // drawable's corner); false when it cannot be.
    bool PaintCover(glm::ivec4 rect) {
        if (rect.x != 0 || rect.y != 0 || offscreenRefused ||
            !(epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control"))) {
            return false;
        }
        if (coverSize != glm::ivec2(rect.z, rect.w)) {
            FreeCoverPicture();
            // The batch's texture is bound by now, and drawn with next.
            GLint bound = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            glGenTextures(1, &coverColor);
            glBindTexture(GL_TEXTURE_2D, coverColor);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rect.z, rect.w, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
            glGenFramebuffers(1, &coverFramebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, coverFramebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, coverColor, 0);
            const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            glBindFramebuffer(GL_FRAMEBUFFER, target);
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
            if (!complete) {
                FreeCoverPicture();
                return false;
            }
            coverSize = {rect.z, rect.w};
        }
        target = coverFramebuffer;
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        // Only the cover's own pixels come back from the picture: nothing is drawn there around them.
        const glm::ivec4& c = cover->rect;
        const int x0 = std::max(c.x, scissorBox.x);
        const int y0 = std::max(c.y, scissorBox.y);
        const int x1 = std::min(c.z, scissorBox.x + scissorBox.z);
        const int y1 = std::min(c.w, scissorBox.y + scissorBox.w);
        Scissor({x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)});
        return true;
    }

    // The cover's kept picture copied back into its rect.
    void RestoreCover() {
        if (!coverPainted) {
            BlitKept(coverKept);
            return;
        }
        const glm::ivec4& r = coverKept.rect;
        const int h = coverSize.y;
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, coverFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        glBlitFramebuffer(r.x, h - r.y - r.w, r.x + r.z, h - r.y, r.x, r.y + r.w, r.x + r.z, r.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
    }

    void FreeCoverPicture() {
        coverPainted = false;
        glDeleteFramebuffers(1, &coverFramebuffer);
        glDeleteTextures(1, &coverColor);
        coverFramebuffer = 0;
        coverColor = 0;
        coverSize = glm::ivec2(0);
    }

    void BlitKept(const KeptPass& k) {
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, k.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        glBlitFramebuffer(0, k.rect.w, k.rect.z, 0, k.rect.x, k.rect.y, k.rect.x + k.rect.z, k.rect.y + k.rect.w,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
    }

    // The inputs of the pass's opaque layer as this frame draws it, into sceneNow; meshPass is the pass's.
    void GatherScene(const RenderFrame& frame, const CameraPass& pass, std::size_t passIndex, glm::ivec4 rect) {
        SceneInputs& n = sceneNow;
        n.rect = rect;
        n.clearColor = pass.clearColor;
        n.viewProjection = meshPass.viewProjection;
        n.lightDirection = meshPass.lightDirection;
        n.lightColor = meshPass.lightColor;
        n.ambient = meshPass.ambient;
        MaskRects(passIndex, rect, n.masks);
        n.opaque.assign(pass.opaque.begin(), pass.opaque.end());
        const auto revisionOf = [&](std::uint64_t id) {
            const auto it = id == 0 ? textures.end() : textures.find(id);
            return it == textures.end() ? std::uint64_t{0} : it->second.revision;
        };
        n.groups.clear();
        for (const DrawGroup& group : pass.opaqueGroups) {
            GroupInputs& g = n.groups.emplace_back();
            g.group = group;
            if (group.count == 0 || group.first + group.count > pass.opaque.size()) {
                continue;
            }
            const DrawItem& item = pass.opaque[group.first];
            const auto mesh = meshes.find(item.mesh);
            g.meshVersion = mesh == meshes.end() ? 0 : mesh->second.version;
            if (item.material < frame.materials.size()) {
                g.drawn = true;
                g.material = frame.materials[item.material];
                g.textureRevision = revisionOf(g.material.texture);
            }
        }
        n.decals.assign(pass.decals.begin(), pass.decals.end());
        n.decalMaterials.clear();
        for (const Decal& decal : pass.decals) {
            if (decal.material < frame.materials.size()) {
                const FrameMaterial& material = frame.materials[decal.material];
                n.decalMaterials.emplace_back(material, revisionOf(material.texture));
            } else {
                n.decalMaterials.emplace_back();
            }
        }
    }

    // True when the first runs of the layer cover at least half its rect on screen, so that drawing them costs more
    // than copying the layer back.
    bool WorthKeeping(const SceneInputs& n, std::size_t runs) const {
        const glm::ivec4 r = n.rect;
        const std::int64_t whole = static_cast<std::int64_t>(r.z) * r.w;
        std::int64_t covered = 0;
        for (std::size_t g = 0; g < runs && covered * 2 < whole; ++g) {
            const DrawGroup& group = n.groups[g].group;
            for (std::uint32_t i = group.first; i < group.first + group.count && i < n.opaque.size(); ++i) {
                const auto mesh = meshes.find(n.opaque[i].mesh);
                if (mesh == meshes.end()) {
                    continue;
                }
                const glm::ivec4 box =
                    ScreenBox(n.viewProjection * n.opaque[i].model, mesh->second.low, mesh->second.high, r);
                covered += static_cast<std::int64_t>(box.z) * box.w;
            }
        }
        return covered * 2 >= whole;
    }

    // What this pass does with kept layers: one to copy back (restore, drawn from its runs on, or wholly), or one to
    // capture once its runs are drawn.
    struct SceneChoice {
        KeptScene* restore = nullptr;
        KeptScene* capture = nullptr;
        std::size_t runs = 0;    // the runs the layer covers
        bool offscreen = false;  // the pass is drawn offscreen, where its layers are kept
    };

    // A kept layer for the same rect is replaced first, else the one unused longest.
    KeptScene& SceneSlot(glm::ivec4 rect) {
        constexpr std::size_t kKeptScenes = 2;
        const auto same =
            std::find_if(scenes.begin(), scenes.end(), [&](const KeptScene& k) { return k.in.rect == rect; });
        KeptScene& slot = same != scenes.end() ? *same : RoomIn(scenes, kKeptScenes);
        FreeScene(slot);
        slot.lastUsed = draws;
        return slot;
    }

    // Picks, from sceneNow, a kept layer drawn from the same inputs, whole or from its first runs; else, when the
    // pass's inputs were drawn the same last time (wholly, or in first runs worth keeping), one to capture.
    SceneChoice ChooseScene(bool offscreenHere) {
        SceneChoice choice;
        choice.offscreen = offscreenHere;
        const SceneInputs& n = sceneNow;
        for (KeptScene& k : scenes) {
            if (k.depth != 0 && k.offscreen == offscreenHere && k.whole && SameWhole(k.in, n)) {
                choice = {&k, nullptr, n.groups.size(), offscreenHere};
            }
        }
        if (choice.restore == nullptr) {
            for (KeptScene& k : scenes) {
                if (k.depth != 0 && k.offscreen == offscreenHere && !k.whole && SameHead(k.in, n) &&
                    k.in.groups.size() < n.groups.size() &&
                    SameRuns(k.in, n, k.in.groups.size()) == k.in.groups.size()) {
                    choice = {&k, nullptr, k.in.groups.size(), offscreenHere};
                }
            }
        }
        auto seen = std::find_if(scenesSeen.begin(), scenesSeen.end(),
                                 [&](const SceneInputs& last) { return last.rect == n.rect; });
        if (choice.restore == nullptr || !choice.restore->whole) {
            if (seen != scenesSeen.end() && SameWhole(*seen, n)) {
                KeptScene& slot = SceneSlot(n.rect);
                slot.in = n;
                slot.whole = true;
                slot.offscreen = offscreenHere;
                choice = {nullptr, &slot, n.groups.size(), offscreenHere};
            } else if (choice.restore == nullptr && seen != scenesSeen.end() && SameHead(*seen, n)) {
                const std::size_t runs = SameRuns(*seen, n, n.groups.size());
                if (runs > 0 && WorthKeeping(n, runs)) {
                    KeptScene& slot = SceneSlot(n.rect);
                    slot.in = n;
                    slot.in.groups.resize(runs);
                    const DrawGroup& last = slot.in.groups.back().group;
                    slot.in.opaque.resize(last.first + last.count);
                    slot.in.decals.clear();
                    slot.in.decalMaterials.clear();
                    slot.whole = false;
                    slot.offscreen = offscreenHere;
                    choice = {nullptr, &slot, runs, offscreenHere};
                }
            }
        }
        if (choice.restore != nullptr) {
            choice.restore->lastUsed = draws;
        }
        // This frame's inputs are the rect's last seen from now on.
        if (seen == scenesSeen.end()) {
            constexpr std::size_t kSeenRects = 2;
            seen = scenesSeen.begin() + (&RoomIn(scenesSeen, kSeenRects) - scenesSeen.data());
        }
        std::swap(*seen, sceneNow);
        seen->lastUsed = draws;
        return choice;
    }

    // A kept offscreen layer of sceneNow's whole opaque layer or of its first runs, drawn from the same inputs as far
    // as the strips show: there it comes back in place of drawing them. None is captured in strips.
    KeptScene* KeptForStrips() {
        const SceneInputs& n = sceneNow;
        KeptScene* found = nullptr;
        for (KeptScene& k : scenes) {
            if (k.depth == 0 || !k.offscreen || !SameHeadIn(k.in, n, strips)) {
                continue;
            }
            const std::size_t runs = k.in.groups.size();
            const bool same = k.whole ? SameBody(k.in, n) : runs < n.groups.size() && SameRuns(k.in, n, runs) == runs;
            if (same && (found == nullptr || k.whole)) {
                found = &k;
            }
        }
        if (found != nullptr) {
            found->lastUsed = draws;
        }
        return found;
    }

    // Copies the layer's colour and depth as just drawn.
    void CaptureScene(KeptScene& k) {
        const glm::ivec4 r = k.in.rect;
        if (k.depth == 0) {
            glGenTextures(1, &k.color);
            glBindTexture(GL_TEXTURE_2D, k.color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, r.z, r.w, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
            glGenRenderbuffers(1, &k.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, k.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, sceneDepthFormat, r.z, r.w);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
            glGenFramebuffers(1, &k.framebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, k.framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, k.color, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, DepthAttachment(), GL_RENDERBUFFER, k.depth);
            const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            glBindFramebuffer(GL_FRAMEBUFFER, target);
            if (!complete) {
                FreeScene(k);
                keepScenes = false;
                return;
            }
        }
        while (glGetError() != GL_NO_ERROR) {
        }
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, k.framebuffer);
        glBlitFramebuffer(r.x, r.y, r.x + r.z, r.y + r.w, 0, 0, r.z, r.w, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glEnable(GL_SCISSOR_TEST);
        // A drawable whose depth is not of a kind a copy takes keeps no layer at all.
        if (glGetError() != GL_NO_ERROR) {
            FreeScene(k);
            keepScenes = false;
            return;
        }
        k.serial = ++captures;
        k.tileFar.clear();
        if (k.offscreen && !k.whole) {
            FarthestPerTile(k);
        }
    }

    // The layer's depth read back once, as the farthest of each tile.
    void FarthestPerTile(KeptScene& k) {
        const glm::ivec4 r = k.in.rect;
        std::vector<float> depth(static_cast<std::size_t>(r.z) * static_cast<std::size_t>(r.w));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, k.framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, r.z, r.w, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        if (glGetError() != GL_NO_ERROR) {
            return;
        }
        k.nearest = depth.empty() ? 0.0f : *std::min_element(depth.begin(), depth.end());
        k.tilesAcross = (r.z + kTile - 1) / kTile;
        const int down = (r.w + kTile - 1) / kTile;
        k.tileFar.assign(static_cast<std::size_t>(k.tilesAcross) * static_cast<std::size_t>(down), 0.0f);
        for (int row = 0; row < r.w; ++row) {
            // Kept upside down: its first row is the window's top one.
            const int y = r.w - 1 - row;
            float* tiles = &k.tileFar[static_cast<std::size_t>(y / kTile) * static_cast<std::size_t>(k.tilesAcross)];
            const float* line = &depth[static_cast<std::size_t>(row) * static_cast<std::size_t>(r.z)];
            for (int x = 0; x < r.z; ++x) {
                float& far = tiles[x / kTile];
                far = std::max(far, line[x]);
            }
        }
    }

    // Where in the pass's rect the item could change a pixel over the kept layer: the box of its triangles that are
    // not wholly behind the layer (with a margin for rounding), else its mesh's box on screen; a pixel wider round.
    // With shows, the triangles of the item that can change a pixel (their indices, in order), when they are known:
    // the rest lie wholly off the rect or behind the layer, and drawing them changes nothing.
    glm::ivec4 ReachOf(const DrawItem& item, const KeptScene& layer, glm::ivec4 rect,
                       std::vector<std::uint32_t>* shows = nullptr, bool* known = nullptr,
                       std::vector<glm::vec4>* boxes = nullptr) const {
        if (known != nullptr) {
            *known = false;
        }
        const auto it = meshes.find(item.mesh);
        if (it == meshes.end() || item.submesh >= it->second.submeshes.size()) {
            return {0, 0, 0, 0};
        }
        const GpuMesh& mesh = it->second;
        const glm::mat4 toClip = meshPass.viewProjection * item.model;
        const auto widen = [&](glm::ivec4 box) {
            if (box.z <= 0 || box.w <= 0) {
                return glm::ivec4(0);
            }
            const int x0 = std::max(rect.x, box.x - 1);
            const int y0 = std::max(rect.y, box.y - 1);
            const int x1 = std::min(rect.x + rect.z, box.x + box.z + 1);
            const int y1 = std::min(rect.y + rect.w, box.y + box.w + 1);
            return glm::ivec4(x0, y0, x1 - x0, y1 - y0);
        };
        if (!mesh.changing || layer.tileFar.empty() || rect.x != 0 || rect.y != 0 ||
            item.submesh >= mesh.changing->submeshes.size()) {
            return widen(ScreenBox(toClip, mesh.low, mesh.high, rect));
        }
        const std::vector<glm::vec3>& positions = mesh.changing->positions;
        const std::vector<std::uint32_t>& indices = mesh.changing->submeshes[item.submesh].indices;
        const int down = static_cast<int>(layer.tileFar.size()) / layer.tilesAcross;
        glm::vec2 least(std::numeric_limits<float>::max());
        glm::vec2 most(std::numeric_limits<float>::lowest());
        if (shows != nullptr) {
            shows->clear();
        }
        if (boxes != nullptr) {
            boxes->clear();
        }
        // Each vertex once, however many triangles share it: its point in normalised coordinates, w 0 where it lies
        // behind the eye.
        // With it, the sides of the rect (a pixel out) it lies beyond on screen: a triangle whose corners all lie
        // beyond one side is off the rect, as its box would tell (the screen position grows with the coordinate).
        constexpr std::uint8_t kLeft = 1, kRight = 2, kBelow = 4, kAbove = 8, kUnsure = 16;
        projected.resize(positions.size());
        sidesBeyond.resize(positions.size());
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const glm::vec4 clip = toClip * glm::vec4(positions[i], 1.0f);
            projected[i] = clip.w > 1e-6f ? glm::vec4(glm::vec3(clip) / clip.w, 1.0f) : glm::vec4(0.0f);
            const float x = (projected[i].x * 0.5f + 0.5f) * static_cast<float>(rect.z);
            const float y = (projected[i].y * 0.5f + 0.5f) * static_cast<float>(rect.w);
            std::uint8_t sides = 0;
            if (projected[i].w == 0.0f || !std::isfinite(x) || !std::isfinite(y)) {
                sides = kUnsure;
            } else {
                sides = static_cast<std::uint8_t>(
                    (x < -1.0f ? kLeft : 0) | (x > static_cast<float>(rect.z) + 1.0f ? kRight : 0) |
                    (y < -1.0f ? kBelow : 0) | (y > static_cast<float>(rect.w) + 1.0f ? kAbove : 0));
            }
            sidesBeyond[i] = sides;
        }
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            const std::uint32_t i0 = indices[t];
            const std::uint32_t i1 = indices[t + 1];
            const std::uint32_t i2 = indices[t + 2];
            if (i0 < positions.size() && i1 < positions.size() && i2 < positions.size()) {
                const std::uint8_t a = sidesBeyond[i0];
                const std::uint8_t b = sidesBeyond[i1];
                const std::uint8_t c = sidesBeyond[i2];
                if (((a | b | c) & kUnsure) == 0 && (a & b & c) != 0) {
                    continue;
                }
            }
            glm::vec3 corners[3];
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t index = indices[t + static_cast<std::size_t>(c)];
                if (index >= positions.size()) {
                    return widen(rect);
                }
                if (projected[index].w == 0.0f) {
                    return widen(rect);
                }
                corners[c] = glm::vec3(projected[index]);
            }
            const glm::vec3 low = glm::min(corners[0], glm::min(corners[1], corners[2]));
            const glm::vec3 high = glm::max(corners[0], glm::max(corners[1], corners[2]));
            const float x0 = (low.x * 0.5f + 0.5f) * static_cast<float>(rect.z);
            const float x1 = (high.x * 0.5f + 0.5f) * static_cast<float>(rect.z);
            const float y0 = (low.y * 0.5f + 0.5f) * static_cast<float>(rect.w);
            const float y1 = (high.y * 0.5f + 0.5f) * static_cast<float>(rect.w);
            if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) {
                return widen(rect);
            }
            if (x1 < -1.0f || y1 < -1.0f || x0 > static_cast<float>(rect.z) + 1.0f ||
                y0 > static_cast<float>(rect.w) + 1.0f) {
                continue;
            }
            // In a tile whose farthest depth lies before it, no fragment of it passes the depth test: it can change
            // pixels only in the other tiles it touches, and none when there are none.
            // Beyond its farthest corner a tile surely lets it through; before its nearest, surely not; between, its
            // depth plane over the tile tells.
            const float nearest = low.z * 0.5f + 0.5f - kMargin;
            const float farthest = high.z * 0.5f + 0.5f;
            // Worked out for the first tile that needs it: most tiles lie wholly before or beyond the triangle.
            std::optional<DepthPlane> plane;
            const int tx0 = std::clamp(static_cast<int>(std::floor(x0)) - 1, 0, rect.z - 1) / kTile;
            const int tx1 = std::clamp(static_cast<int>(std::ceil(x1)) + 1, 0, rect.z - 1) / kTile;
            const int ty0 = std::clamp(static_cast<int>(std::floor(y0)) - 1, 0, rect.w - 1) / kTile;
            const int ty1 = std::clamp(static_cast<int>(std::ceil(y1)) + 1, 0, rect.w - 1) / kTile;
            const auto seen = [&](int tx, int ty) {
                const float far =
                    ty >= down ? 2.0f : layer.tileFar[static_cast<std::size_t>(ty * layer.tilesAcross + tx)];
                if (far <= farthest && far > nearest && !plane) {
                    plane = PlaneOf(corners, rect);
                }
                return far > farthest || (far > nearest && far > plane->Least(tx, ty, x0, y0, x1, y1));
            };
            const auto keep = [&] {
                if (shows != nullptr) {
                    shows->insert(shows->end(), indices.begin() + static_cast<std::ptrdiff_t>(t),
                                  indices.begin() + static_cast<std::ptrdiff_t>(t + 3));
                }
                if (boxes != nullptr) {
                    // A corner off the finite numbers leaves the box unsure: it reaches everywhere.
                    constexpr float kAll = std::numeric_limits<float>::infinity();
                    const bool sure =
                        ((sidesBeyond[indices[t]] | sidesBeyond[indices[t + 1]] | sidesBeyond[indices[t + 2]]) &
                         kUnsure) == 0;
                    boxes->push_back(sure ? glm::vec4(x0, y0, x1, y1) : glm::vec4(-kAll, -kAll, kAll, kAll));
                }
            };
            // Inside the reach found so far, the tiles it shows in cannot widen it: whether it shows at all is all
            // that counts, and the first tile it shows in tells.
            if (x0 >= least.x && y0 >= least.y && x1 <= most.x && y1 <= most.y) {
                bool anyTile = false;
                for (int ty = ty0; ty <= ty1 && !anyTile; ++ty) {
                    for (int tx = tx0; tx <= tx1 && !anyTile; ++tx) {
                        anyTile = seen(tx, ty);
                    }
                }
                if (anyTile) {
                    keep();
                }
                continue;
            }
            // Only the box of the tiles it shows in counts: the lowest and highest rows with one, and in the rows
            // between them, tiles beyond the columns already found. Most triangles show in their corner tiles, so
            // few tiles are looked at.
            glm::ivec2 seenLow(std::numeric_limits<int>::max());
            glm::ivec2 seenHigh(-1);
            // Row ty widens the box: whole, it tells whether the row shows at all (its first tile shown from the
            // left) and then looks from the right only beyond the box; else only beyond the box either side.
            const auto widenRow = [&](int ty, bool whole) {
                for (int tx = tx0; tx <= tx1 && (whole || tx < seenLow.x); ++tx) {
                    if (seen(tx, ty)) {
                        seenLow.x = std::min(seenLow.x, tx);
                        seenHigh.x = std::max(seenHigh.x, tx);
                        break;
                    }
                    if (whole && tx == tx1) {
                        return false;
                    }
                }
                for (int tx = tx1; tx > seenHigh.x; --tx) {
                    if (seen(tx, ty)) {
                        seenHigh.x = tx;
                        break;
                    }
                }
                return true;
            };
            for (int ty = ty0; ty <= ty1; ++ty) {
                if (widenRow(ty, true)) {
                    seenLow.y = ty;
                    seenHigh.y = ty;
                    break;
                }
            }
            if (seenHigh.x >= 0) {
                for (int ty = ty1; ty > seenLow.y; --ty) {
                    if (widenRow(ty, true)) {
                        seenHigh.y = ty;
                        break;
                    }
                }
                for (int ty = seenLow.y + 1; ty < seenHigh.y; ++ty) {
                    widenRow(ty, false);
                }
            }
            if (seenHigh.x >= 0) {
                least = glm::min(least, glm::max(glm::vec2(x0, y0), glm::vec2(seenLow * kTile)));
                most = glm::max(most, glm::min(glm::vec2(x1, y1), glm::vec2((seenHigh + 1) * kTile)));
                keep();
            }
        }
        if (known != nullptr) {
            *known = true;
        }
        if (least.x > most.x) {
            return {0, 0, 0, 0};
        }
        const int bx0 = static_cast<int>(std::floor(std::max(least.x, 0.0f)));
        const int by0 = static_cast<int>(std::floor(std::max(least.y, 0.0f)));
        const int bx1 = static_cast<int>(std::ceil(std::min(most.x, static_cast<float>(rect.z))));
        const int by1 = static_cast<int>(std::ceil(std::min(most.y, static_cast<float>(rect.w))));
        return widen({bx0, by0, bx1 - bx0, by1 - by0});
    }

    Look LookOf(const RenderFrame& frame, const DrawItem& item) const {
        Look look;
        const auto mesh = meshes.find(item.mesh);
        look.meshVersion = mesh == meshes.end() ? 0 : mesh->second.version;
        if (item.material < frame.materials.size()) {
            look.material = frame.materials[item.material];
            const auto texture = look.material.texture == 0 ? textures.end() : textures.find(look.material.texture);
            look.textureRevision = texture == textures.end() ? 0 : texture->second.revision;
        }
        return look;
    }

    // Where this pass, over the kept layer, differs from the frame before (into changed, a few rects); false when
    // the offscreen picture is not the frame before's of the same inputs but for the runs after the layer, or when
    // so much changed that drawing it all costs no more. Works out reachNow in any case.
    bool FindChanged(const RenderFrame& frame, const CameraPass& pass, const KeptScene& layer, glm::ivec4 rect) {
        ReachOverLayer(pass, layer, rect);
        const std::size_t runs = layer.in.groups.size();
        const auto cur = std::find_if(scenesSeen.begin(), scenesSeen.end(),
                                      [&](const SceneInputs& last) { return last.rect == rect; });
        const SceneInputs& prev = sceneNow;  // ChooseScene left the frame before's inputs here
        // Frames between that drew nothing offscreen (and nothing in this rect) leave the picture as it was.
        if (shown.draw == 0 || shown.layer != layer.serial || cur == scenesSeen.end() || prev.lastUsed != shown.draw ||
            prev.rect != rect || !SameHead(prev, *cur) || prev.groups.size() != cur->groups.size() ||
            prev.opaque.size() != cur->opaque.size() || shown.reach.size() != reachNow.size() ||
            prev.decals.size() != cur->decals.size() || shown.transparent.size() != pass.transparent.size()) {
            return false;
        }
        for (std::size_t i = 0; i < pass.transparent.size(); ++i) {
            const Look look = LookOf(frame, pass.transparent[i]);
            const Look& was = shown.transparentLooks[i];
            if (!SameItem(shown.transparent[i], pass.transparent[i]) || look.meshVersion != was.meshVersion ||
                look.textureRevision != was.textureRevision || !SameMaterial(look.material, was.material)) {
                return false;
            }
        }
        changed.clear();
        // A projector draws in its footprint alone: where it was and where it is.
        for (std::size_t d = 0; d < cur->decals.size(); ++d) {
            const SceneInputs* both[2] = {&prev, &*cur};
            if (SameDecal(prev.decals[d], cur->decals[d]) &&
                prev.decalMaterials[d].second == cur->decalMaterials[d].second &&
                SameDecalLook(prev.decalMaterials[d].first, cur->decalMaterials[d].first)) {
                continue;
            }
            for (const SceneInputs* in : both) {
                const glm::ivec4 box =
                    ReachOfDecal(in->decals[d], in->decalMaterials[d].first, in->viewProjection, rect).footprint;
                if (box.z > 0 && box.w > 0) {
                    changed.push_back(box);
                }
            }
        }
        for (std::size_t g = runs; g < cur->groups.size(); ++g) {
            if (SameRun(prev, *cur, g)) {
                continue;
            }
            const DrawGroup& group = cur->groups[g].group;
            if (prev.groups[g].group.first != group.first || prev.groups[g].group.count != group.count) {
                return false;
            }
            for (std::size_t i = group.first; i < group.first + group.count && i < reachNow.size(); ++i) {
                for (const glm::ivec4& box : {shown.reach[i], reachNow[i]}) {
                    if (box.z > 0 && box.w > 0) {
                        changed.push_back(box);
                    }
                }
            }
        }
        // Over a picture that holds the later passes too, where they change needs the layer under them again.
        if (shown.overlaid) {
            if (!overlaysCompare) {
                return false;
            }
            changed.insert(changed.end(), overlaysChanged.begin(), overlaysChanged.end());
        }
        MergeBoxes(changed);
        std::int64_t area = 0;
        for (const glm::ivec4& box : changed) {
            area += static_cast<std::int64_t>(box.z) * box.w;
        }
        return 4 * area < 3 * static_cast<std::int64_t>(rect.z) * rect.w;
    }

    // Into reachNow (and showsNow where known), where each item after the layer can change a pixel over it.
    void ReachOverLayer(const CameraPass& pass, const KeptScene& layer, glm::ivec4 rect) {
        reachNow.assign(pass.opaque.size(), glm::ivec4(0));
        showsKnown.assign(pass.opaque.size(), 0);
        if (showsNow.size() < pass.opaque.size()) {
            showsNow.resize(pass.opaque.size());
            showsBoxes.resize(pass.opaque.size());
        }
        const std::size_t runs = layer.in.groups.size();
        const std::size_t from =
            runs == 0 ? 0 : layer.in.groups.back().group.first + layer.in.groups.back().group.count;
        for (std::size_t i = from; i < pass.opaque.size(); ++i) {
            bool known = false;
            reachNow[i] = ReachOf(pass.opaque[i], layer, rect, &showsNow[i], &known, &showsBoxes[i]);
            showsKnown[i] = known ? 1 : 0;
        }
    }

    // Boxes that overlap or nearly touch become their common box, and many become one.
    static void MergeBoxes(std::vector<glm::ivec4>& boxes) {
        constexpr int kNear = 8;
        constexpr std::size_t kMost = 6;
        const auto join = [](glm::ivec4 a, glm::ivec4 b) {
            const int x0 = std::min(a.x, b.x);
            const int y0 = std::min(a.y, b.y);
            const int x1 = std::max(a.x + a.z, b.x + b.z);
            const int y1 = std::max(a.y + a.w, b.y + b.w);
            return glm::ivec4(x0, y0, x1 - x0, y1 - y0);
        };
        for (bool merged = true; merged;) {
            merged = false;
            for (std::size_t i = 0; i < boxes.size() && !merged; ++i) {
                for (std::size_t j = i + 1; j < boxes.size() && !merged; ++j) {
                    const glm::ivec4 a = boxes[i];
                    const glm::ivec4 b = boxes[j];
                    if (a.x <= b.x + b.z + kNear && b.x <= a.x + a.z + kNear && a.y <= b.y + b.w + kNear &&
                        b.y <= a.y + a.w + kNear) {
                        boxes[i] = join(a, b);
                        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                        merged = true;
                    }
                }
            }
        }
        if (boxes.size() > kMost) {
            glm::ivec4 all = boxes.front();
            for (const glm::ivec4& box : boxes) {
                all = join(all, box);
            }
            boxes.assign(1, all);
        }
    }

    // The offscreen picture as this pass left it, for the next frame.
    void RememberShown(const RenderFrame& frame, const CameraPass& pass, const KeptScene& layer) {
        shown.draw = draws;
        shown.layer = layer.serial;
        std::swap(shown.reach, reachNow);
        shown.transparent.assign(pass.transparent.begin(), pass.transparent.end());
        shown.transparentLooks.clear();
        for (const DrawItem& item : pass.transparent) {
            shown.transparentLooks.push_back(LookOf(frame, item));
        }
    }

    // Copies the kept layer back, colour and depth, in the given parts of its rect (window pixels) only, but for the
    // kept covers (whose depth MarkCovers sets).
    void RestoreParts(const KeptScene& k, const std::vector<glm::ivec4>& parts) {
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, k.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        for (const glm::ivec4& part : parts) {
            for (const glm::ivec4& piece : Outside(part, keptCovers)) {
                // Both upside down, at the same place.
                const int y = k.in.rect.w - piece.y - piece.w;
                glBlitFramebuffer(piece.x, y, piece.x + piece.z, y + piece.w, piece.x, y, piece.x + piece.z,
                                  y + piece.w, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glEnable(GL_SCISSOR_TEST);
    }

    // Copies the kept layer back; its depth only when something drawn after it in the pass tests depth (later
    // passes clear the depth they test).
    void RestoreScene(const KeptScene& k, bool depth) {
        const glm::ivec4 r = k.in.rect;
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, k.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        glBlitFramebuffer(0, 0, r.z, r.w, r.x, r.y, r.x + r.z, r.y + r.w,
                          depth ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glEnable(GL_SCISSOR_TEST);
    }

    // Clears the whole drawable once a frame, before the first pass that draws into it (what no camera covers is
    // black, as on a frame without any camera).
    void ClearDrawable(int width, int height) {
        if (drawableCleared) {
            return;
        }
        drawableCleared = true;
        glViewport(0, 0, width, height);
        glDepthMask(GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // Every pixel of a cover is written over later in the frame: only those around it are cleared, when it
        // hides enough of the drawable.
        PartsAround({0, 0, width, height}, clearParts);
        if (clearParts.empty() || target != 0) {
            glDisable(GL_SCISSOR_TEST);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            return;
        }
        glEnable(GL_SCISSOR_TEST);
        for (const glm::ivec4& part : clearParts) {
            if (part.z > 0 && part.w > 0) {
                glScissor(part.x, part.y, part.z, part.w);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            }
        }
        glDisable(GL_SCISSOR_TEST);
    }

    // Makes the offscreen framebuffer, or fits it to the drawable; false when it cannot be.
    bool PrepareOffscreen(int width, int height) {
        if (offscreenRefused) {
            return false;
        }
        if (offscreen == 0 && !(epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control"))) {
            offscreenRefused = true;
            return false;
        }
        if (offscreenSize != glm::ivec2(width, height)) {
            FreeOffscreen();
            glGenTextures(1, &offscreenColor);
            glBindTexture(GL_TEXTURE_2D, offscreenColor);
            // In the window's order of channels, so that showing it is a plain copy too.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
            glGenRenderbuffers(1, &offscreenDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, offscreenDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, sceneDepthFormat, width, height);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
            glGenFramebuffers(1, &offscreen);
            glBindFramebuffer(GL_FRAMEBUFFER, offscreen);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, offscreenColor, 0);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, DepthAttachment(), GL_RENDERBUFFER, offscreenDepth);
            const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            if (!complete) {
                FreeOffscreen();
                offscreenRefused = true;
                return false;
            }
            offscreenSize = {width, height};
        }
        return true;
    }

    // Draws into the offscreen framebuffer from now on, upside down as the window keeps its rows, so that what is
    // drawn there is rasterised the very same as in the window.
    void DrawOffscreen() {
        target = offscreen;
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    }

    // Copies the whole offscreen picture to the window, the right way up, and draws into the window again.
    // With parts, only those (window pixels) are copied: the rest is written over later in the frame.
    void ShowOffscreen(const std::vector<glm::ivec4>& parts = {}) {
        glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, offscreen);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        const glm::ivec2 size = offscreenSize;
        if (parts.empty()) {
            glBlitFramebuffer(0, 0, size.x, size.y, 0, size.y, size.x, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        for (const glm::ivec4& r : parts) {
            const int y = size.y - r.y - r.w;
            glBlitFramebuffer(r.x, y, r.x + r.z, y + r.w, r.x, r.y + r.w, r.x + r.z, r.y, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }
        target = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void FreeOffscreen() {
        shown.draw = 0;
        glDeleteFramebuffers(1, &offscreen);
        glDeleteTextures(1, &offscreenColor);
        glDeleteRenderbuffers(1, &offscreenDepth);
        offscreen = 0;
        offscreenColor = 0;
        offscreenDepth = 0;
        offscreenSize = {0, 0};
    }

    GLenum DepthAttachment() const {
        return sceneDepthFormat == GL_DEPTH24_STENCIL8 || sceneDepthFormat == GL_DEPTH32F_STENCIL8
                   ? GL_DEPTH_STENCIL_ATTACHMENT
                   : GL_DEPTH_ATTACHMENT;
    }

    static void FreeScene(KeptScene& k) {
        if (k.framebuffer != 0) {
            glDeleteFramebuffers(1, &k.framebuffer);
            k.framebuffer = 0;
        }
        glDeleteTextures(1, &k.color);
        glDeleteRenderbuffers(1, &k.depth);
        k.color = 0;
        k.depth = 0;
    }

    static void FreeImage(KeptPass& k) {
        if (k.image != 0) {
            glDeleteFramebuffers(1, &k.framebuffer);
            glDeleteTextures(1, &k.image);
            k.framebuffer = 0;
            k.image = 0;
        }
    }
};

GlRenderer::GlRenderer(std::unique_ptr<State> state) : m_state(std::move(state)) {}

GlRenderer::~GlRenderer() = default;

std::vector<GlShaderSource> GlRenderer::BuiltInShaders() {
    const std::string mesh = std::string("#version 330 core\n#define TEXTURED") + kMeshFragmentBody;
    const std::string plain = std::string("#version 330 core") + kMeshFragmentBody;
    return {{"mesh", kMeshVertex, mesh},
            {"decal", kMeshVertex, kDecalFragment},
            {"dynamic", kDynamicVertex, kDynamicFragment},
            {"widget", kDynamicVertex, kWidgetFragment},
            {"plain mesh", kMeshVertex, plain},
            {"flat", kDynamicVertex, kFlatFragment}};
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
    for (MeshUniforms* m : {&state->meshUniforms, &state->plainUniforms}) {
        Locate(state->programs[m == &state->meshUniforms ? kMeshProgram : kPlainMeshProgram],
               {{&m->viewProjection, "uViewProjection"},
                {&m->texture, "uTexture"},
                {&m->color, "uColor"},
                {&m->lit, "uLit"},
                {&m->lightDirection, "uLightDirection"},
                {&m->lightColor, "uLightColor"},
                {&m->ambient, "uAmbient"}});
    }
    DecalUniforms& d = state->decalUniforms;
    Locate(state->programs[kDecalProgram], {{&d.viewProjection, "uViewProjection"},
                                            {&d.projector, "uProjector"},
                                            {&d.texture, "uTexture"},
                                            {&d.color, "uColor"},
                                            {&d.opacity, "uOpacity"},
                                            {&d.circle, "uCircle"}});
    DynamicUniforms& y = state->dynamicUniforms;
    Locate(state->programs[kDynamicProgram], {{&y.viewProjection, "uViewProjection"},
                                              {&y.flat, "uFlat"},
                                              {&y.texture, "uTexture"},
                                              {&y.color, "uColor"},
                                              {&y.clipped, "uClipped"},
                                              {&y.clipRect, "uClipRect"},
                                              {&y.clipSoftness, "uClipSoftness"}});
    for (WidgetUniforms* w : {&state->widgetUniforms, &state->flatUniforms}) {
        Locate(state->programs[w == &state->widgetUniforms ? kWidgetProgram : kFlatProgram],
               {{&w->viewProjection, "uViewProjection"}, {&w->flat, "uFlat"}, {&w->texture, "uTexture"}});
    }

    glGenTextures(1, &state->whiteTexture);
    glBindTexture(GL_TEXTURE_2D, state->whiteTexture);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenBuffers(1, &state->instances);
    // A kept layer's depth must be of the drawable's own kind for copies to take it.
    GLint depthBits = 0;
    GLint stencilBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                          &stencilBits);
    GLint depthType = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_COMPONENT_TYPE,
                                          &depthType);
    if (stencilBits > 0) {
        state->sceneDepthFormat = depthBits == 32 ? GL_DEPTH32F_STENCIL8 : GL_DEPTH24_STENCIL8;
    } else if (depthBits == 32) {
        state->sceneDepthFormat = depthType == GL_FLOAT ? GL_DEPTH_COMPONENT32F : GL_DEPTH_COMPONENT32;
    } else {
        state->sceneDepthFormat = depthBits == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;
    }
    state->keepScenes = depthBits > 0;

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
    state->WarmUp();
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
    s.drawableCleared = false;
    s.Prepare(frame);
    s.StartQuadPixels(frame);
    const glm::vec2 scale(
        frame.screenWidth > 0 ? static_cast<float>(width) / static_cast<float>(frame.screenWidth) : 1.0f,
        frame.screenHeight > 0 ? static_cast<float>(height) / static_cast<float>(frame.screenHeight) : 1.0f);
    s.FindOccluders(frame, scale, width, height);
    s.PlanOverlays(frame, scale, width, height);
    s.paintedAhead = false;
    s.PaintCoverAhead(frame, scale, width, height);
    s.offscreenDrawn = false;
    s.overlaysOffscreen = false;
    s.keptCovers.clear();
    for (const CameraPass& pass : frame.cameras) {
        s.DrawPass(frame, pass, scale, width, height);
    }
    if (s.offscreenDrawn) {
        if (s.overlaysOffscreen) {
            s.ShowOffscreen();
        }
        s.RememberOverlays(frame);
    }
    s.ClearDrawable(width, height);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    s.Evict();
}

void GlRenderer::State::DrawPass(const RenderFrame& frame, const CameraPass& pass, glm::vec2 scale, int width,
                                 int height) {
    const glm::ivec4 rect = ViewportOf(pass, scale, width, height);
    if (rect.z <= 0 || rect.w <= 0) {
        return;
    }
    // Every pass clears the depth it tests, so one that tests none leaves it; one that shows nothing is not drawn.
    const bool usesDepth =
        !pass.opaque.empty() || !pass.transparent.empty() || !pass.lines.empty() || !pass.particles.empty();
    if (pass.clear == ClearMode::Depth && !usesDepth && pass.batches2D.empty()) {
        return;
    }
    KeptPass* keep = nullptr;
    bool same = false;
    if (pass.clear == ClearMode::Color && !usesDepth && pass.decals.empty() && !pass.batches2D.empty()) {
        // A screen of widgets alone covers its viewport from a clear: while it stays the same its picture does.
        keep = FindKept(pass, rect, same);
        if (same && keep->image != 0) {
            // Over the whole drawable the picture leaves nothing to clear.
            if (rect != glm::ivec4(0, 0, width, height)) {
                ClearDrawable(width, height);
            }
            BlitKept(*keep);
            drawableCleared = true;
            return;
        }
    }
    const auto passIndex = static_cast<std::size_t>(&pass - frame.cameras.data());
    SetMeshPass(frame, pass);
    // Under a cover drawn later only the strips around it show; a kept screen of widgets is drawn whole.
    if (cover && passIndex <= cover->pass && keep == nullptr) {
        StripsAround(rect);
    } else {
        strips.clear();
    }
    // A layer of opaque things from a clear that stays the same is copied back as it was drawn, depth with it: the
    // whole of it, or its first runs with the rest drawn over them.
    SceneChoice scene;
    // In strips, a first pass over the whole drawable takes its kept layer back in them alone, offscreen; not while
    // the cover's picture is painted this frame, since showing the strips waits for the driver to finish it.
    bool inStrips = false;
    if (keepScenes && strips.empty() && pass.clear == ClearMode::Color && !pass.opaque.empty()) {
        GatherScene(frame, pass, passIndex, rect);
        scene =
            ChooseScene(passIndex == 0 && rect == glm::ivec4(0, 0, width, height) && PrepareOffscreen(width, height));
    } else if (keepScenes && !strips.empty() && pass.clear == ClearMode::Color && !pass.opaque.empty() &&
               pass.batches2D.empty() && passIndex == 0 && rect == glm::ivec4(0, 0, width, height) &&
               !offscreenRefused && offscreenSize == glm::ivec2(width, height) && !paintedAhead) {
        GatherScene(frame, pass, passIndex, rect);
        scene.restore = KeptForStrips();
        if (scene.restore != nullptr) {
            scene.runs = scene.restore->in.groups.size();
            scene.offscreen = true;
            inStrips = true;
        }
    }
    // A first pass over the whole drawable with a kept layer is drawn offscreen, where the layer comes back and is
    // kept by plain copies, and shown in the window once.
    const bool drawnOffscreen = (scene.restore != nullptr || scene.capture != nullptr) && scene.offscreen;
    // Over a kept first layer, the offscreen picture of the frame before is redrawn only where something changed.
    const bool overLayer = !inStrips && drawnOffscreen && scene.restore != nullptr && !scene.restore->whole &&
                           scene.capture == nullptr && pass.lines.empty() && pass.particles.empty() &&
                           pass.batches2D.empty();
    const bool onlyChanged = overLayer && FindChanged(frame, pass, *scene.restore, rect);
    if (drawnOffscreen) {
        DrawOffscreen();
    } else if (!strips.empty() && pass.clear == ClearMode::Color && scene.restore == nullptr &&
               rect == glm::ivec4(0, 0, width, height)) {
        // The pass clears its strips over the whole drawable, and the cover writes every pixel of the rest.
        drawableCleared = true;
    } else {
        ClearDrawable(width, height);
    }
    if (inStrips) {
        // The picture outside the strips is left as it was; the cover's pass writes every pixel there.
        glViewport(rect.x, rect.y, rect.z, rect.w);
        Scissor(rect);
        glDepthMask(GL_TRUE);
        RestoreParts(*scene.restore, strips);
        UploadModels(pass);
        ReachOverLayer(pass, *scene.restore, rect);
        reachKnown = true;
        DrawMeshes(frame, pass, rect, scene.restore, scene.runs, nullptr);
        reachKnown = false;
        DrawLinesAndParticles(frame, pass);
    } else if (onlyChanged) {
        if (!changed.empty()) {
            glViewport(rect.x, rect.y, rect.z, rect.w);
            Scissor(rect);
            glDepthMask(GL_TRUE);
            // The later passes drawn over it in these parts leave the covers of the picture as they are.
            if (overlaysFit && shown.overlaid && occluders.empty() && BeyondNearPlane(pass, *scene.restore)) {
                KeepCovers();
            }
            RestoreParts(*scene.restore, changed);
            if (!keptCovers.empty()) {
                MarkCovers(rect, *scene.restore);
                markedCovers = keptCovers;
                markedDraw = draws;
                markedLayer = scene.restore->serial;
                DropUnderCovers(pass);
            }
            strips = changed;
            UploadModels(pass);
            reachKnown = true;
            DrawMeshes(frame, pass, rect, scene.restore, scene.runs, nullptr);
            reachKnown = false;
        }
        DrawLinesAndParticles(frame, pass);
    } else {
        StartPass(pass, passIndex, rect, usesDepth, scene.restore);
        UploadModels(pass);
        DrawMeshes(frame, pass, rect, scene.restore, scene.runs, scene.capture);
        DrawLinesAndParticles(frame, pass);
    }
    if (overLayer) {
        RememberShown(frame, pass, *scene.restore);
    } else if (drawnOffscreen) {
        shown.draw = 0;
    }
    // A later pass over the offscreen picture of the frame before, the same but where the first pass changed, is
    // drawn there alone.
    const bool inParts = passIndex > 0 && overlaysOffscreen && overlaysPartial;
    if (!pass.batches2D.empty()) {
        DrawBatches2D(pass, passIndex, rect, inParts);
    }
    glDepthMask(GL_TRUE);
    UseBlend(BlendMode::Opaque);
    if (drawnOffscreen) {
        offscreenDrawn = true;
        // The later passes are drawn over it too when they can be, else it is shown now (in strips, only they:
        // the cover's pass writes the rest). It covers the drawable: the window needs no clear of its own.
        overlaysOffscreen = overlaysFit && !inStrips;
        overlaysPartial = onlyChanged && shown.overlaid;
        overlayParts = changed;
        if (inStrips) {
            ShowOffscreen(strips);
        } else if (!overlaysOffscreen) {
            ShowOffscreen();
        }
        drawableCleared = true;
        glEnable(GL_SCISSOR_TEST);
    }
    strips.clear();
    if (keep != nullptr) {
        if (same) {
            KeepImage(*keep);
        } else {
            Remember(*keep, pass, rect);
        }
    }
}

void GlRenderer::State::SetMeshPass(const RenderFrame& frame, const CameraPass& pass) {
    meshPass.viewProjection = pass.projection * pass.view;
    meshPass.lightColor = frame.light.present ? frame.light.color * frame.light.intensity : glm::vec3(0.0f);
    meshPass.lightDirection =
        glm::length(frame.light.direction) > 0.0f ? glm::normalize(frame.light.direction) : glm::vec3(0.0f, 0.0f, 1.0f);
    meshPass.ambient = frame.ambient;
}

// The viewport and scissor of the pass, then its clear, or the kept scene copied back in its place.
void GlRenderer::State::StartPass(const CameraPass& pass, std::size_t passIndex, glm::ivec4 rect, bool usesDepth,
                                  const KeptScene* restore) {
    glViewport(rect.x, rect.y, rect.z, rect.w);
    Scissor(rect);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (restore != nullptr) {
        // Later runs drawn over a layer of the first ones test its depth.
        RestoreScene(*restore,
                     !restore->whole || !pass.transparent.empty() || !pass.lines.empty() || !pass.particles.empty());
    } else if (pass.clear == ClearMode::Color) {
        glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, pass.clearColor.a);
        ClearInStrips(usesDepth ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
    } else if (usesDepth) {
        ClearInStrips(GL_DEPTH_BUFFER_BIT);
    }
    if (restore == nullptr && usesDepth && !occluders.empty()) {
        MaskOccluded(passIndex, rect);
    }
}

// Every model of the pass in one upload: opaque items first, then the transparent ones.
void GlRenderer::State::UploadModels(const CameraPass& pass) {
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
}

// The opaque layer (unless restored whole; from the runs after a restored part; captured when the scene is kept),
// then the transparent items.
void GlRenderer::State::DrawMeshes(const RenderFrame& frame, const CameraPass& pass, glm::ivec4 rect,
                                   const KeptScene* restore, std::size_t runs, KeptScene* capture) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    meshProgramInUse = kProgramCount;
    UseBlend(BlendMode::Opaque);
    if (restore == nullptr || !restore->whole) {
        DrawOpaqueLayer(frame, pass, rect, restore != nullptr ? runs : 0, capture);
    }
    // Transparent items back to front, one call each, reading depth but not writing it.
    if (!pass.transparent.empty()) {
        meshProgramInUse = kProgramCount;
        glDepthMask(GL_FALSE);
        for (std::size_t i = 0; i < pass.transparent.size(); ++i) {
            const DrawItem& item = pass.transparent[i];
            if (item.material >= frame.materials.size()) {
                continue;
            }
            const FrameMaterial& material = frame.materials[item.material];
            // Blended at no alpha a fragment leaves what lies under it exactly, and these write no depth.
            if (material.color.a == 0.0f) {
                continue;
            }
            UseBlend(material.blend);
            UseMeshMaterial(material);
            DrawMesh(item, pass.opaque.size() + i, 1);
        }
    }
}

// Lines, particles and 2D quads are two-sided and never write depth.
void GlRenderer::State::DrawLinesAndParticles(const RenderFrame& frame, const CameraPass& pass) {
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(programs[kDynamicProgram]);
    glUniform1i(dynamicUniforms.texture, 0);
    glUniform1i(dynamicUniforms.clipped, 0);
    glUniform1i(dynamicUniforms.flat, 0);
    glUniformMatrix4fv(dynamicUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(meshPass.viewProjection));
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
        DrawDynamicWith(material);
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
        DrawDynamicWith(material);
    }
}

// The gathered vertices as triangles in the material's colour, texture and blend (an opaque one blends as alpha).
void GlRenderer::State::DrawDynamicWith(const FrameMaterial& material) {
    glUniform4fv(dynamicUniforms.color, 1, glm::value_ptr(material.color));
    BindTexture(material.texture);
    UseBlend(material.blend == BlendMode::Opaque ? BlendMode::Alpha : material.blend);
    DrawDynamic(GL_TRIANGLES);
}

// A cover new in the window is drawn, with what follows it in its pass, into its picture before any pass: the driver
// works on it while the passes before are given, and the cover's pass then copies it back as it does a kept one.
void GlRenderer::State::PaintCoverAhead(const RenderFrame& frame, glm::vec2 scale, int width, int height) {
    if (!cover || cover->pass >= frame.cameras.size()) {
        return;
    }
    const CameraPass& pass = frame.cameras[cover->pass];
    const glm::ivec4 rect = ViewportOf(pass, scale, width, height);
    const bool usesDepth =
        !pass.opaque.empty() || !pass.transparent.empty() || !pass.lines.empty() || !pass.particles.empty();
    // Not a screen of widgets alone from a clear, which may come back whole from its own picture.
    if (rect.z <= 0 || rect.w <= 0 || cover->batch >= pass.batches2D.size() ||
        (pass.clear == ClearMode::Color && !usesDepth && pass.decals.empty())) {
        return;
    }
    StripsAround(rect);
    if (!strips.empty()) {
        glViewport(rect.x, rect.y, rect.z, rect.w);
        Scissor(rect);
        glEnable(GL_SCISSOR_TEST);
        DrawBatches2D(pass, cover->pass, rect, false, true);
    }
    strips.clear();
}

// The row colours of the cover and the quads after it that lie over a gradient of rows, for a picture painted ahead:
// one column of each, drawn as the picture would draw it (the same program, vertices and rows; the viewport moved by
// whole pixels, which leaves the rows' sampling as it is), then all read back in one go.
void GlRenderer::State::ReadRowColours(const CameraPass& pass, std::size_t passIndex, glm::ivec4 rect) {
    rowColours.clear();
    std::vector<int> columns;
    for (std::size_t b = cover->batch; b < pass.batches2D.size() && rowColours.size() < kRowColumns; ++b) {
        const Batch2D& batch = pass.batches2D[b];
        const std::shared_ptr<const TextureData> data = batch.texture == 0 ? nullptr : HeldData(batch.texture);
        if (!data) {
            continue;
        }
        const std::size_t from = b == cover->batch ? cover->quad : 0;
        for (std::size_t i = from; i + 3 < batch.vertices.size() && rowColours.size() < kRowColumns; i += 4) {
            const Vertex2D* q = &batch.vertices[i];
            glm::ivec4 outer;
            glm::ivec4 inner;
            glm::ivec4 touched;
            if (std::any_of(q + 1, q + 4, [&](const Vertex2D& v) { return v.color != q[0].color; }) ||
                !OnAxes(q, &Vertex2D::position) ||
                !LargeOpaqueOf(passIndex, b, batch, q, pass.projection, rect, outer, inner, kThinQuadSide) ||
                (inner.z - inner.x) * (inner.w - inner.y) < kRowColourArea ||
                !PixelsOf(passIndex, b, batch, q, pass.projection, rect, outer, inner, &touched) ||
                touched.w <= touched.y || (batch.clipped && SideOfClip(q, batch) != ClipSide::Inside) ||
                (!occluders.empty() && (Hidden(passIndex, b, i, touched) || !Meets(touched, cover->rect)))) {
                continue;
            }
            const glm::vec4 bottom = pass.projection * glm::vec4(q[0].position, 0.0f, 1.0f);
            const glm::vec4 top = pass.projection * glm::vec4(q[3].position, 0.0f, 1.0f);
            if (!(WindowPoint(top, rect).y > WindowPoint(bottom, rect).y) ||
                !OpaqueUnder(*data, glm::min(q[0].uv, q[2].uv), glm::max(q[0].uv, q[2].uv)) || !RowsAlike(*data, q)) {
                continue;
            }
            rowColours.push_back({b, i, touched.y, std::vector<std::uint32_t>(touched.w - touched.y)});
            columns.push_back(inner.x);
        }
    }
    if (rowColours.empty()) {
        return;
    }
    const int height = coverSize.y;
    if (rowsHeight != height) {
        glDeleteFramebuffers(1, &rowsFramebuffer);
        glDeleteTextures(1, &rowsColor);
        // The picture's own kind of pixels, so the same values are stored.
        glGenTextures(1, &rowsColor);
        glBindTexture(GL_TEXTURE_2D, rowsColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kRowColumns, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &rowsFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, rowsFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rowsColor, 0);
        rowsHeight = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE ? height : 0;
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        if (rowsHeight == 0) {
            rowColours.clear();
            return;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, rowsFramebuffer);
    UseBlend(BlendMode::Opaque);
    glBindVertexArray(dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVertices);
    for (std::size_t k = 0; k < rowColours.size(); ++k) {
        const Batch2D& batch = pass.batches2D[rowColours[k].batch];
        const Vertex2D* q = &batch.vertices[rowColours[k].quad];
        BindTexture(batch.texture);
        vertices.clear();
        for (int corner : {0, 1, 2, 0, 2, 3}) {
            vertices.push_back({glm::vec3(q[corner].position, 0.0f), q[corner].uv, q[corner].color});
        }
        glViewport(rect.x + static_cast<int>(k) - columns[k], rect.y, rect.z, rect.w);
        glScissor(static_cast<int>(k), 0, 1, height);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DynamicVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        ++drawCalls;
    }
    vertices.clear();
    const int count = static_cast<int>(rowColours.size());
    rowsRead.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, count, height, GL_RGBA, GL_UNSIGNED_BYTE, rowsRead.data());
    // The picture lies upside down: window row y is its row height - 1 - y.
    for (std::size_t k = 0; k < rowColours.size(); ++k) {
        RowColours& r = rowColours[k];
        for (std::size_t j = 0; j < r.rgba.size(); ++j) {
            const int row = height - 1 - (r.y0 + static_cast<int>(j));
            if (row >= 0 && row < height) {
                std::memcpy(&r.rgba[j], &rowsRead[(static_cast<std::size_t>(row) * count + k) * 4], 4);
            }
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(rect.x, rect.y, rect.z, rect.w);
    SetScissor(scissorBox.x, scissorBox.y, scissorBox.z, scissorBox.w);
    UseBlend(BlendMode::Alpha);
}

// Ahead, only the quads from the cover on, into its picture, when it is not the one kept.
void GlRenderer::State::DrawBatches2D(const CameraPass& pass, std::size_t passIndex, glm::ivec4 rect, bool partsOnly,
                                      bool ahead) {
    glDisable(GL_DEPTH_TEST);
    glUniformMatrix4fv(dynamicUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(pass.projection));
    glUniform1i(dynamicUniforms.flat, 1);
    const glm::vec4 noTint(1.0f);
    glUniform4fv(dynamicUniforms.color, 1, glm::value_ptr(noTint));
    UseBlend(BlendMode::Alpha);
    glUseProgram(programs[kWidgetProgram]);
    glUniformMatrix4fv(widgetUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(pass.projection));
    glUniform1i(widgetUniforms.flat, 1);
    glUniform1i(widgetUniforms.texture, 0);
    std::size_t program = kWidgetProgram;
    bool flatSet = false;  // the flat program's uniforms, set at its first use
    bool unblended = false;
    bool restoreAtEnd = false;
    glm::ivec4 runReach(0);                      // of the quads gathered now, while drawn in strips
    std::size_t clipOf = pass.batches2D.size();  // the batch whose clip the dynamic program holds
    // Under a cover drawn the same as last time, its kept picture comes back; what follows it is drawn in the
    // strips around it alone, as what comes before.
    const bool coverPass = cover && cover->pass == passIndex && !strips.empty() && cover->batch < pass.batches2D.size();
    const bool coverSame = coverPass && SameUnderCover(pass, rect);
    const bool restoring = coverSame && (coverKept.image != 0 || coverPainted);
    if (ahead && (!coverPass || restoring || target != 0 || !PaintCover(rect))) {
        return;
    }
    if (ahead) {
        ReadRowColours(pass, passIndex, rect);
    }
    // In parts over the picture, its kept covers are left as they are: there the depth is nearest, and every quad
    // is tested at the nearest depth (the first pass, all beyond it, left depth farther everywhere else).
    const bool keptOut = partsOnly && !keptCovers.empty();
    if (keptOut) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_FALSE);
        glDepthRange(0.0, 0.0);
    }
    for (std::size_t b = ahead ? cover->batch : 0; b < pass.batches2D.size(); ++b) {
        const Batch2D& batch = pass.batches2D[b];
        BindTexture(batch.texture);
        // Quads of a clipped batch wholly inside its clip draw as unclipped ones, with less work a pixel; those
        // wholly outside are not drawn; those across an edge are clipped, within the clip's pixels.
        const glm::ivec4 clipBox = batch.clipped ? ClipPixels(batch, pass.projection, rect) : rect;
        // A large quad that hides what lies under it is drawn without blending: the blend would give its own colour.
        const std::shared_ptr<const TextureData> opacity = batch.texture == 0 ? nullptr : HeldData(batch.texture);
        const auto solid = [&](const Vertex2D* q, int minSide) {
            glm::ivec4 outer;
            glm::ivec4 inner;
            return LargeOpaqueOf(passIndex, b, batch, q, pass.projection, rect, outer, inner, minSide) &&
                   (batch.texture == 0 ||
                    (opacity && OpaqueUnder(*opacity, glm::min(q[0].uv, q[2].uv), glm::max(q[0].uv, q[2].uv))));
        };
        // A large unclipped quad over texels of one colour is drawn without sampling: over white ones (or no
        // texture) in its vertex colours alone (colour left negative), under white vertices in the texels' colour.
        const auto oneColour = [&](const Vertex2D* q, glm::vec4& colour) {
            glm::ivec4 outer;
            glm::ivec4 inner;
            if (!PixelsOf(passIndex, b, batch, q, pass.projection, rect, outer, inner) || inner.z <= inner.x ||
                inner.w <= inner.y || (inner.z - inner.x) * (inner.w - inner.y) < kOneColourArea) {
                return false;
            }
            if (batch.texture == 0) {
                return true;
            }
            std::uint32_t rgba = 0;
            if (!opacity || !OneColourUnder(*opacity, glm::min(q[0].uv, q[2].uv), glm::max(q[0].uv, q[2].uv), rgba)) {
                return false;
            }
            if (rgba == ~std::uint32_t{0}) {
                return true;
            }
            if (std::any_of(q, q + 4, [](const Vertex2D& v) { return v.color != glm::vec4(1.0f); })) {
                return false;
            }
            std::uint8_t bytes[4];
            std::memcpy(bytes, &rgba, sizeof bytes);
            colour = glm::vec4(bytes[0], bytes[1], bytes[2], bytes[3]) / 255.0f;
            return true;
        };
        const auto drawRunOf = [&](bool clipped, bool opaque, bool flat) {
            if (opaque != unblended) {
                unblended = opaque;
                UseBlend(opaque ? BlendMode::Opaque : BlendMode::Alpha);
            }
            const std::size_t wanted = clipped ? kDynamicProgram : flat ? kFlatProgram : kWidgetProgram;
            if (wanted != program) {
                program = wanted;
                glUseProgram(programs[program]);
                if (program == kFlatProgram && !flatSet) {
                    flatSet = true;
                    glUniformMatrix4fv(flatUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(pass.projection));
                    glUniform1i(flatUniforms.flat, 1);
                }
            }
            if (!clipped) {
                DrawDynamic(GL_TRIANGLES);
                return;
            }
            if (clipOf != b) {
                clipOf = b;
                glUniform1i(dynamicUniforms.clipped, 1);
                glUniform4fv(dynamicUniforms.clipRect, 1, glm::value_ptr(batch.clipRect));
                glUniform2fv(dynamicUniforms.clipSoftness, 1, glm::value_ptr(batch.clipSoftness));
            }
            const glm::ivec4 whole = scissorBox;
            const int x0 = std::max(whole.x, clipBox.x);
            const int y0 = std::max(whole.y, clipBox.y);
            const int x1 = std::min(whole.x + whole.z, clipBox.x + clipBox.z);
            const int y1 = std::min(whole.y + whole.w, clipBox.y + clipBox.w);
            Scissor({x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)});
            DrawDynamic(GL_TRIANGLES);
            Scissor(whole);
        };
        // In strips, a run is drawn only in those its quads reach: each strip's draw costs the driver a change of
        // state.
        const auto drawRun = [&](bool clipped, bool opaque, bool flat) {
            if (!strips.empty()) {
                within = runReach;
            }
            drawRunOf(clipped, opaque, flat);
            within.reset();
            runReach = glm::ivec4(0);
        };
        // A large opaque quad under white vertices over a gradient of rows: the bands of it drawn flat, into bands.
        const auto banded = [&](const Vertex2D* q) {
            bands.clear();
            glm::ivec4 outer;
            glm::ivec4 inner;
            if (!opacity || std::any_of(q, q + 4, [](const Vertex2D& v) { return v.color != glm::vec4(1.0f); }) ||
                !PixelsOf(passIndex, b, batch, q, pass.projection, rect, outer, inner) ||
                (inner.z - inner.x) * (inner.w - inner.y) < kOneColourArea) {
                return false;
            }
            bands = FlatBandsOf(*opacity, q, pass.projection, rect, kFlatBandRows);
            int rows = 0;
            for (const FlatBand& band : bands) {
                rows += band.y1 - band.y0;
            }
            return rows * (inner.z - inner.x) >= kOneColourArea;
        };
        // Such a quad alone: flat in its bands, sampled between them, each draw with the quad's own vertices (so over
        // the very same pixels), in the strips and scissor box as set.
        const auto drawBanded = [&](const Vertex2D* q) {
            const glm::ivec4 reach = QuadReach(q, pass.projection, rect);
            const bool hadStrips = !strips.empty();
            bandAround = hadStrips ? strips : std::vector<glm::ivec4>{scissorBox};
            const auto inRows = [&](int y0, int y1, std::vector<glm::ivec4>& out) {
                for (const glm::ivec4& a : bandAround) {
                    const int x0 = std::max(a.x, reach.x);
                    const int x1 = std::min(a.x + a.z, reach.x + reach.z);
                    const int lo = std::max({a.y, reach.y, y0});
                    const int hi = std::min({a.y + a.w, reach.y + reach.w, y1});
                    if (x1 > x0 && hi > lo) {
                        out.push_back({x0, lo, x1 - x0, hi - lo});
                    }
                }
            };
            const auto drawIn = [&](bool flatDraw, glm::vec4 colour) {
                if (strips.empty()) {
                    return;
                }
                vertices.clear();
                for (int corner : {0, 1, 2, 0, 2, 3}) {
                    vertices.push_back(
                        {glm::vec3(q[corner].position, 0.0f), q[corner].uv, flatDraw ? colour : q[corner].color});
                }
                drawRunOf(false, true, flatDraw);
            };
            within.reset();
            strips.clear();
            int from = std::numeric_limits<int>::min();
            for (const FlatBand& band : bands) {
                inRows(from, band.y0, strips);
                from = band.y1;
            }
            inRows(from, std::numeric_limits<int>::max(), strips);
            drawIn(false, glm::vec4(1.0f));
            for (const FlatBand& band : bands) {
                strips.clear();
                inRows(band.y0, band.y1, strips);
                std::uint8_t bytes[4];
                std::memcpy(bytes, &band.rgba, sizeof bytes);
                drawIn(true, glm::vec4(bytes[0], bytes[1], bytes[2], bytes[3]) / 255.0f);
            }
            vertices.clear();
            if (hadStrips) {
                strips = bandAround;
            } else {
                strips.clear();
            }
        };
        // The quads before the cover in its strips, the cover and what follows it whole.
        const bool coverHere = cover && cover->pass == passIndex && !strips.empty();
        const std::size_t split = !coverHere || b < cover->batch ? batch.vertices.size()
                                  : b == cover->batch            ? cover->quad
                                                                 : 0;
        for (const bool after : {false, true}) {
            if (ahead && !after && b == cover->batch) {
                continue;
            }
            const std::size_t from = after ? split : 0;
            const std::size_t to = after ? batch.vertices.size() : split;
            if (after && coverHere && b == cover->batch && restoring) {
                // What follows it is drawn around it alone, so its picture comes back once they are given: the
                // copy waits for the driver to finish it.
                restoreAtEnd = true;
            } else if (after && coverHere && b == cover->batch && !restoring) {
                strips.clear();
            }
            if (from == to) {
                continue;
            }
            // Of a clipped batch, only quads wholly inside its clip are drawn unblended.
            int solidSide = kLargeQuadSide;
            const auto drawnSolid = [&](const Vertex2D* q) {
                return solid(q, solidSide) && (!batch.clipped || SideOfClip(q, batch) == ClipSide::Inside);
            };
            // Into a cover's picture, the thin opaque quads of a batch (the sides of a framed card) are drawn
            // unblended with its large ones when all of them can go first: one run, and no blend over them.
            // Ahead, the cover's own batch too, as long as the cover stays its first quad.
            bool reordered = false;
            const bool coverBatch = coverHere && b == cover->batch;
            if (ahead) {
                solidSide = kThinQuadSide;
                reordered = SolidFirst(batch, from, to, pass.projection, drawnSolid) &&
                            (!coverBatch || quadOrder.front() == cover->quad);
                solidSide = reordered ? kThinQuadSide : kLargeQuadSide;
            }
            if (!reordered && !coverBatch) {
                reordered = SolidFirst(batch, from, to, pass.projection, drawnSolid);
            }
            if (ahead && !rowColours.empty()) {
                reordered = RowsFirst(batch, b, from, to, pass.projection, reordered) || reordered;
            }
            // Over the offscreen picture redrawn in parts, each part takes only the quads that reach it (the parts
            // do not overlap, so no pixel is drawn twice).
            const std::size_t rounds = partsOnly ? overlayParts.size() : 1;
            if (partsOnly) {
                // The pixels each may change: one inside a kept cover changes none there, as its depth test fails.
                quadTouch.clear();
                for (std::size_t i = from; i + 3 < to; i += 4) {
                    quadTouch.push_back(TouchOf(passIndex, b, batch, &batch.vertices[i], pass.projection, rect));
                }
            }
            for (std::size_t round = 0; round < rounds; ++round) {
                if (partsOnly) {
                    const glm::ivec4& part = overlayParts[round];
                    if (std::none_of(quadTouch.begin(), quadTouch.end(),
                                     [&](const glm::ivec4& r) { return Overlap(r, part); })) {
                        continue;
                    }
                    strips.assign(1, part);
                }
                vertices.clear();
                runReach = glm::ivec4(0);
                bool runClipped = false;
                bool runOpaque = false;
                bool runFlat = false;
                for (std::size_t k = from; k + 3 < to; k += 4) {
                    const std::size_t i = reordered ? quadOrder[(k - from) / 4] : k;
                    const Vertex2D* q = &batch.vertices[i];
                    glm::ivec4 outer;
                    glm::ivec4 inner;
                    glm::ivec4 touched;
                    // Ahead, what lies wholly outside the cover is not drawn: only its pixels come back.
                    if (!occluders.empty() &&
                        PixelsOf(passIndex, b, batch, q, pass.projection, rect, outer, inner, &touched) &&
                        (Hidden(passIndex, b, i, touched) || (restoring && after && Inside(touched, cover->rect)) ||
                         (ahead && !Meets(touched, cover->rect)))) {
                        continue;
                    }
                    if (partsOnly && !Overlap(quadTouch[(i - from) / 4], overlayParts[round])) {
                        continue;
                    }
                    if (keptOut && WithinKeptCover(quadTouch[(i - from) / 4])) {
                        continue;
                    }
                    bool clipped = false;
                    if (batch.clipped) {
                        const ClipSide side = SideOfClip(q, batch);
                        if (side == ClipSide::Outside) {
                            continue;
                        }
                        clipped = side == ClipSide::Edge;
                    }
                    const bool opaque = !clipped && solid(q, solidSide);
                    glm::vec4 colour(-1.0f);
                    const bool flat = !clipped && oneColour(q, colour);
                    const bool theCover = after && !restoring && coverHere && b == cover->batch && i == cover->quad;
                    const RowColours* rows = ahead && opaque && !flat ? RowsOf(b, i) : nullptr;
                    if (rows != nullptr) {
                        if ((theCover || runClipped || !runOpaque || !runFlat) && !vertices.empty()) {
                            drawRun(runClipped, runOpaque, runFlat);
                            vertices.clear();
                        }
                        runClipped = false;
                        runOpaque = true;
                        runFlat = true;
                        // The cover drawn alone, where what comes after it does not hide it.
                        const bool cut = theCover && StripsOfCover(outer);
                        PushRows(q, *rows, pass.projection, rect);
                        if (!strips.empty()) {
                            runReach = Joined(runReach, QuadReach(q, pass.projection, rect));
                        }
                        if (cut) {
                            drawRun(runClipped, runOpaque, runFlat);
                            vertices.clear();
                            strips.clear();
                        }
                        continue;
                    }
                    if (opaque && !flat && banded(q)) {
                        if (!vertices.empty()) {
                            drawRun(runClipped, runOpaque, runFlat);
                            vertices.clear();
                        }
                        // The cover drawn alone, where what comes after it does not hide it.
                        const bool cut = theCover && StripsOfCover(outer);
                        drawBanded(q);
                        if (cut) {
                            strips.clear();
                        }
                        continue;
                    }
                    if ((clipped != runClipped || opaque != runOpaque || flat != runFlat) && !vertices.empty()) {
                        drawRun(runClipped, runOpaque, runFlat);
                        vertices.clear();
                    }
                    runClipped = clipped;
                    runOpaque = opaque;
                    runFlat = flat;
                    if (theCover && !vertices.empty()) {
                        drawRun(runClipped, runOpaque, runFlat);
                        vertices.clear();
                    }
                    for (int corner : {0, 1, 2, 0, 2, 3}) {
                        vertices.push_back({glm::vec3(q[corner].position, 0.0f), q[corner].uv,
                                            colour.a >= 0.0f ? colour : q[corner].color});
                    }
                    if (!strips.empty() || theCover) {
                        runReach = Joined(runReach, QuadReach(q, pass.projection, rect));
                    }
                    if (theCover && StripsOfCover(outer)) {
                        // Drawn alone, where what comes after it does not hide it.
                        drawRun(runClipped, runOpaque, runFlat);
                        vertices.clear();
                        strips.clear();
                    }
                }
                if (!vertices.empty()) {
                    drawRun(runClipped, runOpaque, runFlat);
                }
            }
        }
    }
    if (restoreAtEnd) {
        RestoreCover();
        glEnable(GL_SCISSOR_TEST);
        Scissor(scissorBox);
    }
    if (ahead) {
        glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        target = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Scissor(rect);
        coverPainted = true;
        paintedAhead = true;
        return;
    }
    if (partsOnly) {
        strips.clear();
    }
    if (keptOut) {
        glDepthRange(0.0, 1.0);
        glDisable(GL_DEPTH_TEST);
    }
    if (coverSame && !restoring) {
        // Drawn the same twice running: its picture is kept from now on (kept at once, it would cost the frame a
        // popup opens in a copy of it).
        KeepImage(coverKept);
        glEnable(GL_SCISSOR_TEST);
        Scissor(scissorBox);
    }
}

// The pass's opaque items from run `from` on, then the projectors on them; the layer is captured once the runs it
// covers are drawn.
void GlRenderer::State::DrawOpaqueLayer(const RenderFrame& frame, const CameraPass& pass, glm::ivec4 rect,
                                        std::size_t from, KeptScene* capture) {
    const int x = rect.x;
    const int y = rect.y;
    const int w = rect.z;
    const int h = rect.w;
    const glm::mat4& viewProjection = meshPass.viewProjection;
    const auto drawable = [&](const DrawGroup& group) {
        return group.count > 0 && group.first + group.count <= pass.opaque.size() &&
               pass.opaque[group.first].material < frame.materials.size();
    };
    // The items of the kept layer's runs, drawn over by the rest.
    const std::size_t layerItems = from == 0                         ? 0
                                   : from < pass.opaqueGroups.size() ? pass.opaqueGroups[from].first
                                                                     : pass.opaque.size();
    for (std::size_t g = from; g < pass.opaqueGroups.size(); ++g) {
        if (capture != nullptr && !capture->whole && g == capture->in.groups.size()) {
            CaptureScene(*capture);
        }
        const DrawGroup& group = pass.opaqueGroups[g];
        if (drawable(group)) {
            ReachOfItems(group.first, group.count, layerItems);
            if (!reachKnown && !strips.empty()) {
                meshReach = ReachOnScreen(pass, group.first, group.count, rect);
            }
            if (DrawsSomething(group.first, group.count)) {
                UseMeshMaterial(frame.materials[pass.opaque[group.first].material]);
                if (reachKnown || group.count != 1 || !DrawPerStrip(pass.opaque[group.first], group.first, rect)) {
                    DrawItems(pass.opaque[group.first], group.first, group.count);
                }
            }
        }
    }
    meshReach.reset();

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
            const DecalReach decal = ReachOfDecal(projector, material, viewProjection, {x, y, w, h});
            const glm::ivec4 footprint = decal.footprint;
            if (footprint.z <= 0 || footprint.w <= 0) {
                continue;
            }
            const float opacity = FloatOr(material, "_Opacity", 1.0f);
            const float circle = FloatOr(material, "_MoveCirle", -1.0f);
            const glm::mat4& projectorMatrix = decal.projector;
            const glm::mat4& reachMatrix = decal.reach;
            Scissor(footprint);
            glUniformMatrix4fv(decalUniforms.projector, 1, GL_FALSE, glm::value_ptr(projectorMatrix));
            glUniform4fv(decalUniforms.color, 1, glm::value_ptr(material.color));
            glUniform1f(decalUniforms.opacity, opacity);
            glUniform1f(decalUniforms.circle, circle);
            BindTexture(material.texture);
            UseBlend(material.blend == BlendMode::Opaque ? BlendMode::Alpha : material.blend);
            auto takes = [&](const DrawItem& item) {
                if (item.layer >= 0 && item.layer < 32 && (projector.ignoreLayers >> item.layer) & 1u) {
                    return false;
                }
                const auto mesh = meshes.find(item.mesh);
                return mesh == meshes.end() ||
                       !BoxOutsideClip(reachMatrix * item.model, mesh->second.low, mesh->second.high);
            };
            for (std::size_t i = 0; i < pass.opaque.size(); ++i) {
                const DrawItem& item = pass.opaque[i];
                if (!takes(item)) {
                    continue;
                }
                // Runs of the same mesh that the projector takes in one call.
                std::size_t end = i + 1;
                while (end < pass.opaque.size() && pass.opaque[end].mesh == item.mesh &&
                       pass.opaque[end].submesh == item.submesh && takes(pass.opaque[end])) {
                    ++end;
                }
                ReachOfItems(i, end - i, layerItems);
                DrawItems(item, i, end - i);
                i = end - 1;
            }
        }
        meshReach.reset();
        Scissor(rect);
        glDepthFunc(GL_LESS);
    }
    if (capture != nullptr && capture->whole) {
        CaptureScene(*capture);
    }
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
