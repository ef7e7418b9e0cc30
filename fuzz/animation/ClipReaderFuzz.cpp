// Feeds arbitrary text to the .anim reader: it accepts or says why; an accepted clip has keys in increasing time
// within its length, and every curve gives finite values of its property's shape at any time.
// Seeds: fuzz/animation/corpus.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "platform/animation/AnimationClip.h"

namespace {

bool RegisterProperties() {
    fen::ClipProperties::RegisterCore();
    // The widget toolkit's names, so clips written for the screens get past the property check.
    fen::ClipProperties::Register("alpha", fen::ClipValueKind::Float, [](fen::GameObject&, std::span<const float>) {});
    fen::ClipProperties::Register("color", fen::ClipValueKind::Color, [](fen::GameObject&, std::span<const float>) {});
    return true;
}

void Check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = RegisterProperties();
    (void)registered;
    std::string error;
    const auto clip =
        fen::ReadAnimationClip(std::string_view(reinterpret_cast<const char*>(data), size), "Fuzz", error);
    if (!clip) {
        Check(!error.empty());
        return 0;
    }
    const double length = clip->Length();
    Check(clip->LengthTicks() >= 0);
    for (const fen::ClipCurve& curve : clip->Curves()) {
        Check(curve.property != nullptr && !curve.keys.empty());
        const auto channels = static_cast<std::size_t>(fen::ClipValueChannels(curve.property->kind));
        for (std::size_t i = 0; i < curve.keys.size(); ++i) {
            const fen::ClipKey& key = curve.keys[i];
            Check(key.time >= 0.0 && key.time <= length * (1.0 + 1e-6));
            Check(i == 0 || key.time > curve.keys[i - 1].time);
            Check(key.value.size() == channels && key.inSlope.size() == channels && key.outSlope.size() == channels);
        }
        for (int step = -1; step <= 9; ++step) {
            const std::vector<float> value = curve.Evaluate(length * step / 8.0);
            Check(value.size() == channels);
            for (float v : value) {
                Check(std::isfinite(v));
            }
        }
    }
    return 0;
}
