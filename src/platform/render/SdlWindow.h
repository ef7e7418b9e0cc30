#pragma once
// The window back end: an SDL2 window with an OpenGL 3.3 core context and the renderer that draws the frame packet
// into it. Its events are read by the input module's SDL back end (src/platform/input).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Backends.h"

namespace fen {

class GlRenderer;
struct RenderFrame;

class SdlWindow {
  public:
    // Opens the window; null (with a log line) when no display, no OpenGL 3.3 context or no working built-in
    // shader is available, so the game runs headless.
    static std::shared_ptr<SdlWindow> Open(const std::string& title, int width, int height);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // The back end to hand to the engine; it draws into this window.
    std::unique_ptr<RenderBackend> MakeRenderBackend();

    // Draws the packet (or only clears without one), writes the screenshots it asks for, and presents. A window
    // of zero size draws and presents nothing.
    void Draw(const RenderFrame* frame);
    void Resize(int width, int height, bool fullScreen);
    void Present();
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void* Handle() const { return m_window; }
    // Whether the swap interval could be set to wait for the display's refresh, and that refresh (0: unknown).
    bool VsyncSet() const { return m_vsyncSet; }
    int RefreshRate() const { return m_refreshRate; }
    // Draw calls of the last frame drawn.
    int DrawCalls() const;
    bool HoldsTexture(std::uint64_t id) const;

  private:
    SdlWindow() = default;

    void* m_window = nullptr;
    void* m_context = nullptr;
    std::unique_ptr<GlRenderer> m_renderer;
    int m_width = 0;
    int m_height = 0;
    bool m_vsyncSet = false;
    int m_refreshRate = 0;
};

}  // namespace fen
