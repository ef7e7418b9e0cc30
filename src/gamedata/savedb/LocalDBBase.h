#pragma once
// What every save manager shares: the database it is bound to at load, the standard table statements, and the
// checked writes that report a failure instead of raising it.

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "gamedata/savedb/SaveAction.h"
#include "gamedata/savedb/SaveHealth.h"
#include "platform/core/Log.h"
#include "platform/storage/SqliteTransaction.h"

class LocalDBBase {
  public:
    // False (logged) when the save is known damaged or the open action already failed.
    static bool MayWrite(std::string_view logPrefix) {
        if (!SaveHealth::Instance().WritesAllowed()) {
            fen::Log::Error(std::string(logPrefix) + "the save is damaged; nothing is written into it");
            return false;
        }
        if (SaveAction::RefusesWrites()) {
            fen::Log::Error(std::string(logPrefix) + "the action this write belongs to failed");
            return false;
        }
        return true;
    }

  protected:
    LocalDBBase() = default;
    ~LocalDBBase() = default;

    // Binds the process's save database; throws std::runtime_error when none is open.
    void BindDatabase();
    // Bound, and the database bound to is still open: after a close a manager writes nowhere rather than into freed
    // memory.
    bool IsBound() const { return m_dbManager != nullptr && m_boundGeneration == LocalDatabase::Generation(); }
    // The bound database; throws std::runtime_error once it was closed.
    fen::SqliteDatabase& Db() const {
        if (!IsBound()) {
            throw std::runtime_error("the save database is not loaded");
        }
        return *m_dbManager;
    }

    template <class Row>
    static const std::string& TableName() {
        return Row::Describe().Name();
    }
    // Creates or completes the row type's table in a transaction of its own.
    template <class Row>
    void CreateTableOf() {
        fen::SqliteTransaction transaction(Db());
        Db().CreateTable<Row>();
        transaction.Commit();
    }
    // Every stored row ("SELECT * FROM " and the table name).
    template <class Row>
    std::vector<Row> SelectAll() {
        return Db().Query<Row>("SELECT * FROM " + TableName<Row>());
    }
    // Whether the table holds a row, logged as "Table Exist : True, Column Count : 1".
    template <class Row>
    bool LogRowExists() {
        const std::size_t count = SelectAll<Row>().size();
        fen::Log::Information(std::string("Table Exist : ") + (count == 0 ? "False" : "True") +
                              ", Column Count : " + std::to_string(count));
        return count != 0;
    }
    // Inserts the row in a transaction of its own; throws on failure.
    template <class Row>
    void InsertCommitted(const Row& row) {
        fen::SqliteTransaction transaction(Db());
        Db().Insert(row);
        transaction.Commit();
    }
    // The stored row of a single-row table. When it is missing, `missingLog` is logged and `insertFirst` stores
    // it afresh; throws when that fails too.
    template <class Row, class InsertFirst>
    std::unique_ptr<Row> LoadSingleRow(std::string_view missingLog, InsertFirst&& insertFirst) {
        const std::string query = "SELECT * FROM " + TableName<Row>();
        auto row = Db().First<Row>(query);
        if (!row) {
            fen::Log::Error(missingLog);
            // A save without this row would leave the game without its gems, stages or honor: start it afresh.
            insertFirst();
            row = Db().First<Row>(query);
            if (!row) {
                throw std::runtime_error("the row of " + TableName<Row>() + " cannot be stored");
            }
        }
        return std::make_unique<Row>(std::move(*row));
    }

    // Deletes every stored row; throws on failure.
    template <class Row>
    void DeleteAllRows() {
        // Made once: a reincarnation deletes two tables.
        static const std::string sql = "delete from \"" + TableName<Row>() + "\"";
        Db().Execute(sql);
    }
    // Drops the table; false (logged) on failure.
    template <class Row>
    bool DropTableOf() {
        return TryWrite("ERROR, DropTable(), " + TableName<Row>() + " : ",
                        [&] { Db().Execute("DROP TABLE IF EXISTS \"" + TableName<Row>() + "\""); });
    }

    // Updates the stored row with the row's key; throws when the database has no such row.
    template <class Row>
    void UpdateStored(const Row& row) {
        if (Db().Update(row) != 1) {
            throw std::runtime_error("no stored row in " + TableName<Row>() + " has the key");
        }
    }

    // Runs a write inside a transaction level of its own (a level of the caller's transaction when one is
    // open, so that a failure fails the caller's whole transaction too). On failure the level rolls back, the
    // prefix and the failure's message are logged and reported to SaveHealth, and the result is false. The
    // managers change memory once this returns true; a SaveAction puts it back when its commit fails. Nothing is
    // written into a save known damaged, nor by what is left of a failed action.
    template <class Write>
    bool TryWrite(std::string_view logPrefix, Write&& write) {
        if (!IsBound()) {
            fen::Log::Error(std::string(logPrefix) + "the save database is not loaded");
            return false;
        }
        if (!MayWrite(logPrefix)) {
            return false;
        }
        try {
            fen::SqliteTransaction transaction(Db());
            write();
            transaction.Commit();
            if (!Db().IsInTransaction()) {
                SaveHealth::Instance().OnWriteSucceeded();
            }
            return true;
        } catch (const std::exception& error) {
            fen::Log::Error(std::string(logPrefix) + error.what());
            SaveHealth::Instance().OnWriteFailed(logPrefix, error);
            return false;
        }
    }
    fen::SqliteDatabase* m_dbManager = nullptr;
    std::uint64_t m_boundGeneration = 0;
};

// a + b, stopping at the type's limits: a hand-edited or restored save may hold any number.
template <class T>
T AddSaturated(T a, T b) {
    T sum{};
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    }
    return sum;
}
