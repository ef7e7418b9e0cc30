// Whatever a script file holds, reading it either refuses it with a line number or gives events that feed safely.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/Script.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"

// The fuzz build leaves the game out, so what `stage` and `ui` lines ask of it is answered here: the stage is taken
// as started at once and the screens are not written. The reading and the feed are what is fuzzed.
bool StartScriptStage(int /*iStage*/) {
    return true;
}
void ReportScriptScreens() {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fen::Engine engine{fen::EngineOptions{}};
    std::string error;
    const auto script = InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!script) {
        if (error.rfind("script line ", 0) != 0) {
            __builtin_trap();  // every refusal names its line
        }
        return 0;
    }
    for (std::int64_t frame = 1; frame <= 64; ++frame) {
        script->Feed(frame, engine.GetInput(), engine.GetApp());
        engine.GetInput().Collect();
    }
    return 0;
}
