/*
 * On a button press, opens the test's database file, creates the table and inserts one row in a
 * single transaction, then reads the table back and logs the row count and each HP.
 */
#include "extras/devtests/TestDB.h"

#include <exception>

#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/storage/SqliteDatabase.h"

const fen::TableDescriptor<DBKingInfo>& DBKingInfo::Describe() {
    // Allocated on first use and never freed, so the returned reference stays valid even during
    // shutdown.
    static const auto* table = new fen::TableDescriptor<DBKingInfo>(
        "DBKingInfo", {fen::Column("Level", &DBKingInfo::Level), fen::Column("HP", &DBKingInfo::HP)},
        fen::NoPrimaryKey);
    return *table;
}

void TestDB::Awake() {
    AddButton({0, 0, 100, 100}, "Test", [this] { RunDatabaseTest(); });
}

void TestDB::RunDatabaseTest() {
    try {
        fen::SqliteDatabase db(fen::App::Get().DataPath(), kFileName);
        db.BeginTransaction();
        // The inner catch undoes the table and row together, then rethrows so that the outer one
        // can log the error. The query runs after the commit and needs no rollback.
        try {
            db.CreateTable<DBKingInfo>();
            db.Execute("INSERT INTO DBKingInfo (Level, HP) values (?, ?)", 10, 20);
            db.Commit();
        } catch (...) {
            db.Rollback();
            throw;
        }
        const std::vector<DBKingInfo> rows = db.Query<DBKingInfo>("SELECT * FROM DBKingInfo");
        fen::Log::Information("Count : " + std::to_string(rows.size()));
        for (const DBKingInfo& row : rows) {
            fen::Log::Information(std::to_string(row.HP));
        }
        db.Close();
    } catch (const std::exception& error) {
        fen::Log::Error(std::string("ERROR, TestDB : ") + error.what());
    }
}
