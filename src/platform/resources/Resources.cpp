#include "platform/resources/Resources.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/resources/SceneFiles.h"

namespace fen {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// "UI\\Main/UIInit" -> "ui/main/uiinit"; no leading or doubled slashes.
std::string NormalisePath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        char d = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (d == '/' && (out.empty() || out.back() == '/')) {
            continue;
        }
        out.push_back(d);
    }
    while (!out.empty() && out.back() == '/') {
        out.pop_back();
    }
    return out;
}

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

std::shared_ptr<Asset> LoadTemplate(const std::filesystem::path& file, const std::string& path) {
    std::string bytes;
    if (!ReadBytes(file, bytes)) {
        Log::Platform(LogLevel::Error, "Cannot read " + file.string());
        return nullptr;
    }
    nlohmann::json root = nlohmann::json::parse(bytes, nullptr, false);
    if (root.is_discarded()) {
        Log::Platform(LogLevel::Error, "Template " + path + " is not valid JSON");
        return nullptr;
    }
    if (std::string problem = Template::Check(root); !problem.empty()) {
        Log::Platform(LogLevel::Error, "Template " + path + " is not valid: " + problem);
        return nullptr;
    }
    return std::make_shared<Template>(path, std::move(root));
}

}  // namespace

Resources& Resources::Install(Engine& engine) {
    if (Resources* existing = engine.FindModule<Resources>()) {
        return *existing;
    }
    Resources& resources = engine.AddModule(std::unique_ptr<Resources>(new Resources(engine)));
    engine.GetScenes().SetSource(std::make_shared<SceneFiles>(resources));
    return resources;
}

Resources* Resources::Get() {
    Engine* engine = Engine::Current();
    return engine != nullptr ? engine->FindModule<Resources>() : nullptr;
}

Resources::Resources(Engine& engine) : m_root(engine.AssetsRoot()) {
    RegisterKind<TextAsset>("TextAsset", {".txt"}, LoadText);
    RegisterKind<Template>("Template", {".json"}, LoadTemplate);
    BuildIndex();
}

void Resources::BuildIndex() {
    m_index.clear();
    if (m_root.empty()) {
        return;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(m_root, error)) {
        Log::Platform(LogLevel::Error, "Assets folder not found: " + m_root.string());
        return;
    }
    std::vector<std::string> relatives;
    for (auto it = std::filesystem::recursive_directory_iterator(m_root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error)) {
            relatives.push_back(std::filesystem::relative(it->path(), m_root, error).generic_string());
        }
    }
    std::sort(relatives.begin(), relatives.end());
    std::map<std::string, std::string> seen;  // lower-case relative path with extension -> first spelling
    for (const std::string& relative : relatives) {
        std::string lower = Lower(relative);
        auto [it, fresh] = seen.emplace(lower, relative);
        if (!fresh) {
            Log::Platform(LogLevel::Error,
                          "Asset paths differ only in case: " + it->second + " and " + relative + "; using the first");
            continue;
        }
        std::filesystem::path path(relative);
        std::string extension = Lower(path.extension().string());
        std::string key = NormalisePath((path.parent_path() / path.stem()).generic_string());
        m_index[key].push_back({extension, m_root / path});
    }
}

void Resources::RegisterKind(std::type_index type, std::string name, std::vector<std::string> extensions,
                             Loader loader) {
    for (std::string& extension : extensions) {
        extension = Lower(extension);
    }
    m_kinds.insert_or_assign(type, Kind{std::move(name), std::move(extensions), std::move(loader)});
}

std::optional<std::filesystem::path> Resources::FindFile(std::string_view path,
                                                         const std::vector<std::string>& extensions) const {
    auto it = m_index.find(NormalisePath(path));
    if (it == m_index.end()) {
        return std::nullopt;
    }
    for (const std::string& extension : extensions) {
        for (const IndexedFile& file : it->second) {
            if (file.extension == Lower(extension)) {
                return file.file;
            }
        }
    }
    return std::nullopt;
}

std::shared_ptr<const Asset> Resources::LoadKind(std::type_index type, std::string_view path) {
    auto kind = m_kinds.find(type);
    if (kind == m_kinds.end()) {
        Log::Platform(LogLevel::Error, "No asset kind is registered to load " + std::string(path));
        return nullptr;
    }
    std::string key = NormalisePath(path);
    auto cached = m_cache.find({key, type});
    if (cached != m_cache.end()) {
        return cached->second;
    }
    std::optional<std::filesystem::path> file = FindFile(path, kind->second.extensions);
    if (!file) {
        Log::Platform(LogLevel::Warning, "Resource not found: " + std::string(path) + " (" + kind->second.name + ")");
        return nullptr;
    }
    std::shared_ptr<Asset> asset = kind->second.loader(*file, std::string(path));
    if (!asset) {
        return nullptr;
    }
    m_cache.emplace(std::make_pair(key, type), asset);
    return asset;
}

void Resources::OnUnloadUnusedAssets() {
    std::erase_if(m_cache, [](const auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace fen
