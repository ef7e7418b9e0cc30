/*
 * Converts a catalogue entry to template JSON and reads such JSON back into plain fields. The
 * writer fills a fixed node layout from the entry, while the reader takes arbitrary text and stops
 * at the first problem it finds. The reader looks only at the name and the audio source, so other
 * keys may change without affecting it.
 */
#include "Templates.h"

#include <nlohmann/json.hpp>

namespace fen::soundsynth {

std::string TemplateJson(const ClipEntry& entry) {
    // ordered_json keeps keys in insertion order, so the order of these assignments is the order
    // in the file.
    nlohmann::ordered_json source;
    source["type"] = "AudioSource";
    source["enabled"] = true;
    source["clip"] = std::string(entry.path);
    source["volume"] = entry.volume;
    source["loop"] = entry.kind == ClipKind::Music;

    nlohmann::ordered_json root;
    root["name"] = std::string(NodeName(entry));
    root["active"] = true;
    root["layer"] = "Default";
    // A braced list of string-and-value pairs becomes a JSON object, while {0, 0, 0} becomes an
    // array.
    root["transform"] = {{"position", {0, 0, 0}}, {"rotation", {0, 0, 0}}, {"scale", {1, 1, 1}}};
    root["components"] = nlohmann::ordered_json::array({source});
    root["children"] = nlohmann::ordered_json::array();
    return root.dump(2) + "\n";
}

std::optional<TemplateInfo> ParseTemplate(const std::string& text, std::string& error) {
    // With exceptions turned off, malformed text yields a discarded value instead of a throw.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    if (!json.contains("name") || !json["name"].is_string()) {
        error = "root node has no name";
        return std::nullopt;
    }
    TemplateInfo info;
    info.name = json["name"].get<std::string>();
    const auto components = json.value("components", nlohmann::json::array());
    const nlohmann::json* source = nullptr;
    for (const auto& component : components) {
        if (component.is_object() && component.value("type", "") == "AudioSource") {
            if (source != nullptr) {
                error = "more than one AudioSource";
                return std::nullopt;
            }
            // Points into the local `components`, which must therefore outlive the reads below.
            source = &component;
        }
    }
    if (source == nullptr) {
        error = "no AudioSource component";
        return std::nullopt;
    }
    // Types are checked first because get() throws on a mismatch. An integer volume such as 1
    // passes is_number() too.
    if (!source->contains("clip") || !(*source)["clip"].is_string() || !source->contains("volume") ||
        !(*source)["volume"].is_number() || !source->contains("loop") || !(*source)["loop"].is_boolean()) {
        error = "AudioSource lacks clip, volume or loop";
        return std::nullopt;
    }
    info.clip = (*source)["clip"].get<std::string>();
    info.volume = (*source)["volume"].get<double>();
    info.loop = (*source)["loop"].get<bool>();
    return info;
}

}  // namespace fen::soundsynth
