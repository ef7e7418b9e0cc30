#include "platform/render/SdlWindow.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fen {
namespace {

KeyCode MapKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        default:
            break;
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    }
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    }
    return KeyCode::None;
}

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

class WindowInput : public InputBackend {
  public:
    explicit WindowInput(SdlWindow& window) : m_window(window) {}
    void Collect(InputState& input) override {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            switch (event.type) {
                case SDL_QUIT:
                    App::Get().Quit();
                    break;
                case SDL_KEYDOWN:
                    if (event.key.repeat == 0 && MapKey(event.key.keysym.sym) != KeyCode::None) {
                        input.PressKey(MapKey(event.key.keysym.sym));
                    }
                    break;
                case SDL_KEYUP:
                    if (MapKey(event.key.keysym.sym) != KeyCode::None) {
                        input.ReleaseKey(MapKey(event.key.keysym.sym));
                    }
                    break;
                case SDL_MOUSEMOTION: {
                    const glm::vec2 position = Flip(event.motion.x, event.motion.y);
                    input.MoveMouse(position);
                    if (m_touching) {
                        input.MoveTouch(0, position);
                    }
                    break;
                }
                case SDL_MOUSEBUTTONDOWN: {
                    const glm::vec2 position = Flip(event.button.x, event.button.y);
                    input.MoveMouse(position);
                    input.PressMouseButton(event.button.button - 1);
                    if (event.button.button == SDL_BUTTON_LEFT) {
                        m_touching = true;
                        input.BeginTouch(0, position);
                    }
                    break;
                }
                case SDL_MOUSEBUTTONUP: {
                    const glm::vec2 position = Flip(event.button.x, event.button.y);
                    input.ReleaseMouseButton(event.button.button - 1);
                    if (event.button.button == SDL_BUTTON_LEFT && m_touching) {
                        m_touching = false;
                        input.EndTouch(0, position);
                    }
                    break;
                }
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                        Engine::Get().SendApplicationFocus(true);
                    } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        Engine::Get().SendApplicationFocus(false);
                    } else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                        Engine::Get().SendApplicationPause(true);
                    } else if (event.window.event == SDL_WINDOWEVENT_RESTORED) {
                        Engine::Get().SendApplicationPause(false);
                    }
                    break;
                default:
                    break;
            }
        }
    }

  private:
    // Screen positions have their origin at the bottom left.
    glm::vec2 Flip(int x, int y) const {
        return {static_cast<float>(x), static_cast<float>(m_window.Height() - 1 - y)};
    }

    SdlWindow& m_window;
    bool m_touching = false;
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

std::unique_ptr<InputBackend> SdlWindow::MakeInputBackend() {
    return std::make_unique<WindowInput>(*this);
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
