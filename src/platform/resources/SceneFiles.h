#pragma once
// The scenes under assets/Scenes/: BuildSettings.json ({"scenes": ["Logo", "Main", ...]}, index -> name) and one
// <Name>.json per scene ({"name": "...", "roots": [node, ...]}, nodes in the template form, names kept exactly).
// Scene files are bounded as templates are (JsonFile.h). Each scene of the build list is read and checked on a
// read-ahead thread once the list is read, and again when it is asked for after it was built; its build then only
// builds it, with the same lines and failures.

#include <functional>
#include <map>
#include <memory>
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
    // Its scenes are then read ahead.
    std::vector<std::string> BuildList() override;
    // Builds the scene's roots; false (logged, and told to the failure handler) when its file is missing or not in
    // the form. Nothing of a scene that is not in the form is built.
    bool BuildScene(const std::string& name, Engine& engine) override;
    // Begins reading and checking the scene's file on a read-ahead thread; its next build takes what was read.
    void ReadAhead(const std::string& name) override;

    // Called with the logged text whenever a scene cannot be built; none by default.
    void SetFailureHandler(FailureHandler handler) { m_onFailure = std::move(handler); }
    // Why the last build list or scene could not be read; empty when it could.
    const std::string& LastError() const { return m_lastError; }

  private:
    struct Read;
    // Any thread: touches nothing but the file and the asset index.
    static void ReadScene(const Resources& resources, const std::string& name, Read& out);
    std::vector<std::string> FailList(std::string error, bool log);
    bool FailScene(std::string error);

    Resources& m_resources;
    // Scenes being read ahead, by name, until their build.
    std::map<std::string, std::shared_ptr<Read>> m_ahead;
    FailureHandler m_onFailure;
    std::string m_lastError;
};

}  // namespace fen
