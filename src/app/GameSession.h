#pragma once
// One run of the game: the engine with its back ends and services, the game's components and the start-up from
// the logo scene. The executable makes one; in-process tests make their own.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/WallClock.h"

namespace fen {
class AssetIndexAhead;
class Engine;
class Resources;
class SdlWindow;
class FileSink;
class LogSink;
}  // namespace fen
class InputScript;

struct GameOptions {
    bool headless = true;
    // Frames to run; 0 or less runs until the game quits.
    int frames = 0;
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    // Two-letter country the device reports; empty takes the locale's.
    std::string country;
    std::filesystem::path logFile;
    std::filesystem::path scriptFile;
    bool consoleLog = false;
    // The window runs on the headless clock (1/30 s a frame, unpaced), so scripted window runs are frame-exact.
    bool fixedClock = false;
    fen::Platform platform = fen::Platform::Android;
    // Seeds the game's one random source before the logo scene, so a run repeats; none keeps the clock's seed.
    std::optional<std::uint64_t> seed;
    // One "TRACE, " line per battle event in the log.
    bool traceBattle = false;
    // Developer builds: the test behaviours to put in the game (in the kept scene), with their debug buttons.
    std::vector<std::string> devTests;
    std::unique_ptr<fen::WallClock> wallClock;
};

class GameSession {
  public:
    explicit GameSession(GameOptions options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Makes the engine and its services and loads the logo scene; false when the session cannot start (the log
    // file, the data folder or the script cannot be used: told on standard error and, where it can be, logged).
    // A scene list without the logo and main scenes fails the session as a vital step does.
    bool Boot();
    // Runs frames until the game quits, the frame budget is spent or start-up fails; gives the process exit code:
    // 2 for a failed start-up or a save found damaged, 3 for changes the save did not take, 1 for a script whose
    // wait timed out, else 0.
    int Run();
    // Runs up to count frames; returns how many ran.
    int RunFrames(int count);

    fen::Engine& Engine() { return *m_engine; }
    // The window the session draws into; null when it runs headless.
    const std::shared_ptr<fen::SdlWindow>& Window() const { return m_window; }
    // A load step or scene the game cannot run without failed; the game stops with this error, which is logged,
    // written to standard error and, in the window, shown in a message box.
    bool Failed() const { return !m_fatalError.empty(); }
    const std::string& FatalError() const { return m_fatalError; }

    // The folder the game keeps its preferences and save in when none is given.
    static std::filesystem::path DefaultDataDir();
    static std::filesystem::path DefaultAssetsDir();
    // The file in the data folder that keeps the walk of the assets folder for the next start.
    static constexpr const char* kAssetIndexFile = "AssetIndex.cache";

  private:
    // The start-up in its order; each step that can refuse the boot says so by returning false.
    bool OpenLogs();
    // The data folder, and the save opened ahead in it.
    bool MakeDataFolder();
    bool LoadScript();
    // The preferences, the country the device reports and the game services.
    void InstallDeviceServices();
    // The window (when one is asked for) and the engine with its back ends.
    void MakeEngine();
    // The engine's modules in the order they build on each other; starts the reads that take longest.
    fen::Resources& InstallModules(fen::AssetIndexAhead indexAhead);
    // The tables, layouts, sounds and images every start needs, read beside the first frames; the lobby's once the
    // title is ready.
    void StartReadAhead(fen::Resources& resources);
    // The layouts, images and clips the lobby is slow to read, read ahead of the player's start (any thread).
    static void PrefetchTheLobby(fen::Resources& resources, bool window);
    // The game's components, the screens, the battle and the advert services.
    void InstallGame();
    // What runs at the start of every frame, and where the start-up's failures and the cloud's notices go.
    void LinkFrames();
    // The failure handlers of the scenes and vital layouts, then the logo scene.
    bool StartFromLogo(fen::Resources& resources);
    void PlaceDevTests();
    void ReportFatal(const std::string& error);
    // The session ends with changes the save did not take: standard error and, in the window, a message box.
    void ReportUnsaved(const std::string& what);
    bool RefuseBoot(const std::string& message);
    // Standard error, whatever else gets the log: the person who started the game reads it there.
    static void TellPlayer(const std::string& message);

    GameOptions m_options;
    std::shared_ptr<fen::SdlWindow> m_window;
    std::unique_ptr<fen::Engine> m_engine;
    std::shared_ptr<fen::FileSink> m_fileSink;
    std::shared_ptr<fen::LogSink> m_consoleSink;
    std::string m_fatalError;
    std::shared_ptr<InputScript> m_script;
    int m_hook = 0;
    int m_lobbyHook = 0;
};

// Registers every component type that scenes and templates may name.
void RegisterGameComponents();
