#include "platform/resources/JsonFile.h"

#include "platform/resources/BoundedRead.h"

namespace fen {
namespace {

bool IsStructural(char c) {
    return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':';
}

bool IsJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text without the white space around brackets, commas and colons (strings untouched), and whether its
// bracket nesting stays within the limit, in one pass. Laid-out files are mostly indentation, which the parser
// walks far slower than this. White space between two other tokens stays as one space, so text that is not JSON
// stays so.
bool CompactWithin(std::string_view text, int limit, std::string& out) {
    // Written through a pointer into room for the whole text: the result is never longer.
    out.resize(text.size());
    char* const begin = out.data();
    char* end = begin;
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            *end++ = c;
            if (c == '\\' && i + 1 < text.size()) {
                *end++ = text[++i];
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (IsJsonSpace(c)) {
            std::size_t next = i + 1;
            while (next < text.size() && IsJsonSpace(text[next])) {
                ++next;
            }
            if (end != begin && next < text.size() && !IsStructural(end[-1]) && !IsStructural(text[next])) {
                *end++ = ' ';
            }
            i = next - 1;
            continue;
        }
        *end++ = c;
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
    out.resize(static_cast<std::size_t>(end - begin));
    return true;
}

}  // namespace

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error) {
    // Checked before parsing: the parser itself is iterative, but copying, comparing and walking a value recurse.
    std::string compact;
    if (!CompactWithin(text, kMaxJsonDepth, compact)) {
        error = "nests deeper than " + std::to_string(kMaxJsonDepth) + " levels (a node tree may be " +
                std::to_string(kMaxNodeDepth) + " deep)";
        return false;
    }
    out = nlohmann::json::parse(compact, nullptr, false);
    if (!out.is_discarded()) {
        return true;
    }
    // The reason from the text as written, so its line and column point into the file.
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
