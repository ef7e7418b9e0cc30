#pragma once
// The index of the assets folder: every regular file under it by its lower-case path without extension, found in
// a walk of the folder (its folders walked on a few threads) with relative paths cut from the walked paths. The
// folder listings tell files from folders; only a link (a link to a file counts as the file, a link to a folder is
// never walked into) costs a system call of its own.
// Two files whose paths differ only in case are logged; the first in sorted order is kept.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fen {

class AssetIndex {
  public:
    AssetIndex() = default;
    // Walks the folder; a missing folder is logged and gives an empty index.
    static AssetIndex Build(const std::filesystem::path& root);

    // The file of a resource path (any case, "\\" or "/") with the first of the extensions it has (lower case,
    // with the dot); none when missing.
    std::optional<std::filesystem::path> Find(std::string_view path, const std::vector<std::string>& extensions) const;
    std::size_t FileCount() const { return m_files; }

    // "UI\\Main/UIInit" -> "ui/main/uiinit"; no leading, trailing or doubled slashes.
    static std::string NormalisePath(std::string_view path);

  private:
    struct IndexedFile {
        std::string extension;  // lower case, with the dot
        std::string file;
    };

    std::unordered_map<std::string, std::vector<IndexedFile>> m_paths;
    std::size_t m_files = 0;
};

}  // namespace fen
