#pragma once
// What each screenshot program starts from: a 1280 x 720 window, the shipped tables, a fresh data folder and a
// headless engine whose frames are drawn into the window. The programs add the systems and the save they need.

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/SdlWindow.h"
#include "support/TempDir.h"

namespace fen::test {

struct ShotStart {
    std::shared_ptr<SdlWindow> window;
    TempDir data;
    // Declared last so it goes first: it draws through the window and keeps its files in data.
    std::unique_ptr<Engine> engine;
};

// Exit codes the programs share: 0 done, 1 a step failed (said on standard error), 2 no window.
enum ShotExit { kShotDone = 0, kShotFailed = 1, kShotNoWindow = 2 };

// The start, or null with the exit code in exit (and the reason on standard error for a failed step).
std::unique_ptr<ShotStart> StartShot(const std::string& program, const std::string& assetsDir, int& exit);

// Says what failed on standard error, after the program's name, and gives kShotFailed.
int ShotFail(const std::string& program, const std::string& what);

}  // namespace fen::test
