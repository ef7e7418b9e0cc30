#include "app/GameSession.h"

#include <SDL2/SDL.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "app/Script.h"
#include "app/ScriptStage.h"
#include "battle/BattleShellServices.h"
#include "battle/BattleTrace.h"
#include "framework/CoTask/CoTask.h"
#include "framework/Stage/StageSystem.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/cloudsave/GoogleCloudManager.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "gamedata/savedb/SaveHealth.h"
#include "gamedata/tables/DataTableManager.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/FramePacer.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInput.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SdlWindow.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/Texture.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/runtime/Random.h"
#include "platform/services/AddressOpener.h"
#include "platform/services/Adverts.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/GameServices.h"
#include "platform/services/LocalAdverts.h"
#include "platform/services/LocalGameServices.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/widgets/DebugButtons.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/WidgetSystem.h"
#include "shell/Root/MainFrameWork.h"
#include "shell/Services/MessageBoxScreen.h"
#include "shell/Services/StageFogScreen.h"
#include "shell/Services/UIManager.h"
#include "ui/core/AdvertOverlay.h"
#include "ui/core/UIInstall.h"

namespace {

// Console lines for a player watching a headless session: the game's texts with their frame.
class ConsoleLog : public fen::LogSink {
  public:
    void Write(const fen::LogRecord& record) override {
        std::fprintf(stdout, "[%5lld] %s\n", static_cast<long long>(record.frame), record.text.c_str());
        std::fflush(stdout);
    }
};

std::string SystemReason() {
    return errno != 0 ? std::error_code(errno, std::generic_category()).message() : "unknown reason";
}

}  // namespace

GameSession::GameSession(GameOptions options) : m_options(std::move(options)) {
    if (m_options.dataDir.empty()) {
        m_options.dataDir = DefaultDataDir();
    }
    if (m_options.assetsDir.empty()) {
        m_options.assetsDir = DefaultAssetsDir();
    }
}

GameSession::~GameSession() {
    DataTableManager::DropParseAhead();
    if (m_engine) {
        m_engine->Shutdown();
        m_engine.reset();
    }
    LocalDatabase::Close();
    ORVO::Framework::CoTask::WaitSerialTasks::SetStepErrorHandler(nullptr);
    if (m_fileSink) {
        fen::Log::RemoveSink(m_fileSink);
    }
    if (m_consoleSink) {
        fen::Log::RemoveSink(m_consoleSink);
    }
}

std::filesystem::path GameSession::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::filesystem::path(xdg) / "FenBulwark";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "FenBulwark";
    }
    return std::filesystem::current_path() / "FenBulwarkData";
}

std::filesystem::path GameSession::DefaultAssetsDir() {
    return FEN_DEFAULT_ASSETS_DIR;
}

void GameSession::TellPlayer(const std::string& message) {
    std::fprintf(stderr, "FenBulwark cannot start: %s\n", message.c_str());
    std::fflush(stderr);
}

bool GameSession::RefuseBoot(const std::string& message) {
    fen::Log::Platform(fen::LogLevel::Error, message);
    TellPlayer(message);
    return false;
}

bool GameSession::Boot() {
    if (!OpenLogs()) {
        return false;
    }
    // The assets folder is walked beside the boot's first steps, which need no asset; the walk is kept in the data
    // folder, so that a later start on unchanged assets reads it instead.
    fen::AssetIndexAhead indexAhead;
    if (!m_options.assetsDir.empty()) {
        indexAhead = fen::AssetIndexAhead::Start(m_options.assetsDir, m_options.dataDir / kAssetIndexFile);
    }
    if (!MakeDataFolder() || !LoadScript()) {
        return false;
    }
    InstallDeviceServices();
    MakeEngine();
    fen::Resources& resources = InstallModules(std::move(indexAhead));
    // Nothing above logs or looks an asset up, so the index's lines and the scene list's come as if walked at Install.
    resources.AwaitIndex();
    StartReadAhead(resources);
    InstallGame();
    LinkFrames();
    return StartFromLogo(resources);
}

