#pragma once
// Resources: assets loaded by path without extension under the assets root ("gamedata/table_text",
// "UI/Prefab/UIMessageBox"), matched without regard to case. The root is indexed once, when the module is installed;
// two files whose paths differ only in case are an error logged then (the first in sorted order is kept). A typed
// load picks the file by the kind's extensions (text .txt, template .json; other modules register more kinds) and
// gives the same asset to every caller until it is released by UnloadUnusedAssets while nobody holds it. A missing
// or unreadable resource gives none and logs a "PLATFORM, " line. Installing also makes assets/Scenes/ the engine's
// scene source (BuildSettings.json and <Name>.json). A kind whose reading can run on a worker thread may be prefetched:
// the file is read there, and the first load of it waits for that work (or reads the file itself when no thread has
// begun yet) and finishes it, with the same result and log lines as a load that read it itself. Reading a file may
// name other assets its load will need (an atlas's texture, the meshes and materials of a template's components):
// those are prefetched as soon as the file is read, on the worker thread, and for a template also when it was read at
// its load, since it is loaded to be built and its assets then load one after another.

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/resources/Asset.h"
#include "platform/resources/AssetIndex.h"
#include "platform/resources/ReadAhead.h"
#include "platform/resources/SceneFiles.h"
#include "platform/resources/Template.h"
#include "platform/resources/TextAsset.h"

namespace fen {

// The assets a file read ahead names, for reading ahead in turn.
class AssetNames {
  public:
    template <class T>
    void Add(std::string path) {
        Add(std::type_index(typeid(T)), std::move(path));
    }
    void Add(std::type_index type, std::string path) { m_names.emplace_back(type, std::move(path)); }
    const std::vector<std::pair<std::type_index, std::string>>& List() const { return m_names; }

  private:
    std::vector<std::pair<std::type_index, std::string>> m_names;
};

class Resources : public EngineModule {
  public:
    // Reads one file into an asset; null when it cannot (the loader logs why).
    using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file, const std::string& path)>;
    // A loader in two halves: the first reads the file and may run on any thread, so it touches nothing else (no
    // log, no engine); it may name the assets the load will need. The loader it gives finishes on the loading thread
    // and logs what the first half found.
    using Preparer = std::function<Loader(const std::filesystem::path& file, AssetNames& names)>;

    // Indexes engine.AssetsRoot() and adds the module to the engine (once; a second call gives the first).
    static Resources& Install(Engine& engine);
    // The same with the root's index walked ahead (used when it walked engine.AssetsRoot()): the index and the scene
    // list are then only waited for at the first look-up, or at AwaitIndex, which logs what the walk found.
    static Resources& Install(Engine& engine, AssetIndexAhead ahead);
    // The current engine's resources; null when none was installed.
    static Resources* Get();

    // Loads through the current engine's resources.
    template <class T>
    static std::shared_ptr<const T> Load(std::string_view path);

    template <class T>
    std::shared_ptr<const T> LoadAsset(std::string_view path) {
        return std::dynamic_pointer_cast<const T>(LoadKind(std::type_index(typeid(T)), path));
    }

    // Registers an asset kind: its name for log lines, the file extensions it reads (lower case, with the dot), in
    // order of preference, and its loader. Registering a type again replaces it.
    template <class T>
    void RegisterKind(std::string name, std::vector<std::string> extensions, Loader loader) {
        RegisterKind(std::type_index(typeid(T)), std::move(name), std::move(extensions), std::move(loader), nullptr);
    }
    // The same for a kind read in two halves, which can then be prefetched.
    template <class T>
    void RegisterKind(std::string name, std::vector<std::string> extensions, Preparer prepare);

    // Queues the asset to be read on a worker thread, so that its first load only finishes it. Does nothing, and logs
    // nothing, for a kind without a preparer, a missing file, or an asset loaded or queued.
    template <class T>
    void Prefetch(std::string_view path) {
        Prefetch(std::type_index(typeid(T)), path);
    }

    // Prefetch before the index is there, for what is needed at once after it: the file the path names as spelled
    // (with the kind's first extension) is read, and its first load uses what was read only when the index finds
    // that very file; otherwise the load reads the file the index finds, as without it.
    template <class T>
    void PrefetchAsSpelled(std::string_view path) {
        PrefetchAsSpelled(std::type_index(typeid(T)), path);
    }

    // Makes a template's component of the type name the asset at field (a path, or a list of paths) as one of kind T,
    // so that it is read ahead with the template.
    template <class T>
    void NameInTemplates(std::string component, std::string field) {
        NameInTemplates(std::move(component), std::move(field), std::type_index(typeid(T)));
    }

    // Work for a caller that keeps what it reads itself (nothing is cached): queued to run on a read-ahead thread
    // and finished by Await. False, and nothing queued, when the key has work not yet awaited.
    bool RunAhead(const std::string& key, std::function<void()> work);
    // True when work was queued under the key: it has then run (waited for, or run here when no thread had begun it).
    // An exception the work threw is thrown here.
    bool Await(const std::string& key);

    // On the loading thread: waits for an index walked ahead, logs the walk's lines and reads the scene list, as
    // Install does without a walk ahead; once. The loading thread's first look-up calls it.
    void AwaitIndex() const;

