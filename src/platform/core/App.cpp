/*
 * Holds the App methods that need the complete Engine type; a new resolution is recorded, then
 * passed to the render back end.
 */
#include "platform/core/App.h"

#include "platform/core/Engine.h"

namespace fen {

App& App::Get() {
    return Engine::Get().GetApp();
}

void App::SetResolution(int width, int height, bool fullScreen) {
    m_screen = {width, height};
    m_fullScreen = fullScreen;
    m_engine.GetRender().SetResolution(width, height, fullScreen);
}

}  // namespace fen
