/*
 * Queues scene loads and asset releases and carries them out at the end of a frame. Calls check
 * the scene against the build list taken from the source, so SetSource has to come first;
 * ProcessFrameEnd then works through the queue in order, and each load goes through Swap, which
 * replaces the active scene. Callers of the asynchronous forms share an operation with the queued
 * request and see its progress there.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fen {
namespace {

// The sizes must match first, because std::equal reads as many characters of b as a has. The casts
// keep negative char values away from std::tolower, where they are undefined.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// The scene before any load has handle 1, so loads count from 2; 0 means no scene and -1 the kept
// one.
SceneManager::SceneManager(Engine& engine) : m_engine(engine), m_active{1, "", -1} {}

SceneManager& SceneManager::Get() {
    return Engine::Get().GetScenes();
}

void SceneManager::SetSource(std::shared_ptr<SceneSource> source) {
    m_source = std::move(source);
    m_buildList = m_source ? m_source->BuildList() : std::vector<std::string>{};
}

// Among names that differ only in case, the first wins.
int SceneManager::BuildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < m_buildList.size(); ++i) {
        if (SameIgnoringCase(m_buildList[i], name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Scenes are matched by handle, not by name, so two loads of one scene stay apart.
std::vector<GameObject*> SceneManager::GetRootGameObjects(const LoadedScene& scene) const {
    std::vector<GameObject*> roots;
    for (const auto& object : m_engine.m_objects) {
        if (object && object->IsAlive() && !object->m_removing && object->m_scene == scene.handle &&
            object->GetTransform().Parent() == nullptr) {
            roots.push_back(object.get());
        }
    }
    return roots;
}

int SceneManager::ResolveIndex(int buildIndex) const {
    if (buildIndex >= 0 && buildIndex < SceneCountInBuildSettings()) {
        return buildIndex;
    }
    Log::Platform(LogLevel::Error, "Scene build index " + std::to_string(buildIndex) + " is not in the build list");
    return -1;
}

int SceneManager::ResolveName(std::string_view name) const {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Platform(LogLevel::Error, "Scene '" + std::string(name) + "' is not in the build list");
    }
    return index;
}

void SceneManager::LoadScene(int buildIndex) {
    int index = ResolveIndex(buildIndex);
    if (index < 0) {
        return;
    }
    // Within a frame the swap is put off, since the caller may itself belong to an object the swap
    // unloads.
    if (!m_engine.InFrame()) {
        Swap(index);
        return;
    }
    m_requests.push_back({RequestKind::Load, index, nullptr, 0});
    if (m_source) {
        m_source->ReadAhead(m_buildList[static_cast<std::size_t>(index)]);
    }
}

void SceneManager::LoadScene(std::string_view name) {
    int index = ResolveName(name);
    if (index >= 0) {
        LoadScene(index);
    }
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    int index = ResolveIndex(buildIndex);
    if (index < 0) {
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>();
    m_requests.push_back({RequestKind::LoadAsync, index, operation, 0});
    if (m_source) {
        m_source->ReadAhead(m_buildList[static_cast<std::size_t>(index)]);
    }
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    int index = ResolveName(name);
    return index < 0 ? nullptr : LoadSceneAsync(index);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadUnusedAssets() {
    auto operation = std::make_shared<AsyncOperation>();
    m_requests.push_back({RequestKind::UnloadAssets, -1, operation, 0});
    return operation;
}

void SceneManager::ProcessFrameEnd() {
    // Requests made while these run wait for the next frame.
    std::vector<Request> current = std::move(m_requests);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before hooks add
    // to it.
    m_requests.clear();
    std::vector<Request> waiting;
    for (Request& request : current) {
        switch (request.kind) {
            case RequestKind::Load:
                Swap(request.buildIndex);
                break;
            case RequestKind::LoadAsync:
                // The first phase counts to 1, reports 0.5 and keeps the request; the second
                // counts to 2 and swaps.
                request.phasesSeen += 1;
                if (request.phasesSeen < 2) {
                    request.operation->SetProgress(0.5f);
                    waiting.push_back(std::move(request));
                } else {
                    Swap(request.buildIndex);
                    request.operation->Complete();
                }
                break;
            case RequestKind::UnloadAssets:
                for (const auto& owned : m_engine.m_modules) {
                    // Caught per module, so one that throws a standard exception neither skips the
                    // rest nor keeps the operation from completing.
                    try {
                        owned.module->OnUnloadUnusedAssets();
                    } catch (const std::exception& error) {
                        Log::Platform(LogLevel::Error,
                                      std::string("Exception while unloading assets: ") + error.what());
                    }
                }
                request.operation->Complete();
                break;
        }
    }
    // Carried-over loads go ahead of requests made during this phase, which keeps the queue in the
    // order of asking.
    waiting.insert(waiting.end(), std::make_move_iterator(m_requests.begin()),
                   std::make_move_iterator(m_requests.end()));
    m_requests = std::move(waiting);
}

void SceneManager::Swap(int buildIndex) {
    // A copy, because a hook run by the unload could call SetSource and replace the list.
    const std::string name = m_buildList[static_cast<std::size_t>(buildIndex)];
    // Set before the build, as new objects join the active scene.
    m_active = LoadedScene{m_nextHandle++, name, buildIndex};
    m_engine.UnloadSceneObjects();
    if (m_source) {
        ConstructionScope scope(m_engine);
        try {
            m_source->BuildScene(name, m_engine);
        } catch (const std::exception& error) {
            Log::Platform(LogLevel::Error, "Exception while building scene " + name + ": " + error.what());
        }
    }
    Log::Platform(LogLevel::Information, "Scene loaded: " + name + " (build index " + std::to_string(buildIndex) + ")");
}

}  // namespace fen
