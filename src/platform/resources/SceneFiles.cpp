/*
 * Reads the build list and the scene files, and turns a scene into objects in two steps. The first
 * step reads and checks the file into a Read without logging, so it can run on a read-ahead
 * thread; the second builds the roots or reports the error the first left behind. BuildList queues
 * the first step for the scenes it lists, and BuildScene takes that result, or does the reading
 * itself when there is none. A result serves one build.
 */
#include "platform/resources/SceneFiles.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/resources/JsonFile.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"

namespace fen {

// The empty list returned here looks the same as a build list without scenes; only m_lastError
// tells the two apart. The failure handler is not called for lists.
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
            // One bad entry refuses the whole list, and no scene has been queued by then.
            return FailList("Scenes/BuildSettings.json lists something that is not a name", true);
        }
        names.push_back(name.get<std::string>());
    }
    // The scenes are small and the first ones are needed within a few frames, before the read-ahead threads would
    // reach them behind the boot's larger files.
    for (const std::string& name : names) {
        ReadAhead(name);
    }
    return names;
}

// A scene's file read and checked, or the line that says why it cannot be built.
struct SceneFiles::Read {
    std::string path;
    nlohmann::json scene;
    std::string error;
};

void SceneFiles::ReadScene(const Resources& resources, const std::string& name, Read& out) {
    out.path = "Scenes/" + name;
    const std::string& path = out.path;
    auto file = resources.FindFile(path, {".json"});
    if (!file) {
        out.error = "Scene file not found: " + path + ".json";
        return;
    }
    if (std::string error; !ReadJsonFile(*file, out.scene, error)) {
        out.error = "Scene " + path + " " + error + " (" + file->string() + ")";
        return;
    }
    if (!out.scene.is_object()) {
        out.error = "Scene " + path + " is not a JSON object (" + file->string() + ")";
        return;
    }
    auto roots = out.scene.find("roots");
    if (roots == out.scene.end() || !roots->is_array()) {
        out.error = "Scene " + path + " has no \"roots\" list";
        return;
    }
    for (const auto& root : *roots) {
        // Every root is checked before the build makes any object, so a fault in the third root
        // does not leave the first two in the world.
        if (std::string problem = Template::Check(root); !problem.empty()) {
            out.error = "Scene " + path + " is not valid: " + problem;
            return;
        }
    }
}

void SceneFiles::ReadAhead(const std::string& name) {
    if (m_ahead.contains(name)) {
        return;
    }
    auto read = std::make_shared<Read>();
    const Resources& resources = m_resources;
    // The work shares ownership of read, so its target stays alive whatever happens to the map
    // entry. When the key is still queued nothing is recorded here, and the build reads the file
    // itself.
    if (m_resources.RunAhead("Scenes/" + name, [&resources, name, read] { ReadScene(resources, name, *read); })) {
        m_ahead.emplace(name, std::move(read));
    }
}

bool SceneFiles::BuildScene(const std::string& name, Engine& engine) {
    m_lastError.clear();
    std::shared_ptr<Read> read;
    if (auto ahead = m_ahead.find(name); ahead != m_ahead.end()) {
        // Taken out of the map before the wait, so that even when Await throws no used entry is
        // left to stop a later ReadAhead of this scene.
        read = std::move(ahead->second);
        m_ahead.erase(ahead);
        if (!m_resources.Await("Scenes/" + name)) {
            // The read-ahead queue ended before its work began.
            read.reset();
        }
    }
    if (!read) {
        read = std::make_shared<Read>();
        ReadScene(m_resources, name, *read);
    }
    if (!read->error.empty()) {
        return FailScene(std::move(read->error));
    }
    for (const auto& root : read->scene.at("roots")) {
        BuildNode(engine, root, nullptr, read->path);
    }
    return true;
}

}  // namespace fen
