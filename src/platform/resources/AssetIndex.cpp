#include "platform/resources/AssetIndex.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace fen {
namespace {

// ASCII only, whatever the process locale: paths match the same way everywhere.
char LowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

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
    index.m_paths.reserve(256);
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error)) {
            continue;
        }
        const std::string& file = it->path().native();
        const std::string_view relative = std::string_view(file).substr(cut);
        // The extension as std::filesystem sees it: from the last dot of the name, unless the name begins there.
        const std::size_t slash = relative.rfind('/');
        const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
        std::size_t dot = relative.rfind('.');
        if (dot == std::string_view::npos || dot <= nameStart) {
            dot = relative.size();
        }
        std::string extension(relative.substr(dot));
        std::transform(extension.begin(), extension.end(), extension.begin(), LowerChar);
        std::vector<IndexedFile>& files = index.m_paths[NormalisePath(relative.substr(0, dot))];
        const auto same = std::find_if(files.begin(), files.end(),
                                       [&extension](const IndexedFile& f) { return f.extension == extension; });
        if (same == files.end()) {
            files.push_back({std::move(extension), file});
            ++index.m_files;
            continue;
        }
        // Two spellings of one path: the first in sorted order is kept, whichever the walk met first.
        const std::string_view kept = std::string_view(same->file).substr(cut);
        const bool replaces = relative < kept;
        Log::Platform(LogLevel::Error, "Asset paths differ only in case: " + std::string(replaces ? relative : kept) +
                                           " and " + std::string(replaces ? kept : relative) + "; using the first");
        if (replaces) {
            same->file = file;
        }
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
                return std::filesystem::path(file.file);
            }
        }
    }
    return std::nullopt;
}

}  // namespace fen
