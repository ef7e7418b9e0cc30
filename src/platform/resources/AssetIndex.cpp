#include "platform/resources/AssetIndex.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <future>
#include <optional>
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
    std::string folder;
    std::vector<std::string> files;
    bool failed = false;
};

// What an entry of a folder is to the walk. The folder's listing tells the kind; only a link (followed: a link
// to a file counts as that file, a link to a folder is never walked into) or a file system that does not tell
// costs a stat. Error: the entry could not be looked at, which ends the walk.
enum class EntryKind : std::uint8_t { File, Folder, Other, Error };

EntryKind KindOf(int folder, const char* name, unsigned char type) {
    struct stat info {};
    if (type == DT_UNKNOWN) {
        if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return EntryKind::Error;
        }
        type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : S_ISLNK(info.st_mode) ? DT_LNK : 0;
    }
    if (type == DT_LNK) {
        // A broken link, or one to anything but a file, is no file.
        return ::fstatat(folder, name, &info, 0) == 0 && S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Other;
    }
    return type == DT_DIR ? EntryKind::Folder : type == DT_REG ? EntryKind::File : EntryKind::Other;
}

bool IsDots(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Calls `visit(name, kind, folder)` for each entry of the open folder, in listing order, until it returns false,
// then closes the folder; false when the folder could not be read to its end or an entry could not be looked at.
// The listing is read straight into a buffer of each level of the walk: no stream to set up per folder.
template <typename Visit>
bool ForEachEntry(int fd, Visit&& visit) {
    alignas(dirent64) char buffer[8192];
    bool whole = true;
    for (;;) {
        const ssize_t size = ::getdents64(fd, buffer, sizeof buffer);
        if (size <= 0) {
            whole = size == 0;
            break;
        }
        for (ssize_t at = 0; whole && at < size;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            if (IsDots(entry->d_name)) {
                continue;
            }
            const EntryKind kind = KindOf(fd, entry->d_name, entry->d_type);
            whole = kind != EntryKind::Error && visit(entry->d_name, kind, fd);
        }
        if (!whole) {
            break;
        }
    }
    ::close(fd);
    return whole;
}

int OpenFolder(int parent, const char* name) {
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Walks the open folder whose path is `path`, as one recursive walk would: each entry in listing order, a folder's
// files right after it. Stops at the first folder that cannot be opened or read.
bool WalkFolder(int fd, std::string& path, std::vector<std::string>& files) {
    return ForEachEntry(fd, [&path, &files](const char* name, EntryKind kind, int parent) {
        if (kind == EntryKind::Other) {
            return true;
        }
        const std::size_t length = path.size();
        path += '/';
        path += name;
        bool walked = true;
        if (kind == EntryKind::File) {
            files.push_back(path);
        } else {
            const int sub = OpenFolder(parent, name);
            walked = sub >= 0 && WalkFolder(sub, path, files);
        }
        path.resize(length);
        return walked;
    });
}

// The root's entries in walk order, up to the first that cannot be looked at.
std::vector<TopEntry> ListRoot(int root, const std::string& rootText) {
    std::vector<TopEntry> entries;
    const bool slash = rootText.ends_with('/');
    ForEachEntry(::dup(root), [&](const char* name, EntryKind kind, int) {
        if (kind != EntryKind::Other) {
            std::string path = rootText;
            if (!slash) {
                path += '/';
            }
            path += name;
            entries.push_back({std::move(path), kind == EntryKind::Folder});
        }
        return true;
    });
    return entries;
}

void Walk(int root, Subtree& subtree) {
    const std::size_t slash = subtree.folder.rfind('/');
    const int fd = OpenFolder(root, subtree.folder.c_str() + slash + 1);
    std::string path = subtree.folder;
    subtree.failed = fd < 0 || !WalkFolder(fd, path, subtree.files);
}

}  // namespace

std::string AssetIndex::NormalisePath(std::string_view path) {
    // Every path of every load comes here, and nearly all are already plain: those only change case.
    if (!path.empty() && path.front() != '/' && path.back() != '/' && path.find('\\') == std::string_view::npos &&
        path.find("//") == std::string_view::npos) {
        std::string out(path);
        for (char& c : out) {
            c = LowerChar(c);
        }
        return out;
    }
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

// One walk of the root: its entries listed by the starting thread, its folders walked by helper threads and by
// whoever finishes it, each folder by exactly one of them.
struct AssetIndexWalk {
    std::string rootText;
    bool found = false;
    int rootFd = -1;
    std::vector<TopEntry> entries;
    std::vector<Subtree> subtrees;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> walked{0};
    std::vector<std::future<void>> helpers;
    // Made by whoever walks the last folder, so that a walk finished by the helpers is indexed on theirs too.
    std::optional<AssetIndex> index;
    std::vector<std::string> lines;

    explicit AssetIndexWalk(const std::filesystem::path& root) : rootText(root.native()) {
        std::error_code error;
        found = std::filesystem::is_directory(root, error);
        if (!found) {
            return;
        }
        rootFd = ::open(rootText.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (rootFd >= 0) {
            entries = ListRoot(rootFd, rootText);
            for (const TopEntry& entry : entries) {
                if (entry.folder) {
                    subtrees.push_back({entry.path, {}, false});
                }
            }
        }
    }
    ~AssetIndexWalk() {
        // Helpers still walking read the root's folder; what they threw is dropped with the walk.
        for (std::future<void>& helper : helpers) {
            if (helper.valid()) {
                helper.wait();
            }
        }
        if (rootFd >= 0) {
            ::close(rootFd);
        }
    }
    AssetIndexWalk(const AssetIndexWalk&) = delete;
    AssetIndexWalk& operator=(const AssetIndexWalk&) = delete;

    void WalkSome() {
        for (std::size_t i = next++; i < subtrees.size(); i = next++) {
            Walk(rootFd, subtrees[i]);
            if (++walked == subtrees.size()) {
                index = AssetIndex::Index(*this, lines);
            }
        }
    }
    void StartHelpers(std::size_t count) {
        const std::size_t wanted = std::min(count, subtrees.size());
        for (std::size_t i = 0; i < wanted; ++i) {
            try {
                helpers.push_back(std::async(std::launch::async, [this] { WalkSome(); }));
            } catch (const std::system_error&) {
                break;  // no thread to spare: fewer walkers
            }
        }
    }
    void WaitHelpers() {
        for (std::future<void>& helper : helpers) {
            if (helper.valid()) {
                helper.get();
            }
        }
    }
    // Walks what no helper has begun, waits for the helpers, and takes the index of the files.
    AssetIndex Finish(std::vector<std::string>& into) {
        WalkSome();
        WaitHelpers();
        if (!index) {
            index = AssetIndex::Index(*this, lines);  // no folder to walk
        }
        into.insert(into.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
        return std::move(*index);
    }
};

AssetIndex AssetIndex::Build(const std::filesystem::path& root) {
    std::vector<std::string> lines;
    AssetIndex index = Build(root, lines);
    for (const std::string& line : lines) {
        Log::Platform(LogLevel::Error, line);
    }
    return index;
}

AssetIndex AssetIndex::Build(const std::filesystem::path& root, std::vector<std::string>& lines) {
    // The folders below the root are walked on a few threads at once, since the walk is mostly waiting on the
    // system; the files are then taken in the order one walk of the root would meet them.
    AssetIndexWalk walk(root);
    walk.StartHelpers(kWalkers - 1);
    return walk.Finish(lines);
}

AssetIndexAhead AssetIndexAhead::Start(const std::filesystem::path& root) {
    AssetIndexAhead ahead;
    ahead.m_state = std::make_shared<State>();
    ahead.m_state->walk = std::make_unique<AssetIndexWalk>(root);
    // All the walkers but the one that finishes it.
    ahead.m_state->walk->StartHelpers(kWalkers - 1);
    ahead.m_root = root;
    return ahead;
}

AssetIndexAhead::State::~State() = default;

void AssetIndexAhead::Finish() const {
    std::call_once(m_state->once, [this] {
        m_state->index = m_state->walk->Finish(m_state->lines);
        m_state->walk.reset();
    });
}

AssetIndex AssetIndex::Index(AssetIndexWalk& walk, std::vector<std::string>& lines) {
    AssetIndex index;
    if (!walk.found) {
        lines.push_back("Assets folder not found: " + walk.rootText);
        return index;
    }
    const std::string& rootText = walk.rootText;
    std::vector<TopEntry>& entries = walk.entries;
    std::vector<Subtree>& subtrees = walk.subtrees;
    // Every walked path is the root, a separator, then the relative path.
    const std::size_t cut = rootText.size() + (rootText.ends_with('/') ? 0 : 1);
    index.m_paths.reserve(256);
    // Takes the walked path over.
    auto add = [&index, &lines, cut](std::string& file) {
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
            files.push_back({std::move(extension), std::move(file)});
            ++index.m_files;
            return;
        }
        // Two spellings of one path: the first in sorted order is kept, whichever the walk met first.
        const std::string_view kept = std::string_view(same->file).substr(cut);
        const bool replaces = relative < kept;
        lines.push_back("Asset paths differ only in case: " + std::string(replaces ? relative : kept) + " and " +
                        std::string(replaces ? kept : relative) + "; using the first");
        if (replaces) {
            same->file = std::move(file);
        }
    };
    std::size_t next = 0;
    for (TopEntry& entry : entries) {
        if (!entry.folder) {
            add(entry.path);
            continue;
        }
        Subtree& subtree = subtrees[next++];
        for (std::string& file : subtree.files) {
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
