#include "platform/render/SdlWindow.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "platform/core/Log.h"

namespace fen {
namespace {

class WindowRender : public RenderBackend {
  public:
    explicit WindowRender(SdlWindow& window) : m_window(window) {}
    void Render(const RenderFrame* frame) override {
        (void)frame;
        glViewport(0, 0, m_window.Width(), m_window.Height());
        glClearColor(0.07f, 0.09f, 0.12f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_window.Present();
    }
    void SetResolution(int width, int height, bool fullScreen) override { m_window.Resize(width, height, fullScreen); }

  private:
    SdlWindow& m_window;
};

}  // namespace

std::shared_ptr<SdlWindow> SdlWindow::Open(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Platform(LogLevel::Warning, std::string("No display for a window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (window == nullptr) {
        Log::Platform(LogLevel::Warning, std::string("Window could not open: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        Log::Platform(LogLevel::Warning, std::string("No OpenGL 3.3 context: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(1);
    std::shared_ptr<SdlWindow> result(new SdlWindow());
    result->m_window = window;
    result->m_context = context;
    result->m_width = width;
    result->m_height = height;
    Log::Platform(LogLevel::Information, "Window opened: " + std::to_string(width) + " x " + std::to_string(height));
    return result;
}

SdlWindow::~SdlWindow() {
    if (m_context != nullptr) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    }
    if (m_window != nullptr) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::unique_ptr<RenderBackend> SdlWindow::MakeRenderBackend() {
    return std::make_unique<WindowRender>(*this);
}

void SdlWindow::Resize(int width, int height, bool fullScreen) {
    auto* window = static_cast<SDL_Window*>(m_window);
    SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_SetWindowSize(window, width, height);
    SDL_GL_GetDrawableSize(window, &m_width, &m_height);
}

void SdlWindow::Present() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_window));
}

}  // namespace fen