bool GameSession::OpenLogs() {
    if (!m_options.logFile.empty()) {
        errno = 0;
        m_fileSink = std::make_shared<fen::FileSink>(m_options.logFile.string());
        if (!m_fileSink->IsOpen()) {
            TellPlayer("Cannot write the log file " + m_options.logFile.string() + ": " + SystemReason() +
                       ". Nothing was changed; give --log a file in a folder you can write.");
            return false;
        }
        fen::Log::AddSink(m_fileSink);
    }
    if (m_options.consoleLog) {
        m_consoleSink = std::make_shared<ConsoleLog>();
        fen::Log::AddSink(m_consoleSink);
    }
    return true;
}

bool GameSession::MakeDataFolder() {
    std::error_code error;
    std::filesystem::create_directories(m_options.dataDir, error);
    const bool made = !error && std::filesystem::is_directory(m_options.dataDir, error);
    if (!made) {
        if (!error) {
            error = std::make_error_code(std::errc::not_a_directory);
        }
        return RefuseBoot("Cannot make the data folder " + m_options.dataDir.string() + ": " + error.message() +
                          ". Nothing was written; give --data-dir a folder the game can make and write.");
    }
    // The save is opened and its schema read beside the boot; the start-up's LoadLocalDB step takes it.
    LocalDatabase::OpenAhead(m_options.dataDir);
    return true;
}

bool GameSession::LoadScript() {
    if (m_options.scriptFile.empty()) {
        return true;
    }
    std::string scriptError;
    auto loaded = InputScript::Load(m_options.scriptFile, scriptError);
    if (!loaded) {
        return RefuseBoot("Input script: " + scriptError +
                          ". Nothing was played; mend the script or leave out --script.");
    }
    m_script = std::make_shared<InputScript>(std::move(*loaded));
    return true;
}

void GameSession::InstallDeviceServices() {
    fen::PreferenceStore::OpenShared(m_options.dataDir);
    // A preference the file does not take is told as a save write is.
    fen::PreferenceStore::SetWriteObserver([](std::string_view key, bool stored, const std::string& reason) {
        if (stored) {
            SaveHealth::Instance().OnPreferenceStored();
        } else {
            SaveHealth::Instance().OnPreferenceFailed(key, reason);
        }
    });
    fen::AndroidBridge::SetCountry(m_options.country);
    fen::GameServices::Install(std::make_unique<fen::LocalGameServices>(m_options.dataDir));
}

void GameSession::MakeEngine() {
    fen::EngineOptions engineOptions;
    engineOptions.assetsRoot = m_options.assetsDir;
    engineOptions.dataDir = m_options.dataDir;
    engineOptions.platform = m_options.platform;
    engineOptions.wallClock = std::move(m_options.wallClock);
    if (!m_options.headless) {
        m_window = fen::SdlWindow::Open("FenBulwark", 1280, 720);
        if (!m_window) {
            fen::Log::Platform(fen::LogLevel::Warning, "No window; running headless");
        }
    }
    engineOptions.audio = fen::MakeAudioBackend(m_window ? fen::AudioOutput::Device : fen::AudioOutput::None);
    if (m_window) {
        engineOptions.headless = false;
        engineOptions.clock = m_options.fixedClock ? std::unique_ptr<fen::Clock>(std::make_unique<fen::FixedClock>())
                                                   : std::make_unique<fen::RealClock>();
        engineOptions.render = m_window->MakeRenderBackend();
        engineOptions.input = fen::MakeSdlInputBackend(*m_window);
    }
    m_engine = std::make_unique<fen::Engine>(std::move(engineOptions));
    fen::App& app = m_engine->GetApp();
    app.SetDataPath(m_options.dataDir);
    app.SetVersion(FEN_VERSION);
}

