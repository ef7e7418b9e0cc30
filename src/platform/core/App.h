#pragma once
// App: what the game asks of the application and the device: platform identity, quit, version, frame-rate and
// sleep settings, screen size and resolution, dpi, and the data folder. One per engine; App::Get() is the current
// engine's. The desktop build reports Android unless told otherwise (so the back key acts as on the device).

#include <cstdint>
#include <filesystem>
#include <string>

namespace fen {

class Engine;

enum class Platform : std::uint8_t { Android, WindowsEditor, Desktop };

struct Resolution {
    int width = 0;
    int height = 0;
    bool operator==(const Resolution&) const = default;
};

class App {
  public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSleepSetting = -2;

    // The current engine's application.
    static App& Get();

    Platform GetPlatform() const { return m_platform; }
    void SetPlatform(Platform platform) { m_platform = platform; }

    // Asks the application to end; the app loop reads QuitRequested and then shuts the engine down
    // (Engine::Shutdown runs every component's OnApplicationQuit).
    void Quit() { m_quitRequested = true; }
    bool QuitRequested() const { return m_quitRequested; }

    const std::string& Version() const { return m_version; }
    void SetVersion(std::string version) { m_version = std::move(version); }

    // -1: no target of its own.
    int TargetFrameRate() const { return m_targetFrameRate; }
    void SetTargetFrameRate(int fps) { m_targetFrameRate = fps; }
    bool RunInBackground() const { return m_runInBackground; }
    void SetRunInBackground(bool run) { m_runInBackground = run; }
    // Seconds before the screen dims; kNeverSleep or kSystemSleepSetting.
    int SleepTimeout() const { return m_sleepTimeout; }
    void SetSleepTimeout(int timeout) { m_sleepTimeout = timeout; }

    // The display's own resolution.
    Resolution CurrentResolution() const { return m_display; }
    void SetCurrentResolution(Resolution display) { m_display = display; }
    // The game's screen.
    int ScreenWidth() const { return m_screen.width; }
    int ScreenHeight() const { return m_screen.height; }
    bool FullScreen() const { return m_fullScreen; }
    // Sets the game's screen size (the window back end resizes; headless only records it).
    void SetResolution(int width, int height, bool fullScreen);
    float Dpi() const { return m_dpi; }
    void SetDpi(float dpi) { m_dpi = dpi; }

    // The folder for preferences and the save (set by the executable, a temp folder in tests).
    const std::filesystem::path& DataPath() const { return m_dataPath; }
    void SetDataPath(std::filesystem::path path) { m_dataPath = std::move(path); }

    // Last state sent with Engine::SendApplicationPause / SendApplicationFocus.
    bool IsPaused() const { return m_paused; }
    bool IsFocused() const { return m_focused; }

  private:
    friend class Engine;
    explicit App(Engine& engine) : m_engine(engine) {}

    Engine& m_engine;
    Platform m_platform = Platform::Android;
    bool m_quitRequested = false;
    std::string m_version = "0.1.0";
    int m_targetFrameRate = -1;
    bool m_runInBackground = false;
    int m_sleepTimeout = kSystemSleepSetting;
    Resolution m_display{1280, 720};
    Resolution m_screen{1280, 720};
    bool m_fullScreen = false;
    float m_dpi = 160.0f;
    std::filesystem::path m_dataPath;
    bool m_paused = false;
    bool m_focused = true;
};

}  // namespace fen
