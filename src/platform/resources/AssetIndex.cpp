#include "platform/resources/AssetIndex.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"

namespace fen {
namespace {

// ASCII only, whatever the process locale: paths match the same way everywhere.
char LowerChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Threads walking the folders below the root, the calling one included.
constexpr std::size_t kWalkers = 4;

// An entry of the root: a regular file, or a folder (not a link to one) the walk goes into.
struct TopEntry {
    std::string path;
    bool folder = false;
};

// The regular files below one folder of the root, in walk order; failed when the walk stopped on an error.
struct Subtree {
    std::filesystem::path folder;
    std::vector<std::string> files;
    bool failed = false;
};

// The root's entries in walk order, up to the first that cannot be read.
std::vector<TopEntry> ListRoot(const std::filesystem::path& root) {
    std::vector<TopEntry> entries;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(root, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::filesystem::file_type type = it->symlink_status(error).type();
        if (error) {
            break;
        }
        if (type == std::filesystem::file_type::directory) {
            entries.push_back({it->path().native(), true});
        } else if (it->is_regular_file(error)) {
            entries.push_back({it->path().native(), false});
        }
    }
    return entries;
}

void Walk(Subtree& subtree) {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(subtree.folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error)) {
            subtree.files.push_back(it->path().native());
        }
    }
    subtree.failed = static_cast<bool>(error);
}

// Each subtree is walked by exactly one thread; all have finished when this returns.
void WalkAll(std::vector<Subtree>& subtrees) {
    std::atomic<std::size_t> next{0};
    auto walk = [&subtrees, &next] {
        for (std::size_t i = next++; i < subtrees.size(); i = next++) {
            Walk(subtrees[i]);
        }
    };
    std::vector<std::future<void>> helpers;
    const std::size_t wanted = std::min(kWalkers, subtrees.size());
    for (std::size_t i = 1; i < wanted; ++i) {
        try {
            helpers.push_back(std::async(std::launch::async, walk));
        } catch (const std::system_error&) {
            break;  // no thread to spare: fewer walkers
        }
    }
    walk();
    for (std::future<void>& helper : helpers) {
        helper.get();
    }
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
    // The folders below the root are walked on a few threads at once, since the walk is mostly waiting on the
    // system; the files are then taken in the order one walk of the root would meet them.
    const std::vector<TopEntry> entries = ListRoot(root);
    std::vector<Subtree> subtrees;
    for (const TopEntry& entry : entries) {
        if (entry.folder) {
            subtrees.push_back({entry.path, {}, false});
        }
    }
    WalkAll(subtrees);

    // Every walked path is the root, a separator, then the relative path.
    const std::string& rootText = root.native();
    const std::size_t cut = rootText.size() + (rootText.ends_with('/') ? 0 : 1);
    index.m_paths.reserve(256);
    auto add = [&index, cut](const std::string& file) {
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
            return;
        }
        // Two spellings of one path: the first in sorted order is kept, whichever the walk met first.
        const std::string_view kept = std::string_view(same->file).substr(cut);
        const bool replaces = relative < kept;
        Log::Platform(LogLevel::Error, "Asset paths differ only in case: " + std::string(replaces ? relative : kept) +
                                           " and " + std::string(replaces ? kept : relative) + "; using the first");
        if (replaces) {
            same->file = file;
        }
    };
    std::size_t next = 0;
    for (const TopEntry& entry : entries) {
        if (!entry.folder) {
            add(entry.path);
            continue;
        }
        const Subtree& subtree = subtrees[next++];
        for (const std::string& file : subtree.files) {
            add(file);
        }
        // A walk that fails ends there, as one walk of the root would.
        if (subtree.failed) {
            break;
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
