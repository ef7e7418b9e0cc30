#pragma once
// AnimationClip: a legacy clip, curves of properties on objects found by child path from the object that plays it.
// .anim files are JSON, named after their clip:
//   {"length": 0.5, "wrap": "once"|"loop",
//    "curves": [{"path": "SPFog", "property": "alpha",
//                "keys": [{"time": 0, "value": 0, "interpolation": "cubic", "outSlope": 0}, {"time": 0.5, "value":
//                1}]}]}
// "length" is in seconds (more than 0, at most a day); "wrap" defaults to "once"; "path" defaults to "" (the
// playing object itself). A key's value is a number, [x, y, z], [r, g, b, a] or true/false as its property asks
// (ClipProperties). Keys come in increasing time within [0, length]. A key's "interpolation" ("linear", the default,
// or "cubic") shapes the way to the next key; a cubic way leaves with the key's "outSlope" and arrives with the next
// key's "inSlope" (value per second, a number or one per channel, 0 by default). Toggles hold each key until the
// next. Every number is finite and within +-1e6. An unknown field or property, unsorted keys or a bad value refuse
// the whole file.

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/animation/ClipProperties.h"
#include "platform/resources/Asset.h"

namespace fen {

class GameObject;
class Resources;

enum class ClipWrap { Once, Loop };

enum class ClipInterpolation { Linear, Cubic };

struct ClipKey {
    double time = 0.0;  // seconds
    std::vector<float> value;
    ClipInterpolation interpolation = ClipInterpolation::Linear;
    std::vector<float> inSlope;   // per channel
    std::vector<float> outSlope;  // per channel
};

// A curve's value at one time, as Evaluate gives it, and for a rotation its turn (Math::Euler of the value).
struct ClipSample {
    double seconds = 0.0;
    std::array<float, 4> value{};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint8_t count = 0;
    bool filled = false;
};

// The samples a curve keeps. A copy starts empty: what is kept belongs to the keys it came from.
class ClipSampleCache {
  public:
    ClipSampleCache() = default;
    ClipSampleCache(const ClipSampleCache&) {}
    ClipSampleCache& operator=(const ClipSampleCache&) {
        m_slots.reset();
        return *this;
    }
    ClipSampleCache(ClipSampleCache&&) noexcept = default;
    ClipSampleCache& operator=(ClipSampleCache&&) noexcept = default;
    ~ClipSampleCache() = default;

  private:
    friend struct ClipCurve;
    std::unique_ptr<ClipSample[]> m_slots;
    bool m_one = false;  // one slot, for a curve that holds one value
};

struct ClipCurve {
    std::string path;
    std::shared_ptr<const ClipProperty> property;
    std::vector<ClipKey> keys;  // at least one, in increasing time
    // Evaluate gives the first key's value at every time (set by the clip that holds the curve).
    bool constant = false;

    // The value at a time in seconds: the first key's before it, the last key's after it.
    std::vector<float> Evaluate(double seconds) const;
    // The same into out, whose storage is reused (a sampler calls this for every curve of every frame).
    void Evaluate(double seconds, std::vector<float>& out) const;
    // The same as a sample the curve keeps for the next ask at the very same time: the units of a kind pass the
    // same few times of their loops again and again. Null when a value has more than four numbers. Kept samples
    // stay good only while the keys stay as they were (a clip's curves never change).
    const ClipSample* Sampled(double seconds) const {
        if (m_samples.m_slots) {
            const std::uint64_t bits = std::bit_cast<std::uint64_t>(seconds);
            const ClipSample& sample = m_samples.m_slots[SampleSlot(bits)];
            if (sample.filled && (m_samples.m_one || std::bit_cast<std::uint64_t>(sample.seconds) == bits)) {
                return &sample;
            }
        }
        return SampleAfresh(seconds);
    }

  private:
    static constexpr int kSampleSlotBits = 6;
    // A constant curve gives its first key's value at every time: one slot whatever the time.
    std::size_t SampleSlot(std::uint64_t bits) const {
        return m_samples.m_one ? 0 : static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - kSampleSlotBits));
    }
    const ClipSample* SampleAfresh(double seconds) const;

    mutable ClipSampleCache m_samples;
};

class AnimationClip {
  public:
    // Longest clip accepted, in seconds.
    static constexpr double kMaxLength = 86400.0;

    AnimationClip() = default;
    AnimationClip(std::string name, double lengthSeconds, ClipWrap wrap, std::vector<ClipCurve> curves);

    const std::string& Name() const { return m_name; }
    float Length() const { return static_cast<float>(m_length); }
    // The length in ticks, converted once, to the nearest tick.
    std::int64_t LengthTicks() const { return m_lengthTicks; }
    ClipWrap Wrap() const { return m_wrap; }
    const std::vector<ClipCurve>& Curves() const { return m_curves; }

    // Applies every curve at the time (ticks) to its target below root; a curve whose path finds nothing is passed
    // by and handed to missing when given.
    void Sample(GameObject& root, double ticks, const std::function<void(const ClipCurve&)>& missing = nullptr) const;

  private:
    std::string m_name;
    double m_length = 0.0;
    std::int64_t m_lengthTicks = 0;
    ClipWrap m_wrap = ClipWrap::Once;
    std::vector<ClipCurve> m_curves;
};

// Reads a clip file's text within the template reader's size and nesting limits; none, with the reason in error.
// The properties must be registered first.
std::optional<AnimationClip> ReadAnimationClip(std::string_view text, std::string name, std::string& error);

// Resources keep this wrapper; players share the clip.
class AnimationClipAsset : public Asset {
  public:
    AnimationClipAsset(std::string path, std::shared_ptr<const AnimationClip> clip)
        : Asset(std::move(path)), m_clip(std::move(clip)) {}
    const std::shared_ptr<const AnimationClip>& Clip() const { return m_clip; }

    // Makes .anim files loadable as AnimationClipAsset.
    static void RegisterKind(Resources& resources);

  private:
    std::shared_ptr<const AnimationClip> m_clip;
};

// The clip of a resource path; null, logged, when it cannot load.
std::shared_ptr<const AnimationClip> LoadAnimationClip(std::string_view path);

}  // namespace fen
