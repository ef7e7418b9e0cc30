/*
 * Reads the game's table files into memory, parses tab-separated table text into rows keyed by
 * column name, and gathers generated files as bytes. LoadTables fills a Tables with raw text;
 * Generate hands such a Tables to the map and character writers, which share one Output. That
 * Output holds the files by path and the first error, which Generate checks between stages.
 * Nothing here writes to disk: the caller gets the whole file list, or no list and a reason.
 */
#include "World.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "Glb.h"
#include "Output.h"

namespace fen::worldgen {

namespace {

// Keeps empty cells, so positions stay in step with the columns: "a\t\tb" gives "a", "", "b", and
// "a\t" gives "a" and "". An empty line gives one empty cell.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) {
            return cells;
        }
        start = tab + 1;
    }
}

// Binary mode keeps the bytes as they are on disk, so "\r\n" endings survive and ReadTable has to
// strip the "\r".
bool ReadText(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

// Row errors give the line number in the whole text, counted from 1 and including skipped lines.
// One bad row rejects the table; a table with no rows is valid and gives an empty list.
std::optional<std::vector<Row>> ReadTable(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> columns;
    std::vector<Row> rows;
    bool inTable = false;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line == "[Table]") {
            inTable = true;
            continue;
        }
        // Text ahead of the "[Table]" line is ignored, whatever it holds.
        if (!inTable || line.empty()) {
            continue;
        }
        if (line.rfind("//", 0) == 0) {
            // The first "//" line inside the table names the columns: "// Id\tName" gives "Id" and
            // "Name". Later "//" lines are plain comments.
            if (columns.empty()) {
                columns = SplitTabs(line.substr(line.find_first_not_of("/ ")));
            }
            continue;
        }
        if (columns.empty()) {
            error = "line " + std::to_string(number) + ": a row before the column names";
            return std::nullopt;
        }
        const std::vector<std::string> cells = SplitTabs(line);
        // A strict match also keeps columns[i] in range below. A stray tab at the end of a row
        // counts as one more cell and fails here.
        if (cells.size() != columns.size()) {
            error = "line " + std::to_string(number) + ": " + std::to_string(cells.size()) + " cells for " +
                    std::to_string(columns.size()) + " columns";
            return std::nullopt;
        }
        Row row;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            row[columns[i]] = cells[i];
        }
        rows.push_back(std::move(row));
    }
    if (!inTable) {
        error = "no [Table] section";
        return std::nullopt;
    }
    return rows;
}

// Stops at the first unreadable file, so on false the texts read before it are already in out. The
// contents are not parsed here.
bool LoadTables(const std::filesystem::path& gameData, Tables& out, std::string& error) {
    const std::pair<const char*, std::string*> files[] = {{"table_map.txt", &out.map},
                                                          {"table_hero.txt", &out.hero},
                                                          {"table_soldier.txt", &out.soldier},
                                                          {"table_soldierenemy.txt", &out.soldierEnemy},
                                                          {"table_stagespawn.txt", &out.stageSpawn}};
    for (const auto& [name, text] : files) {
        if (!ReadText(gameData / name, *text)) {
            error = (gameData / name).string() + " cannot be read";
            return false;
        }
    }
    return true;
}

void Output::Add(const std::string& path, std::vector<std::uint8_t> bytes) {
    auto [it, added] = files.try_emplace(path, std::move(bytes));  // leaves bytes when the path is taken
    // Adding identical bytes again is accepted, so writers may share a mesh or material without
    // checking whether it was already added.
    if (!added && it->second != bytes) {
        Fail(path + " is made twice with different contents");
    }
}

void Output::AddMesh(const std::string& resourcePath, const meshgen::ModelMesh& mesh) {
    // Every fault is passed to Fail, but only the first one recorded stays.
    for (const std::string& fault : meshgen::MeshFaults(mesh)) {
        Fail(resourcePath + ": " + fault);
    }
    // The mesh is named after the last path part: "Props/Barrel" gives "Barrel". Without a slash,
    // npos + 1 wraps to 0 and the whole path is the name.
    const std::size_t slash = resourcePath.rfind('/');
    meshgen::Bytes bytes = meshgen::WriteGlb(mesh, resourcePath.substr(slash + 1));
    if (bytes.empty()) {
        Fail(resourcePath + ": the mesh cannot be written");
    }
    Add(resourcePath + ".glb", std::move(bytes));
}

void Output::AddMaterial(const std::string& resourcePath, const std::string& shader, const std::string& blend,
                         glm::vec4 color) {
    Json material;
    material["shader"] = shader;
    material["blend"] = blend;
    material["color"] = Color(color);
    const std::string text = material.dump() + "\n";
    Add(resourcePath + ".mat", {text.begin(), text.end()});
}

// Each stage runs only if the ones before it succeeded, and any failure discards everything made
// so far.
std::optional<std::vector<OutFile>> Generate(const Tables& tables, std::string& error) {
    Output out;
    AddMaps(tables, out);
    if (!out.Failed()) {
        AddCharacters(tables, out);
    }
    if (!out.Failed()) {
        AddDevTests(out);
    }
    if (out.Failed()) {
        error = out.error;
        return std::nullopt;
    }
    std::vector<OutFile> files;
    // The map iterates in path order, so the list is sorted by path, whatever order the writers
    // added files in.
    for (auto& [path, bytes] : out.files) {
        // A file of exactly kMaxFileBytes still passes; one byte more fails the whole build.
        if (bytes.size() > kMaxFileBytes) {
            error = path + " is " + std::to_string(bytes.size()) + " bytes, more than 200 KB";
            return std::nullopt;
        }
        files.push_back({path, std::move(bytes)});
    }
    return files;
}

}  // namespace fen::worldgen
