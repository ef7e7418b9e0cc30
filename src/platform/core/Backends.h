#pragma once
// The back ends under the scene layer. Headless forms produce no output and keep the same timing; the window forms
// (SDL2, OpenGL, mixer) implement the same interfaces.

#include <cstdint>

namespace fen {

class Engine;
class InputState;
struct RenderFrame;  // the render module's packet (platform/render/RenderFrame.h)
struct AudioFrame;   // the audio module's packet (platform/audio/AudioFrame.h)

// Draws one frame from a plain packet, never from the scene.
class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    // True when the back end draws, so the scene side builds a packet for it each frame.
    virtual bool WantsFrame() const { return true; }
    // Called once per frame in the render phase. frame is null when none was built (the back end wants none, or no
    // render module is installed); a window still presents then.
    virtual void Render(const RenderFrame* frame) = 0;
    // True when the back end keeps its own copy of the texture's pixels, as last listed: the scene side may then drop
    // its own and list the texture with its size alone, and the back end keeps its copy while that data lives.
    virtual bool HoldsTexture(std::uint64_t id) const {
        (void)id;
        return false;
    }
    // The game asked for a new screen size.
    virtual void SetResolution(int width, int height, bool fullScreen) {
        (void)width;
        (void)height;
        (void)fullScreen;
    }
};

// Mixes sound from a plain packet, never from the scene; stepped once per frame right after rendering.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // True when the back end sounds, so the scene side builds a packet for it each frame.
    virtual bool WantsFrame() const { return true; }
    // frame is null when none was built (the back end wants none, or no audio module is installed): nothing plays.
    virtual void Mix(const AudioFrame* frame) = 0;
    // The packet the frame is to mix, told before the frame is drawn, so that the sounds it starts can be readied
    // meanwhile; Mix is still given the packet built after the drawing.
    virtual void Expect(const AudioFrame& frame) { (void)frame; }
};

// Pushes this frame's window events into the input queue at the start of the input phase.
class InputBackend {
  public:
    virtual ~InputBackend() = default;
    virtual void Collect(InputState& input) = 0;
};

// Builds the packet a back end draws; the render module installs one.
class RenderFrameSource {
  public:
    virtual ~RenderFrameSource() = default;
    // The packet of this frame; it stays valid until the next frame starts.
    virtual const RenderFrame& BuildFrame() = 0;
};

// Builds the packet a sound back end mixes; the audio module installs one.
class AudioFrameSource {
  public:
    virtual ~AudioFrameSource() = default;
    // The packet of this frame; it stays valid until the next call.
    virtual const AudioFrame& BuildAudioFrame() = 0;
};

// Asks for no packet, so nothing is built; the scene keeps the same state and timing.
class HeadlessRenderBackend : public RenderBackend {
  public:
    bool WantsFrame() const override { return false; }
    void Render(const RenderFrame* frame) override { (void)frame; }
};

// Asks for no packet; the sources' play positions still run with the game clock.
class HeadlessAudioBackend : public AudioBackend {
  public:
    bool WantsFrame() const override { return false; }
    void Mix(const AudioFrame* frame) override { (void)frame; }
};

// Nothing arrives unless a test or a script queues it.
class HeadlessInputBackend : public InputBackend {
  public:
    void Collect(InputState& input) override { (void)input; }
};

}  // namespace fen