fen::Resources& GameSession::InstallModules(fen::AssetIndexAhead indexAhead) {
    fen::Resources& resources = fen::Resources::Install(*m_engine, std::move(indexAhead));
    fen::AudioSystem::Install(*m_engine);
    fen::RenderSystem::Install(*m_engine);
    // The logos are the first thing the main scene draws and the slowest images to decode: they are read while the
    // index is still being walked, by their own spelling, and used if the index finds those very files.
    for (const char* texture : {"Texture/LOGO_KOR", "Texture/LOGO_ENG"}) {
        resources.PrefetchAsSpelled<fen::Texture>(texture);
    }
    fen::NavigationSystem::Install(*m_engine);
    // The battle's sensors meet only the other side, from the first scene on.
    fen::SetBattleLayerMatrix(fen::PhysicsSystem::Install(*m_engine));
    fen::InputSystem::Install(*m_engine);
    fen::AnimationSystem::Install(*m_engine);
    // The font's face is opened beside the boot, at the size of the title's first label.
    fen::Font& font = fen::WidgetSystem::Install(*m_engine).GetFont();
    if (m_window) {
        // Headless runs measure with the fixed metrics; a window without text cannot be played.
        font.SetFailureHandler([this](const std::string& why) {
            ReportFatal(why +
                        ". Nothing was changed; install the font again (Debian's fonts-nanum) so that text can "
                        "show.");
        });
    }
    font.OpenAhead(32);
    return resources;
}

void GameSession::StartReadAhead(fen::Resources& resources) {
    // The tables are parsed beside the rest of the boot and the logo's frames, the LoadTable step takes them; the
    // defines are made first, for the militaries' rows read them.
    DefineManager::Instance();
    DataTableManager::ParseAhead(resources);
    // With every kind and what templates name registered, what every start loads and is slow to read: the logos' mesh
    // and materials, the title's and the loading screen's layouts, the title's music, the table texts, the lobby's
    // atlases, its screen, the king (every lobby has him), the hero marker and the lobby's music are read beside the
    // first frames instead of when they are asked for (with the meshes, materials, images and clips they name).
    // What the main scene's logos are drawn with: no template names them.
    resources.Prefetch<fen::MeshAsset>("Mesh/Quad");
    for (const char* material : {"Material/Logo/LOGO_KOR", "Material/Logo/LOGO_ENG"}) {
        resources.Prefetch<fen::MaterialAsset>(material);
    }
    // The title's music plays with the logos: its clip is not left to wait behind the files its layout comes after.
    resources.Prefetch<fen::AudioClip>("Sound/BGM/SceneInit");
    for (const char* layout :
         {"UI/Main/UIInit", "UI/Prefab/UILoadingGame", "UI/Prefab/UI_FOG/UIFog", "Sound/BGM/SceneInit"}) {
        resources.Prefetch<fen::Template>(layout);
    }
    // Needed before the title's layouts but quick to read: behind them, they do not hold them back.
    for (const std::string& table : DataTableManager::ResourcePaths()) {
        resources.Prefetch<fen::TextAsset>(table);
    }
    for (const char* texture : {"UI/Atlas/Common", "UI/Atlas/HeroPortrait", "UI/Atlas/SoldierPortrait"}) {
        resources.Prefetch<fen::Texture>(texture);
    }
    for (const char* atlas : {"UI/Atlas/Common", "UI/Atlas/HeroPortrait", "UI/Atlas/SoldierPortrait"}) {
        resources.Prefetch<fen::SpriteAtlas>(atlas);
    }
    // What only the lobby needs is read while the title waits for the player, not while the start-up's own reads
    // and parses still share the machine with it.
    fen::Resources* held = &resources;
    m_lobbyHook = m_engine->AddHook(fen::HookPoint::FrameStart, [this, held] {
        if (MainFrameWork::GetMainFrameWork() == nullptr) {
            return;
        }
        using ORVO::Framework::Stage::StageSystem;
        const std::string stage = StageSystem::GetCurrentStageName();
        if (stage.empty() || (stage == "StageInit" && !StageSystem::EndOfSerialTask())) {
            return;
        }
        m_engine->RemoveHook(m_lobbyHook);
        // Looked up and queued by a read-ahead thread as one piece of work: the title's first ready frame only
        // queues that.
        const bool window = m_window != nullptr;
        if (!held->RunAhead("PrefetchTheLobby", [held, window] { PrefetchTheLobby(*held, window); })) {
            PrefetchTheLobby(*held, window);
        }
    });
}

