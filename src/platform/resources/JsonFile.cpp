#include "platform/resources/JsonFile.h"

#include "platform/resources/BoundedRead.h"

namespace fen {
namespace {

// The deepest bracket nesting of the text, stopping as soon as it passes the limit; strings are skipped.
bool NestsWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return false;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

}  // namespace

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error) {
    // Checked before parsing: the parser itself is iterative, but copying, comparing and walking a value recurse.
    if (!NestsWithin(text, kMaxJsonDepth)) {
        error = "nests deeper than " + std::to_string(kMaxJsonDepth) + " levels (a node tree may be " +
                std::to_string(kMaxNodeDepth) + " deep)";
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& parseError) {
        error = std::string("is not valid JSON: ") + parseError.what();
        return false;
    }
    return true;
}

bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error) {
    const std::optional<std::string> text = ReadFileBounded(file, kMaxJsonFileBytes, error);
    return text && ParseJsonText(*text, out, error);
}

}  // namespace fen
