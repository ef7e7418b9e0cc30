#pragma once
// GlRenderer: draws a RenderFrame with OpenGL 3.3 core into the current context, in the packet's order
// (RenderFrame.h). It knows the packet and nothing of the scene. GPU copies of meshes and textures are kept by id
// and made again when a mesh's version or a texture's pixels change; copies no frame used for a while are freed.
// Opaque items draw as one instanced call per group; the draw calls of the last frame are counted.
// Front faces wind clockwise on screen (the engine's meshes are clockwise seen from the front and its projections
// do not mirror), so back faces are culled on meshes; particles, lines and 2D quads are drawn two-sided.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fen {

struct RenderFrame;
struct TextureData;

// One built-in program: its name (for the log) and its sources.
struct GlShaderSource {
    std::string name;
    std::string vertex;
    std::string fragment;
};

class GlRenderer {
  public:
    // The programs the renderer draws with, in the order Create expects them.
    static std::vector<GlShaderSource> BuiltInShaders();
    // Compiles and links the programs in the current context; null when one fails, after a "PLATFORM, " error
    // with the program's name and its info log.
    static std::unique_ptr<GlRenderer> Create(const std::vector<GlShaderSource>& shaders = BuiltInShaders());
    // Frees the GPU objects; the context must still be current.
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Draws the frame into a drawable of width x height pixels (packet viewports are scaled from the packet's
    // screen size to it). Nothing is drawn when either side is 0.
    void Draw(const RenderFrame& frame, int width, int height);
    // Clears the drawable to one colour (a frame without a packet).
    void ClearOnly(int width, int height);
    // The drawable's pixels as drawn so far, bottom row first, alpha set opaque.
    TextureData ReadPixels(int width, int height) const;
    // Draw calls issued by the last Draw.
    int DrawCalls() const;
    // True when the texture's pixels, as last listed, are on the GPU.
    bool HoldsTexture(std::uint64_t id) const;

  private:
    struct State;
    explicit GlRenderer(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

}  // namespace fen
