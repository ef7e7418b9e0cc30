#include "platform/resources/AssetIndex.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <future>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"
#include "platform/resources/BoundedRead.h"
#include "platform/resources/KeptAssetIndex.h"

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

using kept_index::FolderStamp;
using kept_index::SameStamp;
using kept_index::StampOf;

// What a walk to be kept notes beside the files: each folder's stamp, and whether it met a link (whose target can
// change without its folder changing, so such a walk is not kept).
struct WalkNotes {
    std::size_t cut = 0;  // the length of the root and its separator in a walked path
    std::vector<FolderStamp> stamps;
    bool linked = false;
};

// The regular files below one folder of the root, in walk order; failed when the walk stopped on an error.
struct Subtree {
    std::string folder;
    std::vector<std::string> files;
    bool failed = false;
    std::optional<WalkNotes> notes;
};

// What an entry of a folder is to the walk. The folder's listing tells the kind; only a link (followed: a link
// to a file counts as that file, a link to a folder is never walked into) or a file system that does not tell
// costs a stat. Error: the entry could not be looked at, which ends the walk.
enum class EntryKind : std::uint8_t { File, Folder, Other, Error };

EntryKind KindOf(int folder, const char* name, unsigned char type, bool& linked) {
    struct stat info {};
    if (type == DT_UNKNOWN) {
        if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            return EntryKind::Error;
        }
        type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : S_ISLNK(info.st_mode) ? DT_LNK : 0;
    }
    if (type == DT_LNK) {
        linked = true;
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
bool ForEachEntry(int fd, Visit&& visit, bool& linked) {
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
            const EntryKind kind = KindOf(fd, entry->d_name, entry->d_type, linked);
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
// files right after it. Stops at the first folder that cannot be opened or read. With notes, each folder's stamp is
// taken before its listing is read.
bool WalkFolder(int fd, std::string& path, std::vector<std::string>& files, WalkNotes* notes) {
    bool unusedLinked = false;
    if (notes != nullptr) {
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            ::close(fd);
            return false;
        }
        notes->stamps.push_back(StampOf(info, path.substr(notes->cut)));
    }
    return ForEachEntry(
        fd,
        [&path, &files, notes](const char* name, EntryKind kind, int parent) {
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
                walked = sub >= 0 && WalkFolder(sub, path, files, notes);
            }
            path.resize(length);
            return walked;
        },
        notes != nullptr ? notes->linked : unusedLinked);
}

// The root's entries in walk order, up to the first that cannot be looked at.
std::vector<TopEntry> ListRoot(int root, const std::string& rootText, bool& linked) {
    std::vector<TopEntry> entries;
    const bool slash = rootText.ends_with('/');
    ForEachEntry(
        ::dup(root),
        [&](const char* name, EntryKind kind, int) {
            if (kind != EntryKind::Other) {
                std::string path = rootText;
                if (!slash) {
                    path += '/';
                }
                path += name;
                entries.push_back({std::move(path), kind == EntryKind::Folder});
            }
            return true;
        },
        linked);
    return entries;
}

void Walk(int root, Subtree& subtree) {
    const std::size_t slash = subtree.folder.rfind('/');
    const int fd = OpenFolder(root, subtree.folder.c_str() + slash + 1);
    std::string path = subtree.folder;
    subtree.failed = fd < 0 || !WalkFolder(fd, path, subtree.files, subtree.notes ? &*subtree.notes : nullptr);
}

// A folder changed this close to the walk (in nanoseconds) might change again within the same tick of its clock
// unseen.
constexpr std::int64_t kSettled = 2'000'000'000;
constexpr std::size_t kMaxKeptBytes = std::size_t{16} << 20;