void GameSession::PrefetchTheLobby(fen::Resources& resources, bool window) {
    if (window) {
        // Uploaded under the fog into the lobby (the hero information popup's relics).
        resources.Prefetch<fen::SpriteAtlas>("UI/Atlas/Relic");
    }
    for (const char* layout :
         {"UI/Main/UIInGame", "Character/Hero/Hero_01_King", "Effect/CheckpointBlue", "Sound/BGM/SceneLobby"}) {
        resources.Prefetch<fen::Template>(layout);
    }
    // And what the lobby loads by name from code: the king's move line, the soldiers' steps, the shield icon and the
    // clips of the hero slots and the fog.
    resources.Prefetch<fen::MaterialAsset>("Material/MoveLineMaterial");
    for (const char* layout : {"Sound/Battle/Walk_INFANTRY", "Effect/PowerupIconShield"}) {
        resources.Prefetch<fen::Template>(layout);
    }
    for (const char* clip : {"Animation/UI/UIFogIn", "Animation/UI/UIHeroSlotShow", "Animation/UI/UIHeroSlotHide"}) {
        resources.Prefetch<fen::AnimationClipAsset>(clip);
    }
    if (window) {
        // Last, the hero information popup's layout, its rows', its lists' end markers and the sound it opens with:
        // opening it then only builds them.
        for (const char* layout :
             {"UI/Prefab/UI_MILITARY_INFO/UIHeroMlitaryInfo", "UI/Prefab/UI_MILITARY_INFO/UIRelicItem",
              "UI/Prefab/UI_MILITARY_INFO/KING_BUFF/UIKingBuffItem", "Empty", "Sound/UI/UIOpen"}) {
            resources.Prefetch<fen::Template>(layout);
        }
    }
}

void GameSession::InstallGame() {
    fen::DebugButtons::Install(*m_engine);
    RegisterGameComponents();
    ui::Install();
    BattleShellServices::InstallBattle();
    if (m_window) {
        // A player sees each advert for a few seconds; the overlay draws what the local service shows.
        auto adverts = std::make_unique<fen::LocalAdverts>(fen::LocalAdvertsOptions{.showSeconds = 3.0});
        const fen::LocalAdverts& shown = *adverts;
        fen::Adverts::Install(std::move(adverts));
        fen::AddressOpener::Install(std::make_unique<fen::SystemAddressOpener>());
        ui::AdvertOverlay::Create(shown);
    } else {
        fen::Adverts::Install(std::make_unique<fen::LocalAdverts>());
        fen::AddressOpener::Install(std::make_unique<fen::LoggedAddressOpener>());
    }
}

void GameSession::LinkFrames() {
    fen::Engine* engine = m_engine.get();
    m_hook = m_engine->AddHook(fen::HookPoint::FrameStart, [engine, script = m_script] {
        fen::GameServices::Current().Pump();
        fen::Adverts::Current().Pump();
        // A write the save did not take, told in a frame of its own: a box closing as the write failed keeps it.
        if (const auto told = SaveHealth::Instance().TakeTold()) {
            if (auto* box =
                    dynamic_cast<UIMessageBox_Custom*>(UIManager::Instance().Open(UI_POPUP::MESSAGE_BOX, true))) {
                box->SetMsgBox(told->first, told->second, 2, -1, nullptr, nullptr, MSGBOX_SORT::OK);
            }
        }
        if (script) {
            script->Feed(engine->GetTimeState().frameCount, engine->GetInput(), engine->GetApp());
        }
    });

    ORVO::Framework::CoTask::WaitSerialTasks::SetStepErrorHandler(
        [this](const std::string& step, const std::string& what, bool critical) {
            if (critical) {
                ReportFatal(step + ": " + what);
            }
        });

    GoogleCloudManager::SetNotifier(
        [](const std::string& text, float seconds) { UIManager::Instance().ShowNotify(text, seconds); });
}

