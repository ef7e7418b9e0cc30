#pragma once
// The back ends under the scene layer. Headless forms produce no output and keep the same timing; the window forms
// (SDL2, OpenGL, mixer) implement the same interfaces.

namespace fen {

class Engine;
class InputState;

// Draws the scene once per frame (in the render phase).
class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    virtual void Render(Engine& engine) = 0;
    // The game asked for a new screen size.
    virtual void SetResolution(int width, int height, bool fullScreen) {
        (void)width;
        (void)height;
        (void)fullScreen;
    }
};

// Mixes sound; stepped once per frame right after rendering.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void Update(Engine& engine) = 0;
};

// Pushes this frame's window events into the input queue at the start of the input phase.
class InputBackend {
  public:
    virtual ~InputBackend() = default;
    virtual void Collect(InputState& input) = 0;
};

class HeadlessRenderBackend : public RenderBackend {
  public:
    void Render(Engine& engine) override { (void)engine; }
};

class HeadlessAudioBackend : public AudioBackend {
  public:
    void Update(Engine& engine) override { (void)engine; }
};

// Nothing arrives unless a test or a script queues it.
class HeadlessInputBackend : public InputBackend {
  public:
    void Collect(InputState& input) override { (void)input; }
};

}  // namespace fen