// A path below the root as a walk writes it: names joined by single slashes, none empty, "." or "..".
bool IsWalkedPath(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view name = path.substr(start, end - start);
        if (name.empty() || name == "." || name == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// The files of the walk kept in `kept` (full paths, in walk order), when it walked this root and every folder it
// walked is as it was; otherwise none.
std::optional<std::vector<std::string>> ReadKept(const std::string& rootText, const std::filesystem::path& kept) {
    std::string error;
    const std::optional<std::string> bytes = ReadFileBounded(kept, kMaxKeptBytes, error);
    if (!bytes) {
        return std::nullopt;
    }
    kept_index::KeptReader reader = kept_index::KeptReader::Unseal(*bytes);
    if (!reader.ok || reader.Text() != rootText) {
        return std::nullopt;
    }
    const int root = ::open(rootText.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) {
        return std::nullopt;
    }
    bool same = reader.ok;
    const std::uint64_t folders = reader.Number();
    for (std::uint64_t i = 0; same && reader.ok && i < folders; ++i) {
        FolderStamp stamp;
        const std::string_view path = reader.Stamp(stamp);
        struct stat info {};
        const bool isRoot = i == 0 && path.empty();
        same = reader.ok && (isRoot || IsWalkedPath(path)) &&
               (isRoot ? ::fstat(root, &info) == 0
                       : ::fstatat(root, std::string(path).c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) &&
               SameStamp(stamp, info);
        // The root's own stamp comes first: without it nothing tells that the root is unchanged.
        same = same && (i > 0 || isRoot);
    }
    ::close(root);
    if (!same || !reader.ok || folders == 0) {
        return std::nullopt;
    }
    const std::uint64_t count = reader.Number();
    if (!reader.ok || count > reader.rest.size()) {
        return std::nullopt;
    }
    std::vector<std::string> files;
    files.reserve(count);
    const std::string prefix = rootText.ends_with('/') ? rootText : rootText + '/';
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::string_view path = reader.Text();
        if (!reader.ok || !IsWalkedPath(path)) {
            return std::nullopt;
        }
        files.push_back(prefix + std::string(path));
    }
    if (!reader.rest.empty()) {
        return std::nullopt;
    }
    return files;
}

// Replaces the kept walk whole, or leaves it as it was; a kept walk is only ever a shortcut, so a failure is not
// told.
void WriteKept(const std::filesystem::path& kept, const std::string& bytes) {
    std::string temporary = kept.native() + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ::ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    const bool closed = ::close(fd) == 0;
    if (written != bytes.size() || !closed || ::rename(temporary.c_str(), kept.c_str()) != 0) {
        ::unlink(temporary.c_str());
    }
}

std::int64_t Nanoseconds(std::int64_t seconds, std::int64_t nanoseconds) {
    return seconds * 1'000'000'000 + nanoseconds;
}

std::int64_t WallNanoseconds() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now.tv_sec, now.tv_nsec);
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
    // For a walk to be kept: the wall clock when it began, the root's stamp and links, and the walk as
    // the kept file holds it (empty when it cannot be kept), made beside the index.
    bool keep = false;
    std::int64_t began = 0;
    std::optional<FolderStamp> rootStamp;
    bool rootLinked = false;
    std::string kept;

    AssetIndexWalk(const std::filesystem::path& root, bool keepIt) : rootText(root.native()), keep(keepIt) {
        std::error_code error;
        began = keep ? WallNanoseconds() : 0;
        found = std::filesystem::is_directory(root, error);
        if (!found) {
            return;
        }
        rootFd = ::open(rootText.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (rootFd >= 0) {
            struct stat info {};
            if (keep && ::fstat(rootFd, &info) == 0) {
                rootStamp = StampOf(info, {});
            }
            entries = ListRoot(rootFd, rootText, rootLinked);
            const std::size_t cut = rootText.size() + (rootText.ends_with('/') ? 0 : 1);
            for (const TopEntry& entry : entries) {
                if (entry.folder) {
                    subtrees.push_back({entry.path, {}, false, {}});
                    if (keep) {
                        subtrees.back().notes.emplace().cut = cut;
                    }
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
                MakeIndex();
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
    void MakeIndex() {
        if (keep) {
            kept = Keep();
        }
        index = AssetIndex::Index(*this, lines);
    }

    // The walk as the kept file holds it; empty when it cannot be kept: a folder missing or unread, a link met, or
    // a folder changed too lately to be sure a later change shows.
    std::string Keep() const {
        if (!found || !rootStamp || rootLinked) {
            return {};
        }
        std::vector<const FolderStamp*> stamps{&*rootStamp};
        for (const Subtree& subtree : subtrees) {
            if (subtree.failed || !subtree.notes || subtree.notes->linked) {
                return {};
            }
            for (const FolderStamp& stamp : subtree.notes->stamps) {
                stamps.push_back(&stamp);
            }
        }
        std::string body;
        kept_index::PutText(body, rootText);
        kept_index::PutNumber(body, stamps.size());
        for (const FolderStamp* stamp : stamps) {
            if (Nanoseconds(stamp->modified[0], stamp->modified[1]) + kSettled >= began ||
                Nanoseconds(stamp->changed[0], stamp->changed[1]) + kSettled >= began) {
                return {};
            }
            kept_index::PutStamp(body, *stamp);
        }
        const std::size_t cut = rootText.size() + (rootText.ends_with('/') ? 0 : 1);
        std::vector<std::string_view> files;
        std::size_t folder = 0;
        for (const TopEntry& entry : entries) {
            if (!entry.folder) {
                files.push_back(std::string_view(entry.path).substr(cut));
                continue;
            }
            for (const std::string& file : subtrees[folder++].files) {
                files.push_back(std::string_view(file).substr(cut));
            }
        }
        kept_index::PutNumber(body, files.size());
        for (const std::string_view file : files) {
            kept_index::PutText(body, file);
        }
        return kept_index::Sealed(body);
    }

    // Walks what no helper has begun, waits for the helpers, and takes the index of the files.
    AssetIndex Finish(std::vector<std::string>& into) {
        WalkSome();
        WaitHelpers();
        if (!index) {
            MakeIndex();  // no folder to walk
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
    AssetIndexWalk walk(root, false);
    walk.StartHelpers(kWalkers - 1);
    return walk.Finish(lines);
}

AssetIndexAhead AssetIndexAhead::Start(const std::filesystem::path& root, const std::filesystem::path& kept) {
    AssetIndexAhead ahead;
    ahead.m_state = std::make_shared<State>();
    ahead.m_root = root;
    if (!kept.empty()) {
        State* state = ahead.m_state.get();
        state->ready = state->built.get_future().share();
        try {
            state->builder = std::thread([state, root, kept] {
                std::string keep;
                try {
                    const std::string rootText = root.native();
                    if (std::optional<std::vector<std::string>> files = ReadKept(rootText, kept)) {
                        state->index = AssetIndex::Index(rootText, *files, state->lines);
                    } else {
                        AssetIndexWalk walk(root, true);
                        walk.StartHelpers(kWalkers - 1);
                        state->index = walk.Finish(state->lines);
                        keep = std::move(walk.kept);
                    }
                    state->built.set_value();
                } catch (...) {
                    state->built.set_exception(std::current_exception());
                    return;
                }
                if (!keep.empty()) {
                    WriteKept(kept, keep);
                }
            });
            return ahead;
        } catch (const std::system_error&) {
            // No thread to spare: walked as without a kept file.
        }
    }
    ahead.m_state->walk = std::make_unique<AssetIndexWalk>(root, false);
    // All the walkers but the one that finishes it.
    ahead.m_state->walk->StartHelpers(kWalkers - 1);
    return ahead;
}

AssetIndexAhead::State::~State() {
    if (builder.joinable()) {
        builder.join();
    }
}

void AssetIndexAhead::Finish() const {
    std::call_once(m_state->once, [this] {
        if (m_state->builder.joinable()) {
            m_state->ready.get();
            return;
        }
        m_state->index = m_state->walk->Finish(m_state->lines);
        m_state->walk.reset();
    });
}

AssetIndex AssetIndex::Index(AssetIndexWalk& walk, std::vector<std::string>& lines) {
    if (!walk.found) {
        lines.push_back("Assets folder not found: " + walk.rootText);
        return AssetIndex();
    }
    std::vector<std::string> files;
    std::size_t next = 0;
    for (TopEntry& entry : walk.entries) {
        if (!entry.folder) {
            files.push_back(std::move(entry.path));
            continue;
        }
        Subtree& subtree = walk.subtrees[next++];
        std::move(subtree.files.begin(), subtree.files.end(), std::back_inserter(files));
        // A walk that fails ends there, as one walk of the root would.
        if (subtree.failed) {
            break;
        }
    }
    return Index(walk.rootText, files, lines);
}

AssetIndex AssetIndex::Index(const std::string& rootText, std::vector<std::string>& walked,
                             std::vector<std::string>& lines) {
    AssetIndex index;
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
    for (std::string& file : walked) {
        add(file);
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
