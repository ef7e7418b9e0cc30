#pragma once
// The scenes under assets/Scenes/: BuildSettings.json ({"scenes": ["Logo", "Main", ...]}, index -> name) and one
// <Name>.json per scene ({"name": "...", "roots": [node, ...]}, nodes in the template form, names kept exactly).
// Scene files are bounded as templates are (JsonFile.h).

#include <functional>
#include <string>
#include <vector>

#include "platform/core/SceneManager.h"

namespace fen {

class Resources;

class SceneFiles : public SceneSource {
  public:
    using FailureHandler = std::function<void(const std::string& error)>;

    explicit SceneFiles(Resources& resources) : m_resources(resources) {}
    // The build list; empty without BuildSettings.json (kept in LastError) or when the file is unreadable (logged).
    std::vector<std::string> BuildList() override;
    // Builds the scene's roots; false (logged, and told to the failure handler) when its file is missing or not in
    // the form. Nothing of a scene that is not in the form is built.
    bool BuildScene(const std::string& name, Engine& engine) override;

    // Called with the logged text whenever a scene cannot be built; none by default.
    void SetFailureHandler(FailureHandler handler) { m_onFailure = std::move(handler); }
    // Why the last build list or scene could not be read; empty when it could.
    const std::string& LastError() const { return m_lastError; }

  private:
    std::vector<std::string> FailList(std::string error, bool log);
    bool FailScene(std::string error);

    Resources& m_resources;
    FailureHandler m_onFailure;
    std::string m_lastError;
};

}  // namespace fen
