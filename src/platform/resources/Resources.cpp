#include "platform/resources/Resources.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/resources/JsonFile.h"
#include "platform/resources/SceneFiles.h"

namespace fen {
namespace {

bool ReadBytes(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return !in.bad();
}

std::shared_ptr<Asset> LoadText(const std::filesystem::path& file, const std::string& path) {
    std::string bytes;
    if (!ReadBytes(file, bytes)) {
        Log::Platform(LogLevel::Error, "Cannot read " + file.string());
        return nullptr;
    }
    return std::make_shared<TextAsset>(path, std::move(bytes));
}

// Parsing and checking a large template takes a while, so it may run on a worker thread.
Resources::Loader PrepareTemplate(const std::filesystem::path& file) {
    nlohmann::json root;
    std::string error;
    if (!ReadJsonFile(file, root, error)) {
        return [error](const std::filesystem::path& source, const std::string& path) -> std::shared_ptr<Asset> {
            Log::Platform(LogLevel::Error, "Template " + path + " " + error + " (" + source.string() + ")");
            return nullptr;
        };
    }
    std::string problem = Template::Check(root);
    return [root = std::move(root), problem](const std::filesystem::path&,
                                             const std::string& path) mutable -> std::shared_ptr<Asset> {
        if (!problem.empty()) {
            Log::Platform(LogLevel::Error, "Template " + path + " is not valid: " + problem);
            return nullptr;
        }
        return std::make_shared<Template>(path, std::move(root));
    };
}

}  // namespace

Resources& Resources::Install(Engine& engine) {
    if (Resources* existing = engine.FindModule<Resources>()) {
        return *existing;
    }
    Resources& resources = engine.AddModule(std::unique_ptr<Resources>(new Resources(engine)));
    resources.m_scenes = std::make_shared<SceneFiles>(resources);
    engine.GetScenes().SetSource(resources.m_scenes);
    return resources;
}

Resources* Resources::Get() {
    Engine* engine = Engine::Current();
    return engine != nullptr ? engine->FindModule<Resources>() : nullptr;
}

Resources::Resources(Engine& engine) : m_root(engine.AssetsRoot()) {
    RegisterKind<TextAsset>("TextAsset", {".txt"}, LoadText);
    RegisterKind<Template>("Template", {".json"}, Preparer(PrepareTemplate));
    if (!m_root.empty()) {
        m_index = AssetIndex::Build(m_root);
    }
}

void Resources::RegisterKind(std::type_index type, std::string name, std::vector<std::string> extensions, Loader loader,
                             Preparer prepare) {
    // Work started by the kind replaced would finish as the old kind did.
    m_readAhead.Drop([type](const Key& key) { return key.second == type; });
    for (std::string& extension : extensions) {
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    }
    m_kinds.insert_or_assign(type, Kind{std::move(name), std::move(extensions), std::move(loader), std::move(prepare)});
}

std::optional<std::filesystem::path> Resources::FindFile(std::string_view path,
                                                         const std::vector<std::string>& extensions) const {
    return m_index.Find(path, extensions);
}

std::shared_ptr<const Asset> Resources::LoadKind(std::type_index type, std::string_view path) {
    auto kind = m_kinds.find(type);
    if (kind == m_kinds.end()) {
        Log::Platform(LogLevel::Error, "No asset kind is registered to load " + std::string(path));
        return nullptr;
    }
    std::string key = AssetIndex::NormalisePath(path);
    auto cached = m_cache.find({key, type});
    if (cached != m_cache.end()) {
        return cached->second;
    }
    std::optional<std::filesystem::path> file = FindFile(path, kind->second.extensions);
    if (!file) {
        Log::Platform(LogLevel::Warning, "Resource not found: " + std::string(path) + " (" + kind->second.name + ")");
        return nullptr;
    }
    std::shared_ptr<Asset> asset;
    if (std::optional<Loader> rest = m_readAhead.Take({key, type})) {
        asset = (*rest)(*file, std::string(path));
    } else {
        asset = kind->second.loader(*file, std::string(path));
    }
    if (!asset) {
        return nullptr;
    }
    m_cache.emplace(std::make_pair(key, type), asset);
    return asset;
}

void Resources::Prefetch(std::type_index type, std::string_view path) {
    auto kind = m_kinds.find(type);
    if (kind == m_kinds.end() || !kind->second.prepare) {
        return;
    }
    Key key{AssetIndex::NormalisePath(path), type};
    if (m_cache.contains(key) || m_readAhead.Has(key)) {
        return;
    }
    std::optional<std::filesystem::path> file = FindFile(path, kind->second.extensions);
    if (!file) {
        return;
    }
    m_readAhead.Add(key, [prepare = kind->second.prepare, file = std::move(*file)] { return prepare(file); });
}

void Resources::OnUnloadUnusedAssets() {
    std::erase_if(m_cache, [](const auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace fen
