#pragma once
// The index of the assets folder: every regular file under it by its lower-case path without extension, found in
// a walk of the folder (its folders walked on a few threads) with relative paths cut from the walked paths. The
// folder listings tell files from folders; only a link (a link to a file counts as the file, a link to a folder is
// never walked into) costs a system call of its own.
// Two files whose paths differ only in case are logged; the first in sorted order is kept.

#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace fen {

struct AssetIndexWalk;

class AssetIndex {
  public:
    AssetIndex() = default;
    // Walks the folder; a missing folder is logged and gives an empty index.
    static AssetIndex Build(const std::filesystem::path& root);
    // The same walk, with the lines it would log held in `lines` (in order) instead.
    static AssetIndex Build(const std::filesystem::path& root, std::vector<std::string>& lines);

    // The file of a resource path (any case, "\\" or "/") with the first of the extensions it has (lower case,
    // with the dot); none when missing.
    std::optional<std::filesystem::path> Find(std::string_view path, const std::vector<std::string>& extensions) const;
    std::size_t FileCount() const { return m_files; }

    // "UI\\Main/UIInit" -> "ui/main/uiinit"; no leading, trailing or doubled slashes.
    static std::string NormalisePath(std::string_view path);

  private:
    friend struct AssetIndexWalk;
    friend class AssetIndexAhead;
    // The walked files in walk order.
    static AssetIndex Index(AssetIndexWalk& walk, std::vector<std::string>& lines);
    // The files (paths under rootText) in walk order; takes their texts over.
    static AssetIndex Index(const std::string& rootText, std::vector<std::string>& files,
                            std::vector<std::string>& lines);

    struct IndexedFile {
        std::string extension;  // lower case, with the dot
        std::string file;
    };

    std::unordered_map<std::string, std::vector<IndexedFile>> m_paths;
    std::size_t m_files = 0;
};

// The index walked by helper threads while its caller gets on with work that needs no asset; the caller (or the
// first thread to need it) walks what they have not begun. The walk's lines are held for the caller to log where a
// walk of its own would have logged them.
// Given a file to keep it in (in a folder the program writes), a walk is kept there for later starts: one that finds
// every folder the kept walk met as it was then (the same folder, not changed or touched since) takes the same files
// from it instead of walking, on a thread of its own. A walk that met a link, an error or a folder changed within the
// last seconds is not kept. The kept file is only ever a shortcut: whatever is wrong with it, the folder is walked.
class AssetIndexAhead {
  public:
    AssetIndexAhead() = default;
    // Lists the root here and starts the helpers (none when no thread can be had: the walk is then all Finish's);
    // with `kept`, a thread reads it, or walks with the helpers and keeps the walk there.
    static AssetIndexAhead Start(const std::filesystem::path& root, const std::filesystem::path& kept = {});

    bool Started() const { return m_state != nullptr; }
    const std::filesystem::path& Root() const { return m_root; }
    // Finishes the walk the first time; the same index from any thread, as long as this lives.
    const AssetIndex& Index() const {
        Finish();
        return m_state->index;
    }
    // The walk's lines, each an error.
    const std::vector<std::string>& Lines() const {
        Finish();
        return m_state->lines;
    }

  private:
    struct State {
        std::unique_ptr<AssetIndexWalk> walk;
        std::once_flag once;
        AssetIndex index;
        std::vector<std::string> lines;
        // With a kept file: the thread that makes the index (then writes the walk it kept), and its end.
        std::thread builder;
        std::promise<void> built;
        std::shared_future<void> ready;
        ~State();
    };
    void Finish() const;

    std::filesystem::path m_root;
    std::shared_ptr<State> m_state;
};

}  // namespace fen
