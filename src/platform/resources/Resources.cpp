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

// The paths of a node tree's components that the table names, for reading them ahead.
void NameAssets(const nlohmann::json& node, const std::vector<std::pair<std::string, std::string>>& fields,
                const std::vector<std::type_index>& types, AssetNames& names, int depth) {
    if (depth > kMaxNodeDepth || !node.is_object()) {
        return;
    }
    if (auto components = node.find("components"); components != node.end() && components->is_array()) {
        for (const nlohmann::json& component : *components) {
            auto type = component.find("type");
            if (type == component.end() || !type->is_string()) {
                continue;
            }
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (fields[i].first != type->get_ref<const std::string&>()) {
                    continue;
                }
                auto value = component.find(fields[i].second);
                if (value == component.end()) {
                    continue;
                }
                if (value->is_string()) {
                    names.Add(types[i], value->get<std::string>());
                } else if (value->is_array()) {
                    for (const nlohmann::json& entry : *value) {
                        if (entry.is_string()) {
                            names.Add(types[i], entry.get<std::string>());
                        }
                    }
                }
            }
        }
    }
    if (auto children = node.find("children"); children != node.end() && children->is_array()) {
        for (const nlohmann::json& child : *children) {
            NameAssets(child, fields, types, names, depth + 1);
        }
    }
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

// Parsing and checking a large template takes a while, so it may run on a worker thread.
Resources::Loader Resources::PrepareTemplate(const std::filesystem::path& file, AssetNames& names) const {
    nlohmann::json root;
    std::string error;
    if (!ReadJsonFile(file, root, error)) {
        return [error](const std::filesystem::path& source, const std::string& path) -> std::shared_ptr<Asset> {
            Log::Platform(LogLevel::Error, "Template " + path + " " + error + " (" + source.string() + ")");
            return nullptr;
        };
    }
    std::string problem = Template::Check(root);
    if (problem.empty()) {
        std::shared_ptr<const TemplateNames> table;
        {
            const std::lock_guard lock(m_mutex);
            table = m_templateNames;
        }
        if (!table->empty()) {
            std::vector<std::pair<std::string, std::string>> fields;
            std::vector<std::type_index> types;
            for (const TemplateName& name : *table) {
                fields.emplace_back(name.component, name.field);
                types.push_back(name.type);
            }
            NameAssets(root, fields, types, names, 0);
        }
    }
    if (!problem.empty()) {
        return [problem](const std::filesystem::path&, const std::string& path) -> std::shared_ptr<Asset> {
            Log::Platform(LogLevel::Error, "Template " + path + " is not valid: " + problem);
            return nullptr;
        };
    }
    // Compiled here, so that the JSON tree is also freed on this thread.
    auto form = std::make_shared<TemplateForm>(TemplateForm::Compile(std::move(root)));
    return [form](const std::filesystem::path&, const std::string& path) -> std::shared_ptr<Asset> {
        return std::make_shared<Template>(path, std::move(*form));
    };
}

Resources::Resources(Engine& engine) : m_root(engine.AssetsRoot()) {
    RegisterKind<TextAsset>("TextAsset", {".txt"}, LoadText);
    RegisterKind<Template>("Template", {".json"}, [this](const std::filesystem::path& file, AssetNames& names) {
        return PrepareTemplate(file, names);
    });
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
    const std::lock_guard lock(m_mutex);
    m_kinds.insert_or_assign(type, Kind{std::move(name), std::move(extensions), std::move(loader), std::move(prepare)});
}

void Resources::NameInTemplates(std::string component, std::string field, std::type_index type) {
    auto table = std::make_shared<TemplateNames>(*m_templateNames);
    table->push_back(TemplateName{std::move(component), std::move(field), type});
    const std::lock_guard lock(m_mutex);
    m_templateNames = std::move(table);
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
    } else if (kind->second.prepare) {
        AssetNames names;
        Loader finish = kind->second.prepare(*file, names);
        if (type == std::type_index(typeid(Template))) {
            PrefetchNames(names);
        }
        asset = finish(*file, std::string(path));
    } else {
        asset = kind->second.loader(*file, std::string(path));
    }
    if (!asset) {
        return nullptr;
    }
    const std::lock_guard lock(m_mutex);
    m_cache.emplace(std::make_pair(key, type), asset);
    // A read-ahead thread may have queued it while it loaded here.
    m_readAhead.Forget({key, type});
    return asset;
}

// Any thread. The index never changes, so only the kinds and the cache are looked at under the mutex.
void Resources::Prefetch(std::type_index type, std::string_view path) {
    Key key{AssetIndex::NormalisePath(path), type};
    Preparer prepare;
    std::vector<std::string> extensions;
    {
        const std::lock_guard lock(m_mutex);
        auto kind = m_kinds.find(type);
        if (kind == m_kinds.end() || !kind->second.prepare || m_cache.contains(key) || m_readAhead.Has(key)) {
            return;
        }
        prepare = kind->second.prepare;
        extensions = kind->second.extensions;
    }
    std::optional<std::filesystem::path> file = FindFile(path, extensions);
    if (!file) {
        return;
    }
    const std::lock_guard lock(m_mutex);
    // Loaded here meanwhile, it needs no reading ahead.
    if (m_cache.contains(key)) {
        return;
    }
    m_readAhead.Add(key, [this, prepare = std::move(prepare), file = std::move(*file)] {
        AssetNames names;
        Loader rest = prepare(file, names);
        PrefetchNames(names);
        return rest;
    });
}

void Resources::PrefetchNames(const AssetNames& names) {
    for (const auto& [type, path] : names.List()) {
        Prefetch(type, path);
    }
}

// Under no asset kind's type, so no load takes it.
bool Resources::RunAhead(const std::string& key, std::function<void()> work) {
    return m_readAhead.Add({key, std::type_index(typeid(void))}, [work = std::move(work)] {
        work();
        return Loader();
    });
}

bool Resources::Await(const std::string& key) {
    return m_readAhead.Take({key, std::type_index(typeid(void))}).has_value();
}

void Resources::OnUnloadUnusedAssets() {
    const std::lock_guard lock(m_mutex);
    std::erase_if(m_cache, [](const auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace fen
