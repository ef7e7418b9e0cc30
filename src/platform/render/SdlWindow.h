#pragma once
// The window back end: an SDL2 window with an OpenGL 3.3 context. It draws each frame; its events are read by the
// input module's SDL back end (src/platform/input).

#include <memory>
#include <string>

#include "platform/core/Backends.h"

namespace fen {

class SdlWindow {
  public:
    // Opens the window; null (with a log line) when no display or no OpenGL 3.3 context is available.
    static std::shared_ptr<SdlWindow> Open(const std::string& title, int width, int height);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // The back end to hand to the engine; it draws into this window.
    std::unique_ptr<RenderBackend> MakeRenderBackend();

    void Resize(int width, int height, bool fullScreen);
    void Present();
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void* Handle() const { return m_window; }

  private:
    SdlWindow() = default;

    void* m_window = nullptr;
    void* m_context = nullptr;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace fen
