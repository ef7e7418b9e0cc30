#include "platform/resources/SceneFiles.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/resources/JsonFile.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"

namespace fen {

std::vector<std::string> SceneFiles::FailList(std::string error, bool log) {
    if (log) {
        Log::Platform(LogLevel::Error, error);
    }
    m_lastError = std::move(error);
    return {};
}

bool SceneFiles::FailScene(std::string error) {
    Log::Platform(LogLevel::Error, error);
    m_lastError = std::move(error);
    if (m_onFailure) {
        m_onFailure(m_lastError);
    }
    return false;
}

std::vector<std::string> SceneFiles::BuildList() {
    m_lastError.clear();
    auto file = m_resources.FindFile("Scenes/BuildSettings", {".json"});
    if (!file) {
        // Engines without scenes are fine; whoever needs them reads the reason here.
        return FailList("Scenes/BuildSettings.json is missing from " + m_resources.Root().string(), false);
    }
    nlohmann::json settings;
    if (std::string error; !ReadJsonFile(*file, settings, error)) {
        return FailList("Scenes/BuildSettings.json " + error + " (" + file->string() + ")", true);
    }
    if (!settings.is_object() || !settings.contains("scenes") || !settings["scenes"].is_array()) {
        return FailList("Scenes/BuildSettings.json has no \"scenes\" list", true);
    }
    std::vector<std::string> names;
    for (const auto& name : settings["scenes"]) {
        if (!name.is_string()) {
            return FailList("Scenes/BuildSettings.json lists something that is not a name", true);
        }
        names.push_back(name.get<std::string>());
    }
    return names;
}

bool SceneFiles::BuildScene(const std::string& name, Engine& engine) {
    m_lastError.clear();
    std::string path = "Scenes/" + name;
    auto file = m_resources.FindFile(path, {".json"});
    if (!file) {
        return FailScene("Scene file not found: " + path + ".json");
    }
    nlohmann::json scene;
    if (std::string error; !ReadJsonFile(*file, scene, error)) {
        return FailScene("Scene " + path + " " + error + " (" + file->string() + ")");
    }
    if (!scene.is_object()) {
        return FailScene("Scene " + path + " is not a JSON object (" + file->string() + ")");
    }
    auto roots = scene.find("roots");
    if (roots == scene.end() || !roots->is_array()) {
        return FailScene("Scene " + path + " has no \"roots\" list");
    }
    for (const auto& root : *roots) {
        if (std::string problem = Template::Check(root); !problem.empty()) {
            return FailScene("Scene " + path + " is not valid: " + problem);
        }
    }
    for (const auto& root : *roots) {
        BuildNode(engine, root, nullptr, path);
    }
    return true;
}

}  // namespace fen
