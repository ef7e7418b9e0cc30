/*
 * Maps lower-case relative paths without extension to .txt files and returns a function that reads
 * one of them on demand. The folder is walked once, when the source is made, so files added later
 * are not found, while contents are read anew at each call. Copies of the returned function share
 * one index.
 */
#include "gamedata/tables/TableTextSource.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

// Folds ASCII letters only; other bytes, such as those of UTF-8 sequences, pass unchanged.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

}  // namespace

DataTableManager::TextSource MakeDirectoryTextSource(const std::filesystem::path& assetsRoot) {
    auto index = std::make_shared<std::unordered_map<std::string, std::filesystem::path>>();
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(assetsRoot, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file() || it->path().extension() != ".txt") {
            continue;
        }
        std::filesystem::path relative = it->path().lexically_relative(assetsRoot);
        relative.replace_extension();
        // Of two paths that differ only in letter case, emplace keeps the one walked first.
        index->emplace(Lower(relative.generic_string()), it->path());
    }
    return [index](const std::string& resourcePath) -> DataTableManager::SourceText {
        auto it = index->find(Lower(resourcePath));
        if (it == index->end()) {
            return std::nullopt;
        }
        // One read into a buffer of the file's size.
        std::FILE* file = std::fopen(it->second.c_str(), "rb");
        if (file == nullptr) {
            return std::nullopt;
        }
        std::string text;
        // The size of the open file, without looking the path up again.
        struct stat status {};
        const bool sized = ::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode);
        text.resize(sized ? static_cast<std::size_t>(status.st_size) : 0);
        std::size_t got = text.empty() ? 0 : std::fread(text.data(), 1, text.size(), file);
        // Cuts off the unread tail, so a file that shrank leaves no zero bytes at the end.
        text.resize(got);
        // A file that grew since its size was taken is read to its end.
        char more[4096];
        while ((got = std::fread(more, 1, sizeof more, file)) > 0) {
            text.append(more, got);
        }
        // Asked before fclose ends the stream; it tells a read error from a plain end of file.
        const bool failed = std::ferror(file) != 0;
        std::fclose(file);
        if (failed) {
            return std::nullopt;
        }
        return text;
    };
}