    // Waits until every file queued to be read ahead has been read.
    void FinishReadAhead() { m_readAhead.WaitIdle(); }

    // The file of a resource path with one of the extensions (tried in order); none when missing.
    std::optional<std::filesystem::path> FindFile(std::string_view path,
                                                  const std::vector<std::string>& extensions) const;
    const std::filesystem::path& Root() const { return m_root; }
    // The asset is kept or its reading is queued ahead: loading it now reads no file on the loading thread.
    template <class T>
    bool IsAhead(std::string_view path) const {
        return IsAhead(std::type_index(typeid(T)), path);
    }
    // Assets loaded and kept.
    std::size_t CachedCount() const {
        const std::lock_guard lock(m_mutex);
        return m_cache.size();
    }
    // The scene source installed with the module.
    SceneFiles& Scenes() { return *m_scenes; }
    // Marks assets the game cannot go on without (spelled as they are loaded): each load of one that is missing or
    // refused calls onFailure with the line that was logged for it (without its "PLATFORM, " mark). Other assets
    // fail as before.
    void SetVital(const std::vector<std::string>& paths, std::function<void(const std::string& why)> onFailure);

    ~Resources() override;
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // Drops cached assets that nobody else holds.
    void OnUnloadUnusedAssets() override;
    // Drops the cached templates that nobody else holds (a later load reads the file again); they are freed on a
    // thread of their own while the engine removes its objects.
    void OnShutdown() override;

  private:
    using Key = std::pair<std::string, std::type_index>;
    using Cache = std::map<Key, std::shared_ptr<const Asset>>;
    struct PathHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view path) const { return std::hash<std::string_view>{}(path); }
    };
    struct Kind {
        std::string name;
        std::vector<std::string> extensions;
        Loader loader;
        Preparer prepare;
        // Cache entries by the path as callers spelled it, so that a load repeated with the same spelling (every
        // sprite names its atlas) is not normalised and searched again; the loading thread's, emptied whenever the
        // cache loses entries.
        std::unordered_map<std::string, Cache::iterator, PathHash, std::equal_to<>> spelled;
    };
    struct TemplateName {
        std::string component;
        std::string field;
        std::type_index type;
    };
    using TemplateNames = std::vector<TemplateName>;
    Resources(Engine& engine, AssetIndexAhead ahead);
    Loader PrepareTemplate(const std::filesystem::path& file, AssetNames& names) const;
    void NameInTemplates(std::string component, std::string field, std::type_index type);
    void PrefetchNames(const AssetNames& names);
    void RegisterKind(std::type_index type, std::string name, std::vector<std::string> extensions, Loader loader,
                      Preparer prepare);
    std::shared_ptr<const Asset> LoadKind(std::type_index type, std::string_view path);
    std::shared_ptr<const Asset> LoadKindAs(std::type_index type, std::string_view path);
    void Prefetch(std::type_index type, std::string_view path);
    void PrefetchAsSpelled(std::type_index type, std::string_view path);
    bool IsAhead(std::type_index type, std::string_view path) const;
    // Queues the kind's read of the file under the key; false when the key is queued already.
    bool QueueRead(const Key& key, const Preparer& prepare, std::filesystem::path file);
    // Before entries leave the cache.
    void ForgetSpellings();

    std::filesystem::path m_root;
    Engine& m_engine;
    AssetIndex m_index;
    // Used instead of m_index when it was walked ahead; its lines are logged by the loading thread.
    AssetIndexAhead m_indexAhead;
    std::thread::id m_loadingThread;
    mutable std::atomic<bool> m_indexAwaited{false};
    // The loading thread changes the kinds, the cache and the template names under the mutex; the read-ahead threads
    // read them under it, to prefetch what a file names.
    mutable std::mutex m_mutex;
    std::map<std::type_index, Kind> m_kinds;
    Cache m_cache;
    std::shared_ptr<const TemplateNames> m_templateNames = std::make_shared<TemplateNames>();
    std::shared_ptr<SceneFiles> m_scenes;
    std::vector<std::string> m_vital;  // as spelled
    std::function<void(const std::string&)> m_onVitalFailure;
    // The files read ahead as spelled, by key, until their first load checks them against the index; loading thread.
    std::map<Key, std::filesystem::path> m_readAsSpelled;
    // Frees the templates dropped at the shutdown; joined when the module ends.
    std::thread m_release;
    // The first halves of prefetched loads not yet finished by a load, read on three threads; last, so its threads
    // end first.
    ReadAhead<Key, Loader> m_readAhead{3};
};

template <class T>
void Resources::RegisterKind(std::string name, std::vector<std::string> extensions, Preparer prepare) {
    Loader loader = [prepare](const std::filesystem::path& file, const std::string& path) {
        AssetNames unused;
        return prepare(file, unused)(file, path);
    };
    RegisterKind(std::type_index(typeid(T)), std::move(name), std::move(extensions), std::move(loader),
                 std::move(prepare));
}

template <class T>
std::shared_ptr<const T> Resources::Load(std::string_view path) {
    Resources* resources = Get();
    if (resources == nullptr) {
        Log::Platform(LogLevel::Error, "Resources are not installed; cannot load " + std::string(path));
        return nullptr;
    }
    return resources->LoadAsset<T>(path);
}

}  // namespace fen
