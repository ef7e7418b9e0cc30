#include "gamedata/tables/TableTextSource.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <unordered_map>

namespace {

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
        index->emplace(Lower(relative.generic_string()), it->path());
    }
    return [index](const std::string& resourcePath) -> std::optional<std::string> {
        auto it = index->find(Lower(resourcePath));
        if (it == index->end()) {
            return std::nullopt;
        }
        std::ifstream file(it->second, std::ios::binary);
        if (!file) {
            return std::nullopt;
        }
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    };
}
