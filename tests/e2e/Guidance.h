#pragma once
// A device that has already seen every story scene and tutorial step, for the runs that walk other paths.

#include <filesystem>
#include <string>

#include "platform/storage/PreferenceStore.h"

namespace fen::test {

inline void MarkStoryAndTutorialPlayed(const std::filesystem::path& dataDir) {
    std::filesystem::create_directories(dataDir);
    fen::PreferenceStore store(dataDir);
    for (int scene = 1; scene <= 7; ++scene) {
        store.SetInt("SCENARIO_KEY_" + std::to_string(scene), 1);
    }
    for (int step = 1; step <= 43; ++step) {
        store.SetInt("S_T_KEY_" + std::to_string(step), 1);
    }
}

}  // namespace fen::test
