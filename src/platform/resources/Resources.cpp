#include "platform/resources/Resources.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/resources/BoundedRead.h"
#include "platform/resources/JsonFile.h"
#include "platform/resources/SceneFiles.h"

namespace fen {
namespace {

// A text larger than this is refused rather than read into memory whole.
constexpr std::size_t kMaxTextBytes = std::size_t{64} << 20;

bool ReadBytes(const std::filesystem::path& file, std::string& out) {
    std::string error;
    std::optional<std::string> bytes = ReadFileBounded(file, kMaxTextBytes, error);
    if (!bytes) {
        return false;
    }
    out = std::move(*bytes);
    return true;
}

// Reading a text is all of its load, so it may run on a worker thread.
Resources::Loader PrepareText(const std::filesystem::path& file, AssetNames&) {
    auto bytes = std::make_shared<std::string>();
    if (!ReadBytes(file, *bytes)) {
        return [](const std::filesystem::path& source, const std::string&) -> std::shared_ptr<Asset> {
            Log::Platform(LogLevel::Error, "Cannot read " + source.string());
            return nullptr;
        };
    }
    return [bytes](const std::filesystem::path&, const std::string& path) -> std::shared_ptr<Asset> {
        return std::make_shared<TextAsset>(path, std::move(*bytes));
    };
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
    return Install(engine, AssetIndexAhead());
}

Resources& Resources::Install(Engine& engine, AssetIndexAhead ahead) {
    if (Resources* existing = engine.FindModule<Resources>()) {
        return *existing;
    }
    Resources& resources = engine.AddModule(std::unique_ptr<Resources>(new Resources(engine, std::move(ahead))));
    resources.m_scenes = std::make_shared<SceneFiles>(resources);
    // The scene list is looked up in the index, so with a walk still going it is read once the walk is waited for.
    if (!resources.m_indexAhead.Started()) {
        engine.GetScenes().SetSource(resources.m_scenes);
    }
    return resources;
}

void Resources::AwaitIndex() const {
    if (!m_indexAhead.Started() || m_indexAwaited.exchange(true)) {
        return;
    }
    for (const std::string& line : m_indexAhead.Lines()) {
        Log::Platform(LogLevel::Error, line);
    }
    m_engine.GetScenes().SetSource(m_scenes);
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
        return [problem](const std::filesystem::path& source, const std::string& path) -> std::shared_ptr<Asset> {
            Log::Platform(LogLevel::Error,
                          "Template " + path + " is not valid: " + problem + " (" + source.string() + ")");
            return nullptr;
        };
    }
    // Compiled here, so that the JSON tree is also freed on this thread.
    auto form = std::make_shared<TemplateForm>(TemplateForm::Compile(std::move(root)));
    return [form](const std::filesystem::path&, const std::string& path) -> std::shared_ptr<Asset> {
        return std::make_shared<Template>(path, std::move(*form));
    };
}

Resources::Resources(Engine& engine, AssetIndexAhead ahead)
    : m_root(engine.AssetsRoot()), m_engine(engine), m_loadingThread(std::this_thread::get_id()) {
    RegisterKind<TextAsset>("TextAsset", {".txt"}, Resources::Preparer(PrepareText));
    RegisterKind<Template>("Template", {".json"}, [this](const std::filesystem::path& file, AssetNames& names) {
        return PrepareTemplate(file, names);
    });
    if (m_root.empty()) {
        return;
    }
    if (ahead.Started() && ahead.Root() == m_root) {
        m_indexAhead = std::move(ahead);
    } else {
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
    m_kinds.insert_or_assign(type,
                             Kind{std::move(name), std::move(extensions), std::move(loader), std::move(prepare), {}});
}

void Resources::NameInTemplates(std::string component, std::string field, std::type_index type) {
    auto table = std::make_shared<TemplateNames>(*m_templateNames);
    table->push_back(TemplateName{std::move(component), std::move(field), type});
    const std::lock_guard lock(m_mutex);
    m_templateNames = std::move(table);
}

std::optional<std::filesystem::path> Resources::FindFile(std::string_view path,
                                                         const std::vector<std::string>& extensions) const {
    if (!m_indexAhead.Started()) {
        return m_index.Find(path, extensions);
    }
    // Another thread only waits: the walk's lines are the loading thread's to log.
    if (!m_indexAwaited.load(std::memory_order_acquire) && std::this_thread::get_id() == m_loadingThread) {
        AwaitIndex();
    }
    return m_indexAhead.Index().Find(path, extensions);
}

namespace {

// The reason a vital asset did not load: the first error logged while it loaded, else the first warning (a missing
// file is a warning).
class FirstProblem : public LogSink {
  public:
    void Write(const LogRecord& record) override {
        std::string& line = record.level == LogLevel::Error ? m_error : m_warning;
        if (record.level != LogLevel::Information && line.empty()) {
            constexpr std::string_view kMark = "PLATFORM, ";
            line = std::string_view(record.text).starts_with(kMark) ? record.text.substr(kMark.size()) : record.text;
        }
    }
    const std::string& Line() const { return m_error.empty() ? m_warning : m_error; }

  private:
    std::string m_error;
    std::string m_warning;
};

}  // namespace

void Resources::SetVital(const std::vector<std::string>& paths, std::function<void(const std::string& why)> onFailure) {
    m_vital = paths;
    m_onVitalFailure = std::move(onFailure);
}

std::shared_ptr<const Asset> Resources::LoadKind(std::type_index type, std::string_view path) {
    // Spelled as the game loads them: a few comparisons, not a normalised path, on every load.
    if (!m_onVitalFailure || std::find(m_vital.begin(), m_vital.end(), path) == m_vital.end()) {
        return LoadKindAs(type, path);
    }
    auto watch = std::make_shared<FirstProblem>();
    Log::AddSink(watch);
    std::shared_ptr<const Asset> asset = LoadKindAs(type, path);
    Log::RemoveSink(watch);
    if (!asset) {
        m_onVitalFailure(watch->Line().empty() ? std::string(path) + " could not be loaded" : watch->Line());
    }
    return asset;
}

std::shared_ptr<const Asset> Resources::LoadKindAs(std::type_index type, std::string_view path) {
    auto kind = m_kinds.find(type);
    if (kind == m_kinds.end()) {
        Log::Platform(LogLevel::Error, "No asset kind is registered to load " + std::string(path));
        return nullptr;
    }
    auto& spelled = kind->second.spelled;
    if (auto known = spelled.find(path); known != spelled.end()) {
        return known->second->second;
    }
    std::string key = AssetIndex::NormalisePath(path);
    auto cached = m_cache.find({key, type});
    if (cached != m_cache.end()) {
        spelled.emplace(std::string(path), cached);
        return cached->second;
    }
    std::optional<std::filesystem::path> file = FindFile(path, kind->second.extensions);
    // A file read as spelled that is not the one the index finds is not this asset.
    if (auto read = m_readAsSpelled.find({key, type}); read != m_readAsSpelled.end()) {
        if (!file || read->second != *file) {
            m_readAhead.Forget({key, type});
        }
        m_readAsSpelled.erase(read);
    }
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
    auto entry = m_cache.emplace(std::make_pair(key, type), asset).first;
    // The kind may have been registered again by the loader.
    if (auto now = m_kinds.find(type); now != m_kinds.end()) {
        now->second.spelled.emplace(std::string(path), entry);
    }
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
    QueueRead(key, prepare, std::move(*file));
}

bool Resources::IsAhead(std::type_index type, std::string_view path) const {
    Key key{AssetIndex::NormalisePath(path), type};
    const std::lock_guard lock(m_mutex);
    return m_cache.contains(key) || m_readAhead.Has(key);
}

bool Resources::QueueRead(const Key& key, const Preparer& prepare, std::filesystem::path file) {
    return m_readAhead.Add(key, [this, prepare, file = std::move(file)] {
        AssetNames names;
        Loader rest = prepare(file, names);
        PrefetchNames(names);
        return rest;
    });
}

void Resources::PrefetchAsSpelled(std::type_index type, std::string_view path) {
    if (m_root.empty()) {
        return;
    }
    Key key{AssetIndex::NormalisePath(path), type};
    const std::lock_guard lock(m_mutex);
    auto kind = m_kinds.find(type);
    if (kind == m_kinds.end() || !kind->second.prepare || kind->second.extensions.empty() || m_cache.contains(key) ||
        m_readAhead.Has(key)) {
        return;
    }
    std::filesystem::path file = m_root / (std::string(path) + kind->second.extensions.front());
    if (QueueRead(key, kind->second.prepare, file)) {
        m_readAsSpelled[key] = std::move(file);
    }
}

void Resources::PrefetchNames(const AssetNames& names) {
    for (const auto& [type, path] : names.List()) {
        Prefetch(type, path);
    }
}

Resources::~Resources() {
    // The read-ahead threads read the cache and the index, so they end first; then both are freed here while the
    // templates dropped at the shutdown may still be freed on their own thread.
    m_readAhead.Stop();
    m_cache.clear();
    m_index = AssetIndex();
    m_indexAhead = AssetIndexAhead();
    if (m_release.joinable()) {
        m_release.join();
    }
}

void Resources::OnShutdown() {
    // A large template is thousands of small pieces of JSON, and nothing is built from it once the session ends.
    std::vector<std::shared_ptr<const Asset>> unused;
    {
        const std::lock_guard lock(m_mutex);
        ForgetSpellings();
        std::erase_if(m_cache, [&unused](auto& entry) {
            if (entry.first.second != std::type_index(typeid(Template)) || entry.second.use_count() != 1) {
                return false;
            }
            unused.push_back(std::move(entry.second));
            return true;
        });
    }
    if (unused.empty() || m_release.joinable()) {
        return;
    }
    try {
        m_release = std::thread([unused = std::move(unused)]() mutable { unused.clear(); });
    } catch (const std::system_error&) {
        // No thread to spare: they are freed here.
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
    ForgetSpellings();
    std::erase_if(m_cache, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void Resources::ForgetSpellings() {
    for (auto& [type, kind] : m_kinds) {
        kind.spelled.clear();
    }
}

}  // namespace fen
