#pragma once
// RenderFrame: everything a render back end needs to draw one frame, built by the scene side in the render phase
// (only when the back end asks for it). It holds plain values: no scene object, component or engine pointer, so a
// back end includes this header and nothing of the scene.
//
// Conventions (the same as the scene side): world +x right, +y up, +z forward (left-handed); screen and viewport
// pixels have their origin at the bottom left. Matrices are column-major glm (as OpenGL takes them):
//   clip = camera.projection * camera.view * item.model * vec4(position, 1)
// The projection gives OpenGL clip space (depth -1..1); the view has no scale.
//
// Meshes and textures arrive as shared, immutable data with an id. `version` changes whenever a mesh's vertices do,
// so a back end keeps its GPU copies by id and uploads again only when the version differs; `meshes` and `textures`
// list every one some item of this frame uses, each once. Ids are never reused within a process. Texture id 0 means
// "no texture" (sample white).
//
// The frame, drawn in this order:
//   for each pass in `cameras` (already in drawing order: camera depth, then creation):
//     set `viewport`; clear colour and depth (ClearMode::Color) or depth only (ClearMode::Depth);
//     `opaque`: sorted by (material, mesh, submesh); `opaqueGroups` cut it into runs of one mesh-material pair,
//       each meant for one instanced draw (the models of items[first .. first + count));
//     `decals`: projectors, drawn onto the opaque geometry of this pass whose layer they do not ignore;
//     `transparent`: back to front, one draw each (blend from the material);
//     `lines`, then `particles` (camera-facing quads, back to front per system);
//     `batches2D`: in the order given; textured, coloured quads in the camera's view space
//       (x, y in world units of an orthographic camera, z 0), each optionally cut by a soft clip rectangle.
//   `overlay`: drawn last over the whole screen in screen pixels (room for debug drawing; empty for now).
//   `screenshots`: files to write with the whole frame as PNG once it is drawn.
//   `uploads`: textures to upload before drawing, for frames to come.
// Lighting: Lambert from `light` plus `ambient`; colour = material colour x texture x vertex colour. No gamma
// conversion anywhere: an unlit colour reaches the screen as its 8-bit value.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace fen {

// The built-in shaders a material can name (.mat "shader": "Lit", "Unlit", "Particle", "Line", "Projector").
enum class ShaderKind : std::uint8_t { Lit, Unlit, Particle, Line, Projector };
enum class BlendMode : std::uint8_t { Opaque, Alpha, Additive };
enum class ClearMode : std::uint8_t { Color, Depth };

// One submesh: a triangle list into the mesh's vertex arrays.
struct SubMeshData {
    std::vector<std::uint32_t> indices;
};

// A mesh's vertices; normals, uvs and colours are empty or as long as positions.
struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;
    std::vector<SubMeshData> submeshes;
};

// Tightly packed RGBA8 rows, the first row at the bottom (as OpenGL reads them).
struct TextureData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width x height x 4
    // A bit per texel, set where its alpha is 255: rows of (width + 63) / 64 words, bottom first, bit x % 64 of word
    // x / 64; empty when not known. Kept when the pixels are dropped.
    std::vector<std::uint64_t> opaque;
    // Texels [x, end) of a row that share one colour (its 4 bytes as the pixels hold them, in the native order of a
    // 32-bit word), runs of at least kShortestRun.
    struct Run {
        std::uint16_t x = 0;
        std::uint16_t end = 0;
        std::uint32_t rgba = 0;
    };
    static constexpr int kShortestRun = 3;
    // The runs of row y are runs[rowRuns[y]] .. runs[rowRuns[y + 1]], from the left; both empty when not known. Kept
    // when the pixels are dropped.
    std::vector<Run> runs{};
    std::vector<std::uint32_t> rowRuns{};
};

struct FrameMesh {
    std::uint64_t id = 0;
    std::uint64_t version = 0;
    std::shared_ptr<const MeshData> data;
};

// A texture's pixels change under the same id only in place (the glyph atlas): each change steps `revision`, and
// `changedRows` are the only rows that differ from revision `since` (0: not known, all of them). Once the back end
// says it holds a texture (RenderBackend::HoldsTexture) the scene side may list it with its size alone: the back end
// then keeps its copy while that data lives.
struct FrameTexture {
    std::uint64_t id = 0;
    std::shared_ptr<const TextureData> data;
    std::uint64_t revision = 1;
    std::uint64_t since = 0;
    int firstChangedRow = 0;  // bottom first, as the pixels
    int changedRows = 0;
};

// A material's values as drawn this frame.
struct FrameMaterial {
    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    BlendMode blend = BlendMode::Opaque;
    glm::vec4 color{1.0f};
    std::uint64_t texture = 0;
    // Named floats ("_Opacity", "_MoveCirle", ...), sorted by name.
    std::vector<std::pair<std::string, float>> floats;
};

struct DrawItem {
    std::uint64_t mesh = 0;  // FrameMesh id
    std::uint32_t submesh = 0;
    std::uint32_t material = 0;  // index into RenderFrame::materials
    int layer = 0;               // for projectors' ignored layers
    glm::mat4 model{1.0f};
    float depth = 0.0f;  // distance along the camera's forward (used for the transparent order)
};

// A run of opaque items with the same mesh, submesh and material.
struct DrawGroup {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct LineStrip {
    std::vector<glm::vec3> points;  // world space
    float width = 0.1f;
    glm::vec4 color{1.0f};
    std::uint32_t material = 0;
};

struct Billboard {
    glm::vec3 position{0.0f};  // world space centre
    float size = 1.0f;         // side length in world units
    glm::vec4 color{1.0f};
};

struct ParticleBatch {
    std::uint32_t material = 0;
    std::vector<Billboard> particles;
};

// A projector: its own view and projection map a world point to its footprint (clip x, y in -1..1 inside).
struct Decal {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    bool orthographic = true;
    std::uint32_t material = 0;
    std::uint32_t ignoreLayers = 0;  // bit per layer
};

struct Vertex2D {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

// Quads: four vertices each (bottom left, bottom right, top right, top left).
struct Batch2D {
    std::uint64_t texture = 0;
    std::vector<Vertex2D> vertices;
    bool clipped = false;
    glm::vec4 clipRect{0.0f};      // min x, min y, max x, max y in the same space as the vertices
    glm::vec2 clipSoftness{0.0f};  // fade width inside each edge
};

struct CameraPass {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    bool orthographic = false;
    glm::ivec4 viewport{0};  // x, y, width, height in screen pixels
    ClearMode clear = ClearMode::Color;
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<DrawItem> opaque;
    std::vector<DrawGroup> opaqueGroups;
    std::vector<DrawItem> transparent;
    std::vector<Decal> decals;
    std::vector<LineStrip> lines;
    std::vector<ParticleBatch> particles;
    std::vector<Batch2D> batches2D;
};

struct DirectionalLight {
    bool present = false;
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // where the light travels (the light's forward)
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
};

struct OverlayPass {
    std::vector<LineStrip> lines;
    std::vector<Batch2D> batches2D;
};

struct RenderFrame {
    std::int64_t frame = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    glm::vec3 ambient{0.2f};
    DirectionalLight light;
    std::vector<FrameMesh> meshes;
    std::vector<FrameTexture> textures;
    std::vector<FrameMaterial> materials;
    std::vector<CameraPass> cameras;
    OverlayPass overlay;
    std::vector<std::string> screenshots;
    // Textures to bring onto the GPU now though nothing draws them yet (what the next screen shows).
    std::vector<FrameTexture> uploads;
};

}  // namespace fen