bool GameSession::StartFromLogo(fen::Resources& resources) {
    // The start-up needs the logo scene (index 0), which loads the main scene (index 1); a scene that cannot be
    // built leaves a session that never starts, so it ends the game like a failed vital step.
    const std::string repair = ". The game's files were not changed; reinstall them or give --assets a good copy.";
    resources.Scenes().SetFailureHandler([this, repair](const std::string& why) { ReportFatal(why + repair); });
    // The title, the HUD, the loading popups and the fog: without one the game cannot go on, as without a scene.
    resources.SetVital({"UI/Main/UIInit", "UI/Main/UIInGame", "UI/Prefab/UILoading", "UI/Prefab/UILoading_Black",
                        "UI/Prefab/UI_FOG/UIFog"},
                       [this, repair](const std::string& why) { ReportFatal(why + repair); });
    if (fen::SceneManager::Get().SceneCountInBuildSettings() < 2) {
        const std::string& why = resources.Scenes().LastError();
        ReportFatal(
            (why.empty() ? "Scenes/BuildSettings.json lists no logo and main scene (build index 0 and 1)" : why) +
            repair);
        return true;
    }
    if (m_options.seed) {
        fen::Random::SetDefault(std::make_unique<fen::Random>(*m_options.seed));
    }
    BattleTrace::SetEnabled(m_options.traceBattle);
    PlaceDevTests();
    fen::SceneManager::Get().LoadScene(0);
    return true;
}

void GameSession::PlaceDevTests() {
#ifdef FEN_DEV_TOOLS
    if (m_options.devTests.empty()) {
        return;
    }
    // Kept over every scene change, so the buttons stay from the title to the battles. A test with something to act
    // on comes as its template under Dev/, which carries the behaviour with its target; the others sit on one holder.
    fen::GameObject* holder = nullptr;
    for (const std::string& name : m_options.devTests) {
        const std::string path = "Dev/" + name;
        if (std::filesystem::exists(m_engine->AssetsRoot() / (path + ".json"))) {
            if (fen::GameObject* placed = fen::Instantiate(fen::Resources::Load<fen::Template>(path))) {
                placed->SetName(name);
                m_engine->DontDestroyOnLoad(placed);
                continue;
            }
        }
        if (holder == nullptr) {
            holder = &m_engine->CreateObject("DevTests");
            m_engine->DontDestroyOnLoad(holder);
        }
        fen::ComponentRegistry::Create(name, *holder);
    }
#endif
}

void GameSession::ReportFatal(const std::string& error) {
    if (!m_fatalError.empty()) {
        return;
    }
    m_fatalError = error;
    fen::Log::Error("ERROR, The game cannot start : " + error);
    TellPlayer(error);
    if (m_window) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "FenBulwark cannot start", error.c_str(),
                                 static_cast<SDL_Window*>(m_window->Handle()));
    }
}

int GameSession::RunFrames(int count) {
    int ran = 0;
    while (ran < count && !Failed() && !m_engine->GetApp().QuitRequested()) {
        m_engine->Frame();
        ++ran;
    }
    return ran;
}

int GameSession::Run() {
    int ran = 0;
    // A fixed-clock window stays unpaced, so a scripted run is frame-exact and quick.
    std::optional<fen::FramePacer> pacer;
    if (m_window && !m_options.fixedClock) {
        pacer.emplace(m_window->VsyncSet(), m_window->RefreshRate());
    }
    while (!Failed() && !m_engine->GetApp().QuitRequested()) {
        if (m_options.frames > 0 && ran >= m_options.frames) {
            break;
        }
        m_engine->Frame();
        ++ran;
        if (pacer) {
            pacer->EndFrame(m_engine->GetApp().TargetFrameRate());
        }
    }
    m_engine->Shutdown();
    // After the quit hooks wrote their last rows: the file alone then holds the whole save (a damaged one is left
    // as it is).
    LocalDatabase::Close();
    SaveHealth& health = SaveHealth::Instance();
    if (health.IsDamaged()) {
        ReportFatal(health.DamageMessage());
    }
    if (Failed()) {
        return 2;
    }
    if (const std::string unsaved = health.UnsavedMessage(); !unsaved.empty()) {
        ReportUnsaved(unsaved);
        return 3;
    }
    return m_script && m_script->Failed() ? 1 : 0;
}

void GameSession::ReportUnsaved(const std::string& what) {
    fen::Log::Error("ERROR, The game cannot save : " + what);
    std::fprintf(stderr, "FenBulwark cannot save: %s\n", what.c_str());
    std::fflush(stderr);
    if (m_window) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "FenBulwark cannot save", what.c_str(),
                                 static_cast<SDL_Window*>(m_window->Handle()));
    }
}
