#pragma once
// A save database in a TempDir, loaded through the managers, with a second connection that reads what is on disk.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "gamedata/tables/SystemConstantTableManager.h"
#include "gamedata/tables/TableFixture.h"
#include "gamedata/tables/TableTreasureStoargeManager.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/services/LocalGameServices.h"
#include "support/TempDir.h"

namespace fen::test {

// A plain SQLite connection of the test's own, beside the layer's.
class RawDb {
  public:
    explicit RawDb(const std::filesystem::path& file) {
        if (sqlite3_open(file.string().c_str(), &m_db) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << file;
        }
    }
    ~RawDb() { sqlite3_close(m_db); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void Exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (error ? error : "?");
        }
        sqlite3_free(error);
    }
    // Every row of a query, each cell as text ("NULL" for null).
    std::vector<std::vector<std::string>> Rows(const std::string& sql) {
        std::vector<std::vector<std::string>> rows;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
            return rows;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const unsigned char* text = sqlite3_column_text(statement, i);
                row.push_back(text == nullptr ? "NULL" : reinterpret_cast<const char*>(text));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        return rows;
    }
    std::string One(const std::string& sql) {
        const auto rows = Rows(sql);
        return rows.empty() || rows[0].empty() ? "<none>" : rows[0][0];
    }

  private:
    sqlite3* m_db = nullptr;
};

class SaveTest : public TableTest {
  protected:
    void SetUp() override {
        TableTest::SetUp();
        auto services = std::make_unique<LocalGameServices>();
        m_services = services.get();
        GameServices::Install(std::move(services));
    }
    void TearDown() override {
        LocalDatabase::Close();
        TableTest::TearDown();
    }

    std::filesystem::path DbFile() const { return m_dir.Path() / std::string(LocalDatabase::kFileName); }

    // Opens the save file and loads every table.
    void OpenAndLoad() {
        LocalDatabase::Open(m_dir.Path());
        ASSERT_TRUE(LocalDBInfoManager::Instance().LoadLocalDBInfo()) << LocalDBInfoManager::Instance().LastError();
    }
    // Forgets every manager (as a new process would) and loads the same file again.
    void Restart() {
        LocalDatabase::Close();
        ProcessState::ResetAll();
        TableTest::SetUp();
        auto services = std::make_unique<LocalGameServices>();
        m_services = services.get();
        GameServices::Install(std::move(services));
        LoadTables();
        OpenAndLoad();
    }
    // The tables the saves consult; a test may set its own before LoadTables.
    virtual void LoadTables() {
        ASSERT_TRUE(Load<TableTreasureStoarge>("Table_TreasureStorage",
                                               TableFile({Line({"1", "5", "0", "600"}), Line({"2", "8", "500", "600"}),
                                                          Line({"3", "12", "1000", "540"})})));
        ASSERT_TRUE(Load<TableSystemConstant>(
            "Table_SystemConstant",
            TableFile({Line({"A", "a"}), Line({"B", "b"}), Line({"C", "c"}), Line({"D", "d"}), Line({"E", "2"})})));
    }

    fen::SqliteDatabase& Db() { return *LocalDatabase::Current(); }

    TempDir m_dir;
    LocalGameServices* m_services = nullptr;
};

}  // namespace fen::test
