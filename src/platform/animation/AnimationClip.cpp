/*
 * Reads animation clips from JSON and samples their curves onto the objects below a root. Reading
 * runs from ParseClipText through ReadClipJson and ReadCurve to ReadKey; a bad value is thrown by
 * Refuse and becomes an error text in ReadClipJson. The checks made there, such as at least one
 * key and strictly increasing times, are what the evaluation relies on. EvaluateCurve holds the
 * arithmetic for both the plain evaluation and the cached samples. For assets, parsing and curve
 * reading are split into two stages.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/resources/BoundedRead.h"
#include "platform/resources/JsonFile.h"
#include "platform/resources/Resources.h"

namespace fen {
namespace {

// Keeps every sum of values and slopes over a day's length well inside float range.
constexpr double kMaxMagnitude = 1e6;

// Leaves the nested readers from any depth; ReadClipJson catches the exception and passes its text
// on as the error.
[[noreturn]] void Refuse(const std::string& what) {
    throw std::runtime_error(what);
}

double Number(const nlohmann::json& value, const std::string& where) {
    if (!value.is_number()) {
        Refuse(where + " is not a number");
    }
    const double number = value.get<double>();
    // Checked as a double, before callers narrow it to float. The limit itself is allowed: 1000000
    // passes, 1000001 is refused.
    if (!std::isfinite(number) || std::fabs(number) > kMaxMagnitude) {
        Refuse(where + " is not a finite number within +-1e6");
    }
    return number;
}

// A value of the kind's shape: a number for one channel, a list for more; a toggle also takes true/false.
std::vector<float> Channels(const nlohmann::json& value, ClipValueKind kind, const std::string& where) {
    const int channels = ClipValueChannels(kind);
    // true and false become 1 and 0, so a toggle is stored as floats like the other kinds.
    if (kind == ClipValueKind::Toggle && value.is_boolean()) {
        return {value.get<bool>() ? 1.0f : 0.0f};
    }
    // A one-channel value may also be a list of one, which falls through to the checks below: 5
    // and [5] mean the same.
    if (channels == 1 && !value.is_array()) {
        return {static_cast<float>(Number(value, where))};
    }
    if (!value.is_array() || value.size() != static_cast<std::size_t>(channels)) {
        Refuse(where + " is not " + (channels == 1 ? std::string("a number") : std::to_string(channels) + " numbers"));
    }
    std::vector<float> out;
    for (const nlohmann::json& number : value) {
        out.push_back(static_cast<float>(Number(number, where)));
    }
    return out;
}

// A slope: one per channel, or one number for them all.
std::vector<float> Slopes(const nlohmann::json& value, ClipValueKind kind, const std::string& where) {
    // A single number is spread over the channels: 2 for a three-channel kind gives 2, 2, 2.
    if (value.is_number()) {
        return std::vector<float>(static_cast<std::size_t>(ClipValueChannels(kind)),
                                  static_cast<float>(Number(value, where)));
    }
    return Channels(value, kind, where);
}

ClipKey ReadKey(const nlohmann::json& entry, const ClipProperty& property, const std::string& where) {
    if (!entry.is_object()) {
        Refuse(where + " is not an object");
    }
    ClipKey key;
    // Presence needs its own flags because 0 is a valid time and cannot stand for a missing one.
    bool hasTime = false;
    bool hasValue = false;
    for (const auto& [field, value] : entry.items()) {
        if (field == "time") {
            key.time = Number(value, where + " time");
            hasTime = true;
        } else if (field == "value") {
            key.value = Channels(value, property.kind, where + " value");
            hasValue = true;
        } else if (field == "interpolation") {
            // A value that is not text becomes an empty string, which matches neither name and is
            // refused below.
            const std::string text = value.is_string() ? value.get<std::string>() : std::string();
            if (text == "linear") {
                key.interpolation = ClipInterpolation::Linear;
            } else if (text == "cubic") {
                key.interpolation = ClipInterpolation::Cubic;
            } else {
                Refuse(where + " interpolation is not \"linear\" or \"cubic\"");
            }
        } else if (field == "inSlope") {
            key.inSlope = Slopes(value, property.kind, where + " inSlope");
        } else if (field == "outSlope") {
            key.outSlope = Slopes(value, property.kind, where + " outSlope");
        } else {
            Refuse(where + " has an unknown field \"" + field + "\"");
        }
    }
    if (!hasTime || !hasValue) {
        Refuse(where + " needs a time and a value");
    }
    const std::size_t channels = key.value.size();
    // Slopes left out become 0 for each channel, so the cubic arithmetic can index both lists
    // without checking their size.
    key.inSlope.resize(channels, 0.0f);
    key.outSlope.resize(channels, 0.0f);
    return key;
}

ClipCurve ReadCurve(const nlohmann::json& entry, double length, const std::string& where) {
    if (!entry.is_object()) {
        Refuse(where + " is not an object");
    }
    ClipCurve curve;
    // The list is only noted in the loop, because reading a key needs the property's kind. The
    // library's default object yields fields in name order, so "keys" comes before "property".
    const nlohmann::json* keys = nullptr;
    for (const auto& [field, value] : entry.items()) {
        if (field == "path") {
            if (!value.is_string()) {
                Refuse(where + " path is not text");
            }
            curve.path = value.get<std::string>();
        } else if (field == "property") {
            if (!value.is_string()) {
                Refuse(where + " property is not text");
            }
            curve.property = ClipProperties::Find(value.get<std::string>());
            if (!curve.property) {
                Refuse(where + " names an unknown property \"" + value.get<std::string>() + "\"");
            }
        } else if (field == "keys") {
            keys = &value;
        } else {
            Refuse(where + " has an unknown field \"" + field + "\"");
        }
    }
    if (!curve.property) {
        Refuse(where + " names no property");
    }
    if (keys == nullptr || !keys->is_array() || keys->empty()) {
        Refuse(where + " has no list of keys");
    }
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const std::string keyWhere = where + " key " + std::to_string(i);
        ClipKey key = ReadKey((*keys)[i], *curve.property, keyWhere);
        // Both ends are allowed: in a clip of 2 seconds, keys at 0 and at 2 pass.
        if (key.time < 0.0 || key.time > length) {
            Refuse(keyWhere + " lies outside the clip's length");
        }
        // Strictly increasing times let EvaluateCurve search by halves and keep the span it
        // divides by above zero, so two keys at the same time are refused.
        if (!curve.keys.empty() && key.time <= curve.keys.back().time) {
            Refuse(keyWhere + " does not come after the key before it (keys must be in increasing time)");
        }
        curve.keys.push_back(std::move(key));
    }
    return curve;
}

}  // namespace

// Allocates a new vector at each call; the form with an out parameter lets a caller reuse its
// buffer.
std::vector<float> ClipCurve::Evaluate(double seconds) const {
    std::vector<float> out;
    Evaluate(seconds, out);
    return out;
}

namespace {

// The value of a curve at a time, written by out(count) (which gives room for count numbers); every caller gets
// the same numbers by the same arithmetic.
template <class Out>
void EvaluateCurve(const ClipCurve& curve, double seconds, Out&& out) {
    const std::vector<ClipKey>& keys = curve.keys;
    if (keys.empty()) {
        out(std::size_t{0});
        return;
    }
    auto copy = [&out](const std::vector<float>& value) { std::copy(value.begin(), value.end(), out(value.size())); };
    // Written as a negation so that a NaN time also gets the first key's value. Times before the
    // first key hold its value too; nothing is extrapolated.
    if (!(seconds > keys.front().time)) {
        copy(keys.front().value);
        return;
    }
    // Past this check the time lies strictly between the first and last key, so there are at least
    // two keys and keys[i + 1] below exists.
    if (seconds >= keys.back().time) {
        copy(keys.back().value);
        return;
    }
    // The last key at or before the time.
    std::size_t i = 0;
    std::size_t count = keys.size() - 1;
    // keys[i] stays at or before the time, and count is the number of later candidates. For key
    // times 0, 1, 2, 3 and a time of 1.5, count starts at 3; keys[2] is too late, so count becomes
    // 1; keys[1] fits, so i becomes 1 and count 0.
    while (count > 0) {
        const std::size_t half = count / 2;
        if (keys[i + half + 1].time <= seconds) {
            i += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    const ClipKey& a = keys[i];
    const ClipKey& b = keys[i + 1];
    // A toggle holds the earlier key's value until the next key's time, so it never takes a
    // fraction between the two.
    if (curve.property && curve.property->kind == ClipValueKind::Toggle) {
        copy(a.value);
        return;
    }
    const double span = b.time - a.time;
    // The share of the span already passed, from 0 to below 1: keys at 2 and 6 with a time of 3
    // give 0.25.
    const double u = (seconds - a.time) / span;
    float* values = out(a.value.size());
    for (std::size_t c = 0; c < a.value.size(); ++c) {
        const double from = a.value[c];
        const double to = b.value[c];
        double v = 0.0;
        if (a.interpolation == ClipInterpolation::Cubic) {
            // Hermite: leaves a with its out slope, reaches b with b's in slope.
            const double u2 = u * u;
            const double u3 = u2 * u;
            // Slopes are per second, so span scales them to the 0 to 1 range of u. Halfway from 0
            // to 10 over 2 seconds, zero slopes give 5; an out slope of 4 adds 0.125 * 2 * 4 = 1,
            // giving 6.
            v = (2 * u3 - 3 * u2 + 1) * from + (u3 - 2 * u2 + u) * span * a.outSlope[c] + (-2 * u3 + 3 * u2) * to +
                (u3 - u2) * span * b.inSlope[c];
        } else {
            v = from + (to - from) * u;
        }
        values[c] = static_cast<float>(v);
    }
}

}  // namespace

// Resizes the caller's vector to the channel count, so its memory can serve many curves; a curve
// without keys leaves it empty.
void ClipCurve::Evaluate(double seconds, std::vector<float>& out) const {
    EvaluateCurve(*this, seconds, [&out](std::size_t count) {
        out.resize(count);
        return out.data();
    });
}

// Evaluates the curve into a cache slot and returns that slot, or null when there are no keys or a
// value is too large for a sample. The slot is chosen from the bits of the time, so a later time
// that lands on it overwrites the result. Though const, this writes the curve's cache without a
// lock, so calls on one curve must not overlap.
const ClipSample* ClipCurve::SampleAfresh(double seconds) const {
    if (keys.empty() || keys.front().value.size() > ClipSample{}.value.size()) {
        return nullptr;
    }
    // Slots are made at first use, so a curve that is never sampled needs none. A constant curve
    // gets a single slot; its flag must therefore be set before the first sample.
    if (!m_samples.m_slots) {
        m_samples.m_one = constant;
        m_samples.m_slots = std::make_unique<ClipSample[]>(constant ? 1 : std::size_t{1} << kSampleSlotBits);
    }
    ClipSample& sample = m_samples.m_slots[SampleSlot(std::bit_cast<std::uint64_t>(seconds))];
    // Keys of more numbers than a sample holds are evaluated aside and not kept.
    std::vector<float> aside;
    EvaluateCurve(*this, seconds, [&sample, &aside](std::size_t count) {
        if (count > sample.value.size()) {
            aside.resize(count);
            return aside.data();
        }
        sample.count = static_cast<std::uint8_t>(count);
        return sample.value.data();
    });
    // Reached when the first key fits a sample but the key being evaluated does not.
    if (!aside.empty()) {
        sample.filled = false;
        return nullptr;
    }
    // The angles are converted once as the slot is filled, so users of the sample need not repeat
    // it.
    if (property && property->channel == ClipTransformChannel::Rotation && sample.count == 3) {
        sample.rotation = Math::Euler(glm::vec3(sample.value[0], sample.value[1], sample.value[2]));
    }
    sample.seconds = seconds;
    sample.filled = true;
    return &sample;
}

namespace {

// Every key holds the same numbers and every way between them is a straight line, so a time between keys gives
// them too (a toggle holds them anyway). Not with a -0 among them: the line's arithmetic makes that +0.
bool HoldsOneValue(const ClipCurve& curve) {
    if (curve.keys.empty()) {
        return false;
    }
    const std::vector<float>& first = curve.keys.front().value;
    for (float v : first) {
        if (v == 0.0f && std::signbit(v)) {
            return false;
        }
    }
    const bool toggle = curve.property && curve.property->kind == ClipValueKind::Toggle;
    for (std::size_t i = 0; i < curve.keys.size(); ++i) {
        const ClipKey& key = curve.keys[i];
        // Compared by bits, not by ==, so a later -0 does not pass as equal to a first +0.
        if (key.value.size() != first.size() ||
            std::memcmp(key.value.data(), first.data(), first.size() * sizeof(float)) != 0) {
            return false;
        }
        // The last key's interpolation leads nowhere and is not checked. A cubic way rules the
        // curve out even between equal values, since its slopes can swing it away from them.
        if (!toggle && i + 1 < curve.keys.size() && key.interpolation != ClipInterpolation::Linear) {
            return false;
        }
    }
    return true;
}

}  // namespace

AnimationClip::AnimationClip(std::string name, double lengthSeconds, ClipWrap wrap, std::vector<ClipCurve> curves)
    : m_name(std::move(name)),
      m_length(lengthSeconds),
      m_lengthTicks(Time::SecondsToTicks(lengthSeconds)),
      m_wrap(wrap),
      m_curves(std::move(curves)) {
    // Worked out once here, since SampleAfresh sizes its cache by this flag.
    for (ClipCurve& curve : m_curves) {
        curve.constant = HoldsOneValue(curve);
    }
}

// Applies each curve's value to the object its path names below root. The time is neither wrapped
// nor clamped to the clip's length here; outside its keys a curve holds its end values. The
// missing callback may be empty; otherwise it is called at every sample for each curve without a
// target.
void AnimationClip::Sample(GameObject& root, double ticks, const std::function<void(const ClipCurve&)>& missing) const {
    const double seconds = ticks / static_cast<double>(kTicksPerSecond);
    std::vector<float> value;  // one buffer for every curve of the sample
    for (const ClipCurve& curve : m_curves) {
        Transform* target = root.GetTransform().Find(curve.path);
        if (target == nullptr && missing) {
            missing(curve);
        }
        // Skips this curve alone; the others are still applied.
        if (target == nullptr || !curve.property || !curve.property->apply) {
            continue;
        }
        curve.Evaluate(seconds, value);
        curve.property->apply(target->GetGameObject(), value);
    }
}

namespace {

// The text's JSON, within the limits; none, with the reason in error.
std::optional<nlohmann::json> ParseClipText(std::string_view text, std::string& error) {
    // Checked before parsing, so an oversized text costs no parse.
    if (text.size() > kMaxJsonFileBytes) {
        error = "is larger than " + std::to_string(kMaxJsonFileBytes >> 10) + " KiB";
        return std::nullopt;
    }
    nlohmann::json root;
    if (!ParseJsonText(text, root, error)) {
        return std::nullopt;
    }
    return root;
}

// The clip of a parsed file; the properties are looked up here.
std::optional<AnimationClip> ReadClipJson(const nlohmann::json& root, std::string name, std::string& error) {
    try {
        if (!root.is_object()) {
            Refuse("the file is not a JSON object");
        }
        std::optional<double> length;
        ClipWrap wrap = ClipWrap::Once;
        const nlohmann::json* curves = nullptr;
        for (const auto& [field, value] : root.items()) {
            if (field == "length") {
                length = Number(value, "length");
            } else if (field == "wrap") {
                const std::string wrapName = value.is_string() ? value.get<std::string>() : std::string();
                if (wrapName == "once") {
                    wrap = ClipWrap::Once;
                } else if (wrapName == "loop") {
                    wrap = ClipWrap::Loop;
                } else {
                    Refuse("wrap is not \"once\" or \"loop\"");
                }
            } else if (field == "curves") {
                // Put aside until the loop ends, because the key times are checked against the
                // length, which may come later in the object.
                curves = &value;
            } else {
                Refuse("unknown field \"" + field + "\"");
            }
        }
        // A missing length, zero and negatives are refused, while exactly kMaxLength passes.
        if (!length || *length <= 0.0 || *length > AnimationClip::kMaxLength) {
            Refuse("length is not a number of seconds more than 0 and at most a day");
        }
        std::vector<ClipCurve> read;
        // A file without curves is accepted and gives a clip that changes nothing.
        if (curves != nullptr) {
            if (!curves->is_array()) {
                Refuse("curves is not a list");
            }
            for (std::size_t i = 0; i < curves->size(); ++i) {
                read.push_back(ReadCurve((*curves)[i], *length, "curve " + std::to_string(i)));
            }
        }
        return AnimationClip(std::move(name), *length, wrap, std::move(read));
    } catch (const std::exception& problem) {
        // Exceptions from the JSON library end up here too, not just those from Refuse.
        error = problem.what();
        return std::nullopt;
    }
}

}  // namespace

// Runs both stages in one call for a text already in memory; on failure the result is empty and
// error holds the reason.
std::optional<AnimationClip> ReadAnimationClip(std::string_view text, std::string name, std::string& error) {
    std::optional<nlohmann::json> root = ParseClipText(text, error);
    if (!root) {
        return std::nullopt;
    }
    return ReadClipJson(*root, std::move(name), error);
}

void AnimationClipAsset::RegisterKind(Resources& resources) {
    // The file is read and parsed on any thread; the curves are read at the load, since their properties are the
    // modules' table.
    resources.RegisterKind<AnimationClipAsset>(
        "AnimationClip", {".anim"},
        Resources::Preparer([](const std::filesystem::path& file, AssetNames&) -> Resources::Loader {
            std::string error;
            std::optional<nlohmann::json> root;
            // A file that cannot be read or parsed leaves root empty; the reason travels with the
            // loader and is logged at the load.
            if (std::optional<std::string> text = ReadFileBounded(file, kMaxJsonFileBytes, error)) {
                root = ParseClipText(*text, error);
            }
            // Shared so that copies of the loader refer to one parsed document instead of
            // duplicating it.
            auto parsed = std::make_shared<std::optional<nlohmann::json>>(std::move(root));
            return [parsed, error](const std::filesystem::path& source,
                                   const std::string& path) mutable -> std::shared_ptr<Asset> {
                std::optional<AnimationClip> clip;
                if (*parsed) {
                    // The clip is named after the file without its extension: walk.anim gives
                    // "walk".
                    clip = ReadClipJson(**parsed, source.stem().string(), error);
                }
                if (!clip) {
                    Log::Platform(LogLevel::Error, "Clip " + source.string() + " refused: " + error);
                    return nullptr;
                }
                return std::make_shared<AnimationClipAsset>(path,
                                                            std::make_shared<const AnimationClip>(std::move(*clip)));
            };
        }));
}

// Gives null when the path yields no clip asset, so callers must check the result.
std::shared_ptr<const AnimationClip> LoadAnimationClip(std::string_view path) {
    std::shared_ptr<const AnimationClipAsset> asset = Resources::Load<AnimationClipAsset>(path);
    if (!asset) {
        return nullptr;
    }
    return asset->Clip();
}

}  // namespace fen
