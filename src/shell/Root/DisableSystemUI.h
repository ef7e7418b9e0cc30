#pragma once
// Hides Android's navigation and status bars (immersive mode).

#include <memory>

namespace fen {
class AndroidObject;
}

class DisableSystemUI {
  public:
    static constexpr int SYSTEM_UI_FLAG_HIDE_NAVIGATION = 2;
    static constexpr int SYSTEM_UI_FLAG_FULLSCREEN = 4;
    static constexpr int SYSTEM_UI_FLAG_LAYOUT_STABLE = 256;
    static constexpr int SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION = 512;
    static constexpr int SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN = 1024;
    static constexpr int SYSTEM_UI_FLAG_IMMERSIVE = 2048;
    static constexpr int SYSTEM_UI_FLAG_IMMERSIVE_STICKY = 4096;

    // Posts the flag change to the activity's UI thread; nothing off Android.
    static void DisableNavUI();
    // On the UI thread: sets the decor view's system-UI visibility.
    static void Run();

    static inline std::shared_ptr<fen::AndroidObject> activityInstance;
    static inline std::shared_ptr<fen::AndroidObject> windowInstance;
    static inline std::shared_ptr<fen::AndroidObject> viewInstance;
};
