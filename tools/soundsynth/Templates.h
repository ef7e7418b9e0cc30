#pragma once

#include <optional>
#include <string>

#include "Catalogue.h"

// Sound templates: the object tree the audio module instantiates, one root node with an audio source.
namespace fen::soundsynth {

// The template JSON of a clip: root node named like the file, one AudioSource with clip, volume and loop.
std::string TemplateJson(const ClipEntry& entry);

struct TemplateInfo {
    std::string name;
    std::string clip;
    double volume = 0.0;
    bool loop = false;
};
// Reads a template back; nullopt with the reason in `error` when it is not a node with one audio source.
std::optional<TemplateInfo> ParseTemplate(const std::string& text, std::string& error);

}  // namespace fen::soundsynth
