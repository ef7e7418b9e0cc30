/*
 * Opens an SDL window with an OpenGL 3.3 core context and shows frame packets in it. Open builds
 * subsystem, window, context and renderer in that order, and a failure undoes what was made so far
 * and returns null. The engine's calls come in through a small back end that forwards them to the
 * window. Draw measures the drawable, has the renderer fill the back buffer, saves requested
 * screenshots from it and then swaps.
 */
#include "platform/render/SdlWindow.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "platform/core/Log.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/Texture.h"

namespace fen {
namespace {

// Holds a plain reference, so the window must outlive the back end; MakeRenderBackend does not
// share ownership.
class WindowRender : public RenderBackend {
  public:
    explicit WindowRender(SdlWindow& window) : m_window(window) {}
    void Render(const RenderFrame* frame) override { m_window.Draw(frame); }
    void SetResolution(int width, int height, bool fullScreen) override { m_window.Resize(width, height, fullScreen); }
    bool HoldsTexture(std::uint64_t id) const override { return m_window.HoldsTexture(id); }

  private:
    SdlWindow& m_window;
};

}  // namespace

std::shared_ptr<SdlWindow> SdlWindow::Open(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Platform(LogLevel::Warning, std::string("No display for a window: ") + SDL_GetError());
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 0);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (window == nullptr) {
        Log::Platform(LogLevel::Warning, std::string("Window could not open: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    // The null test comes first because the version query needs a current context, which a
    // successful creation provides. Epoxy gives ten times the major version plus the minor, so 3.3
    // is 33 and 4.1, being 41, passes.
    if (context == nullptr || epoxy_gl_version() < 33) {
        Log::Platform(LogLevel::Warning, std::string("No OpenGL 3.3 context: ") +
                                             (context == nullptr ? SDL_GetError() : "the driver offers less"));
        if (context != nullptr) {
            SDL_GL_DeleteContext(context);
        }
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<GlRenderer> renderer = GlRenderer::Create();
    if (!renderer) {
        // The shader's own error is logged; without it nothing can be drawn, so the game goes on without a window.
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    // Made after the last failure exit: its destructor also quits the subsystem, so an earlier
    // object would do that a second time on failure.
    std::shared_ptr<SdlWindow> result(new SdlWindow());
    result->m_vsyncSet = SDL_GL_SetSwapInterval(1) == 0;
    SDL_DisplayMode mode;
    // If the query fails, the refresh rate keeps its initial value.
    if (SDL_GetWindowDisplayMode(window, &mode) == 0) {
        result->m_refreshRate = mode.refresh_rate;
    }
    result->m_window = window;
    result->m_context = context;
    result->m_renderer = std::move(renderer);
    SDL_GL_GetDrawableSize(window, &result->m_width, &result->m_height);
    Log::Platform(LogLevel::Information, "Window opened: " + std::to_string(width) + " x " + std::to_string(height));
    return result;
}

SdlWindow::~SdlWindow() {
    // GPU objects go while their context is still there.
    if (m_context != nullptr) {
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), static_cast<SDL_GLContext>(m_context));
    }
    // Reset by hand, because members are destroyed after the destructor's body, when the context
    // would already be gone.
    m_renderer.reset();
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

bool SdlWindow::HoldsTexture(std::uint64_t id) const {
    return m_renderer->HoldsTexture(id);
}

int SdlWindow::DrawCalls() const {
    return m_renderer->DrawCalls();
}

void SdlWindow::Draw(const RenderFrame* frame) {
    // The drawable follows the window (resized or minimised by the player).
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_window), &m_width, &m_height);
    // Nothing is drawn or presented without a size. Requested screenshots are dropped with a
    // warning, not kept for a later frame.
    if (m_width <= 0 || m_height <= 0) {
        if (frame != nullptr) {
            for (const std::string& file : frame->screenshots) {
                Log::Platform(LogLevel::Warning, "The window has no size; the screenshot " + file + " is not written");
            }
        }
        m_renderer->ClearOnly(0, 0);
        return;
    }
    if (frame == nullptr) {
        m_renderer->ClearOnly(m_width, m_height);
    } else {
        m_renderer->Draw(*frame, m_width, m_height);
        for (const std::string& file : frame->screenshots) {
            // The pixels are read before Present, since the back buffer's content is undefined
            // after a swap.
            if (Texture::WritePng(file, m_renderer->ReadPixels(m_width, m_height))) {
                Log::Platform(LogLevel::Information, "Screenshot written: " + file);
            }
        }
    }
    Present();
}

// Full screen here covers the desktop at its own display mode, so the drawable can differ from the
// size asked for and is measured again at the end.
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
