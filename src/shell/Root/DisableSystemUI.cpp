/*
 * Hides the Android system bars in two steps: DisableNavUI fetches the activity, window and decor
 * view, then posts Run to the UI thread. The static view reference carries the view from one to
 * the other.
 */
#include "shell/Root/DisableSystemUI.h"

#include "platform/core/App.h"
#include "platform/services/AndroidBridge.h"

void DisableSystemUI::DisableNavUI() {
    if (fen::App::Get().GetPlatform() != fen::Platform::Android) {
        return;
    }
    activityInstance = fen::AndroidBridge::GetStaticObject(fen::AndroidBridge::PlayerClass, "currentActivity");
    if (!activityInstance) {
        return;
    }
    windowInstance = activityInstance->CallObject("getWindow");
    viewInstance = windowInstance ? windowInstance->CallObject("getDecorView") : nullptr;
    activityInstance->RunOnUiThread([] { DisableSystemUI::Run(); });
}

void DisableSystemUI::Run() {
    if (viewInstance) {
        // Each flag is a separate bit, so the sum equals a bitwise OR: 256 + 512 + 1024 + 2 + 4 +
        // 4096 = 5894.
        viewInstance->Call("setSystemUiVisibility",
                           SYSTEM_UI_FLAG_LAYOUT_STABLE + SYSTEM_UI_FLAG_LAYOUT_HIDE_NAVIGATION +
                               SYSTEM_UI_FLAG_LAYOUT_FULLSCREEN + SYSTEM_UI_FLAG_HIDE_NAVIGATION +
                               SYSTEM_UI_FLAG_FULLSCREEN + SYSTEM_UI_FLAG_IMMERSIVE_STICKY);
    }
}
