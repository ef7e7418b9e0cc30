/*
 * Brings up the window, then the data tables, then the engine, and stops at the first step that
 * fails. The caller's int receives the outcome on each path, while the returned pointer is null
 * unless all three steps worked.
 */
#include "ShotStart.h"

#include <cstdio>
#include <utility>

#include "gamedata/tables/DataTableManager.h"
#include "gamedata/tables/TableTextSource.h"
#include "platform/core/ProcessState.h"

namespace fen::test {

int ShotFail(const std::string& program, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), what.c_str());
    return kShotFailed;
}

std::unique_ptr<ShotStart> StartShot(const std::string& program, const std::string& assetsDir, int& exit) {
    auto start = std::make_unique<ShotStart>();
    start->window = SdlWindow::Open("FenBulwark", 1280, 720);
    if (!start->window) {
        // Nothing is printed on this path; the exit code alone reports it, unlike the table
        // failure below, where ShotFail prints the reason and returns the code.
        exit = kShotNoWindow;
        return nullptr;
    }
    ProcessState::ResetAll();
    DataTableManager::Instance().SetTextSource(MakeDirectoryTextSource(assetsDir));
    if (!DataTableManager::Instance().LoadTable()) {
        exit = ShotFail(program, "the tables do not load: " + DataTableManager::Instance().LastError());
        return nullptr;
    }
    EngineOptions options;
    options.headless = true;
    options.assetsRoot = assetsDir;
    options.dataDir = start->data.Path();
    options.render = start->window->MakeRenderBackend();
    start->engine = std::make_unique<Engine>(std::move(options));
    exit = kShotDone;
    return start;
}

}  // namespace fen::test
