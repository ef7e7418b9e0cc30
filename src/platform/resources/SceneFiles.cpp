#include "platform/resources/SceneFiles.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"

namespace fen {
namespace {

bool ReadJson(const std::filesystem::path& file, nlohmann::json& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = nlohmann::json::parse(buffer.str(), nullptr, false);
    return !out.is_discarded();
}

}  // namespace

std::vector<std::string> SceneFiles::BuildList() {
    auto file = m_resources.FindFile("Scenes/BuildSettings", {".json"});
    if (!file) {
        return {};
    }
    nlohmann::json settings;
    if (!ReadJson(*file, settings) || !settings.is_object() || !settings.contains("scenes") ||
        !settings["scenes"].is_array()) {
        Log::Platform(LogLevel::Error, "Scenes/BuildSettings.json has no \"scenes\" list");
        return {};
    }
    std::vector<std::string> names;
    for (const auto& name : settings["scenes"]) {
        if (!name.is_string()) {
            Log::Platform(LogLevel::Error, "Scenes/BuildSettings.json lists something that is not a name");
            return {};
        }
        names.push_back(name.get<std::string>());
    }
    return names;
}

bool SceneFiles::BuildScene(const std::string& name, Engine& engine) {
    std::string path = "Scenes/" + name;
    auto file = m_resources.FindFile(path, {".json"});
    if (!file) {
        Log::Platform(LogLevel::Error, "Scene file not found: " + path + ".json");
        return false;
    }
    nlohmann::json scene;
    if (!ReadJson(*file, scene) || !scene.is_object()) {
        Log::Platform(LogLevel::Error, "Scene " + path + " is not valid JSON");
        return false;
    }
    auto roots = scene.find("roots");
    if (roots == scene.end() || !roots->is_array()) {
        Log::Platform(LogLevel::Error, "Scene " + path + " has no \"roots\" list");
        return false;
    }
    for (const auto& root : *roots) {
        if (std::string problem = Template::Check(root); !problem.empty()) {
            Log::Platform(LogLevel::Error, "Scene " + path + " is not valid: " + problem);
            return false;
        }
    }
    for (const auto& root : *roots) {
        BuildNode(engine, root, nullptr, path);
    }
    return true;
}

}  // namespace fen
