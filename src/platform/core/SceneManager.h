#pragma once
// Scenes: the build list (index -> name) and the loaded scenes. A load replaces every loaded scene; objects kept
// with DontDestroyOnLoad live in the kept scene, which is never unloaded. Timing (frame K is the frame of the call):
//  - LoadScene (by index or name): takes effect at the end of frame K (the scene-load phase): the old scenes'
//    objects are destroyed (OnDisable, OnDestroy), the new scene's whole tree is built, then every active component
//    wakes; Start and the first Update come in K+1. Asked outside a frame, it takes effect at once.
//  - LoadSceneAsync: progress 0.5 after the scene-load phase of frame K, the swap (as above) in the scene-load phase
//    of frame K+1, done (progress 1) from then on. A routine yielding it resumes in frame K+2.
//  - UnloadUnusedAssets: done in the scene-load phase of frame K (engine modules drop assets nobody holds).
// A request made outside a frame (other than a sync load) or after the scene-load phase (in an end-of-frame routine,
// or by the hooks a swap runs) counts from the next frame's scene-load phase.
// Scene names match without regard to case. A name or index not in the build list logs and loads nothing (the
// async form then gives none). Each load logs "PLATFORM, Scene loaded: <name> (build index N)".

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AsyncOperation.h"

namespace fen {

class Engine;
class GameObject;

// A loaded scene as the engine tracks it (the game's `Scene` keeps only the scene's type). Handle 0 is no scene.
struct LoadedScene {
    int handle = 0;
    std::string name;
    int buildIndex = -1;
    bool IsValid() const { return handle != 0; }
};

// Where scenes come from (the resources module reads assets/Scenes/; tests give their own).
class SceneSource {
  public:
    virtual ~SceneSource() = default;
    // Scene names by build index.
    virtual std::vector<std::string> BuildList() = 0;
    // Makes the scene's objects in the engine (they join the scene being loaded, and wake once this returns);
    // false when the scene cannot be read (logged by the source).
    virtual bool BuildScene(const std::string& name, Engine& engine) = 0;
    // A scene asked for that is built at a later frame end: the source may begin reading it meanwhile.
    virtual void ReadAhead(const std::string& name) { (void)name; }
};

class SceneManager {
  public:
    static constexpr int kKeptSceneHandle = -1;

    // The current engine's scene manager.
    static SceneManager& Get();

    // Installs the source and reads its build list.
    void SetSource(std::shared_ptr<SceneSource> source);
    int SceneCountInBuildSettings() const { return static_cast<int>(m_buildList.size()); }
    // The build index of a scene name (any case), or -1.
    int BuildIndexOf(std::string_view name) const;
    // The scene new objects join: the one loaded last (a nameless scene before any load).
    const LoadedScene& GetActiveScene() const { return m_active; }
    // The scene of the objects kept with DontDestroyOnLoad.
    LoadedScene KeptScene() const { return {kKeptSceneHandle, "DontDestroyOnLoad", -1}; }
    // The top-level objects of a scene, in creation order.
    std::vector<GameObject*> GetRootGameObjects(const LoadedScene& scene) const;

    void LoadScene(int buildIndex);
    void LoadScene(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Releases assets no longer referenced; done one scene-load phase later.
    std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
    // A full collection of unreferenced memory: nothing to do in C++, kept so the game's calls have a target.
    void CollectGarbage() {}

    // The engine's scene-load phase.
    void ProcessFrameEnd();

  private:
    friend class Engine;
    explicit SceneManager(Engine& engine);

    enum class RequestKind : std::uint8_t { Load, LoadAsync, UnloadAssets };
    struct Request {
        RequestKind kind;
        int buildIndex = -1;
        std::shared_ptr<AsyncOperation> operation;
        int phasesSeen = 0;
    };

    int ResolveIndex(int buildIndex) const;
    int ResolveName(std::string_view name) const;
    void Swap(int buildIndex);

    Engine& m_engine;
    std::shared_ptr<SceneSource> m_source;
    std::vector<std::string> m_buildList;
    LoadedScene m_active;
    int m_nextHandle = 2;
    std::vector<Request> m_requests;
};

}  // namespace fen
