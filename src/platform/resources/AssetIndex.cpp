#include "platform/resources/AssetIndex.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"

namespace fen {
namespace {

char LowerChar(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

struct Walked {
    std::string lower;    // the relative path in lower case, with its extension
    std::size_t cut = 0;  // where the relative path begins in the walked path
    std::filesystem::path file;
    std::string_view Relative() const { return std::string_view(file.native()).substr(cut); }
};

}  // namespace

std::string AssetIndex::NormalisePath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        const char d = c == '\\' ? '/' : LowerChar(c);
        if (d == '/' && (out.empty() || out.back() == '/')) {
            continue;
        }
        out.push_back(d);
    }
    while (!out.empty() && out.back() == '/') {
        out.pop_back();
    }
    return out;
}

AssetIndex AssetIndex::Build(const std::filesystem::path& root) {
    AssetIndex index;
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) {
        Log::Platform(LogLevel::Error, "Assets folder not found: " + root.string());
        return index;
    }
    // Every walked path is the root, a separator, then the relative path.
    const std::string& rootText = root.native();
    const std::size_t cut = rootText.size() + (rootText.ends_with('/') ? 0 : 1);
    std::vector<Walked> walked;
    walked.reserve(256);
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error)) {
            continue;
        }
        Walked entry{{}, cut, it->path()};
        const std::string_view relative = entry.Relative();
        entry.lower.resize(relative.size());
        std::transform(relative.begin(), relative.end(), entry.lower.begin(), LowerChar);
        walked.push_back(std::move(entry));
    }
    std::sort(walked.begin(), walked.end(), [](const Walked& a, const Walked& b) {
        return a.lower != b.lower ? a.lower < b.lower : a.Relative() < b.Relative();
    });
    index.m_paths.reserve(walked.size());
    std::string kept;  // the spelling kept of a path that others repeat in another case
    for (std::size_t i = 0; i < walked.size(); ++i) {
        Walked& entry = walked[i];
        if (i > 0 && walked[i - 1].lower == entry.lower) {
            Log::Platform(LogLevel::Error, "Asset paths differ only in case: " + kept + " and " +
                                               std::string(entry.Relative()) + "; using the first");
            continue;
        }
        if (i + 1 < walked.size() && walked[i + 1].lower == entry.lower) {
            kept = entry.Relative();
        }
        // The extension as std::filesystem sees it: from the last dot of the name, unless the name begins there.
        const std::string_view lower(entry.lower);
        const std::size_t nameStart = lower.rfind('/') == std::string_view::npos ? 0 : lower.rfind('/') + 1;
        std::size_t dot = lower.rfind('.');
        if (dot == std::string_view::npos || dot <= nameStart) {
            dot = lower.size();
        }
        index.m_paths[NormalisePath(lower.substr(0, dot))].push_back(
            {std::string(lower.substr(dot)), std::move(entry.file)});
        ++index.m_files;
    }
    return index;
}

std::optional<std::filesystem::path> AssetIndex::Find(std::string_view path,
                                                      const std::vector<std::string>& extensions) const {
    const auto it = m_paths.find(NormalisePath(path));
    if (it == m_paths.end()) {
        return std::nullopt;
    }
    for (const std::string& extension : extensions) {
        for (const IndexedFile& file : it->second) {
            if (file.extension.size() == extension.size() &&
                std::equal(extension.begin(), extension.end(), file.extension.begin(),
                           [](char a, char b) { return LowerChar(a) == b; })) {
                return file.file;
            }
        }
    }
    return std::nullopt;
}

}  // namespace fen
