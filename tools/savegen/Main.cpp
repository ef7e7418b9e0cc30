// fen_savegen: writes the empty save a first start copies (the save's nine tables, no rows, WAL mode), made by the
// same code that makes the tables at start-up, or checks the committed one against the tables made now.
#include <sqlite3.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/savedb/LocalDatabase.h"

namespace {

// Equals 204800 bytes. It is tested both before writing and in Check, and a file of exactly this
// size still passes.
constexpr std::size_t kMaxFileBytes = 200 * 1024;

// Gives nullopt when the file cannot be opened. A file that opens but is empty gives an empty
// string instead, so callers have to treat the two cases separately.
std::optional<std::string> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    // An error here is dropped because a folder that is really missing makes the open below fail.
    // A stream that failed to open stays failed through the write, so the final cast reports it. A
    // bare file name has an empty parent path and also passes through here.
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A folder of our own, removed with everything in it.
class WorkFolder {
  public:
    WorkFolder() {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string, and it holds the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "fen-savegen-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a scratch folder");
        }
        m_path = pattern;
    }
    ~WorkFolder() {
        // The error_code overload keeps the removal from throwing out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the same folder a second time, while the other object may still be using
    // it.
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

// The empty save as the tables are made now: a new file, its tables, closed whole.
std::string BuildImage(const WorkFolder& scratch) {
    {
        fen::SqliteDatabase db(scratch.Path(), "made.db");
        LocalDatabase::CreateTables(db);
        // In WAL mode, recent pages can sit in a separate file until the last connection closes.
        // The close therefore has to succeed before made.db alone is read as the complete save.
        if (!db.Close()) {
            throw std::runtime_error("the new save could not be closed whole");
        }
    }
    // An unreadable file becomes an empty image, which main refuses to write.
    return ReadBytes(scratch.Path() / "made.db").value_or("");
}

// Everything about a save file's schema that the game relies on, one line each: the file's settings, every
// stored table's statement, each column's number, name, type, not-null, default and key, and its row count.
std::vector<std::string> Describe(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand out a handle even when the open fails, so it is closed here too. Closing
        // a null handle does nothing.
        sqlite3_close(db);
        return {"cannot open " + file.string()};
    }
    // Runs one statement and returns each row as its columns joined by " | ". A statement that
    // cannot be prepared adds its error to the report and returns no rows, so the failure shows up
    // in the comparison.
    const auto query = [&](const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            lines.push_back(sql + ": " + sqlite3_errmsg(db));
            return std::vector<std::string>{};
        }
        std::vector<std::string> rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                // The pointer is null for an SQL NULL and is valid only until the next step, so
                // the text is copied into the row at once.
                const auto* text = sqlite3_column_text(statement, i);
                row += (i == 0 ? "" : " | ") +
                       (text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string("NULL"));
            }
            rows.push_back(row);
        }
        sqlite3_finalize(statement);
        return rows;
    };
    // integrity_check answers "ok" for a sound file, so any damage it finds appears as differing
    // lines.
    for (const char* setting : {"journal_mode", "page_size", "encoding", "auto_vacuum", "user_version",
                                "application_id", "integrity_check"}) {
        for (const auto& value : query(std::string("PRAGMA ") + setting)) {
            lines.push_back(std::string(setting) + " = " + value);
        }
    }
    // Sorting by name makes the report independent of the order in which the tables were created.
    for (const auto& table : query("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name")) {
        // The stored statement is compared as text, so even different spacing inside a column list
        // counts as a difference.
        for (const auto& sql : query("SELECT type, sql FROM sqlite_schema WHERE name = '" + table + "'")) {
            lines.push_back(table + ": " + sql);
        }
        // notnull is quoted because it is also an SQLite keyword.
        for (const auto& column : query("SELECT cid, name, type, \"notnull\", dflt_value, pk FROM "
                                        "pragma_table_info('" +
                                        table + "') ORDER BY cid")) {
            lines.push_back(table + " column " + column);
        }
        for (const auto& count : query("SELECT count(*) FROM \"" + table + "\"")) {
            lines.push_back(table + " rows " + count);
        }
    }
    // Indexes, views and triggers are listed too, so an extra or absent one is noticed.
    for (const auto& other : query("SELECT type, name FROM sqlite_schema WHERE type <> 'table' ORDER BY name")) {
        lines.push_back("also " + other);
    }
    sqlite3_close(db);
    return lines;
}

// BuildImage must have run on the same scratch folder first. An unreadable file or a failed copy
// ends the check at once, while the other faults are counted so that one run shows them all.
int Check(const std::filesystem::path& out, const WorkFolder& scratch) {
    const auto committed = ReadBytes(out);
    if (!committed) {
        std::cerr << out.string() << ": cannot be read\n";
        return 1;
    }
    int failures = 0;
    if (committed->size() > kMaxFileBytes) {
        std::cerr << out.string() << ": larger than " << kMaxFileBytes << " bytes\n";
        ++failures;
    }
    if (*committed != LocalDatabase::EmptyImage()) {
        std::cerr << out.string() << ": differs from the image built into the game (build again)\n";
        ++failures;
    }
    // Checked on a copy, so the committed file is never touched.
    const std::filesystem::path copy = scratch.Path() / "committed.db";
    // SQLite may need side files next to a WAL database even for reading, and these land in the
    // scratch folder with the copy.
    if (!WriteBytes(copy, *committed)) {
        std::cerr << copy.string() << ": cannot be written\n";
        return 1;
    }
    // Descriptions are compared here, not bytes, so the SQLite version stamp in the file header,
    // which Describe does not list, makes no difference.
    const auto want = Describe(scratch.Path() / "made.db");
    const auto have = Describe(copy);
    // Lines are paired by position, so one absent line shifts those after it. With a, b, c wanted
    // and a, c found, this reports c for b and then nothing for c, which is two failures.
    for (std::size_t i = 0; i < std::max(want.size(), have.size()); ++i) {
        const std::string wanted = i < want.size() ? want[i] : "(nothing)";
        const std::string had = i < have.size() ? have[i] : "(nothing)";
        if (wanted != had) {
            std::cerr << out.string() << ": has \"" << had << "\" where the tables made now have \"" << wanted
                      << "\"\n";
            ++failures;
        }
    }
    if (failures > 0) {
        std::cerr << "run fen_savegen --out " << out.string() << " to make it again\n";
        return 1;
    }
    std::cout << out.string() << ": matches the save's tables\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes or checks the empty save a first start copies."};
    std::filesystem::path out;
    bool check = false;
    app.add_option("--out", out, "the empty save file")->required();
    app.add_flag("--check", check, "check the file against the tables made now instead of writing it");
    CLI11_PARSE(app, argc, argv);
    try {
        // Declared inside the try because the constructor can throw. Its destructor removes the
        // folder on each return below.
        WorkFolder scratch;
        const std::string image = BuildImage(scratch);
        if (check) {
            return Check(out, scratch);
        }
        // The size tests come before WriteBytes in the chain, so a bad image never truncates an
        // existing file.
        if (image.empty() || image.size() > kMaxFileBytes || !WriteBytes(out, image)) {
            std::cerr << out.string() << ": cannot be written\n";
            return 1;
        }
        std::cout << out.string() << ": " << image.size() << " bytes\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "fen_savegen: " << error.what() << "\n";
        return 1;
    }
}
