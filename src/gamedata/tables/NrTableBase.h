#pragma once
// Base of every table loader: it knows its resource and turns the rows of a reader's current section into row
// objects for its manager.

#include <memory>
#include <string>
#include <utility>

#include "datafile/ts/TsDataReader.h"
#include "gamedata/tables/NrTableData.h"
#include "gamedata/tables/TableLoadError.h"

class NrTableBase : public TsLibs::TsDataReader::IRowBindee, public TsLibs::TsDataReader::IBindee {
  public:
    using Row = TsLibs::TsDataReader::Row;

    // `strFileName` is the table's resource name, such as "Table_Text".
    explicit NrTableBase(std::string strFileName);

    // Hands one row to ParseRowData; true.
    bool ReadFrom(const Row& tsRow) override;
    // ParseDataFromNDT over the reader.
    bool ReadFrom(TsLibs::TsDataReader& dr) override;
    virtual void Finish();
    // Reads every data row of the reader's current section into the manager; raises TableLoadError (with the
    // line) when a row breaks a rule that ends the load.
    virtual bool ParseDataFromNDT(TsLibs::TsDataReader& dr);
    // Logs that the loader reads no single rows.
    virtual void ParseRowData(const Row& row);

    // "gamedata/table_text.txt" for "Table_Text".
    const std::string& FilePath() const { return m_strFilePath; }
    // The file path without its extension: the resource to load.
    std::string ResourcePath() const;
    // The resource name the loader was made with.
    const std::string& TableName() const { return m_strTableName; }

    // The file path of a resource name: a name with an extension loses its folder and extension, then
    // "GameData/" + name + ".txt", lower-cased.
    static std::string MakeFilePath(const std::string& strFileName);

    // While staging, the parse fills a manager made apart from the process's one and never looks at the
    // process's one, so it may run off the main thread. On the main thread, CommitStaged then puts it in the
    // process's place, as the parse would have made it there; that is only right while the process has none.
    void SetStaging(bool staging) { m_staging = staging; }
    // False for a loader whose rows reach process-wide state by themselves: it is parsed on the main thread only.
    virtual bool CanStage() const { return true; }
    // On the main thread: whether the process already has the manager a staged parse filled (a parse in place
    // would have added to it).
    bool StagedManagerExists() const { return m_staged && m_exists(); }
    // On the main thread: the staged manager, if one was made, becomes the process's one.
    void CommitStaged();
    // Forgets the staged manager and what it holds.
    void DropStaged() { m_staged.reset(); }

  protected:
    // The manager the parse fills: the process's one, or the staged one while staging.
    template <class M>
    M& Manager() {
        if (!m_staging) {
            return M::Instance();
        }
        if (!m_staged) {
            m_staged = Staged(new M(), [](void* made) { delete static_cast<M*>(made); });
            m_exists = [] { return M::HasInstance(); };
            m_commit = [](void* made) {
                // Made and registered here as a parse on this thread makes it, then replaced by the staged one.
                M::Instance();
                auto*& instance = M::SingletonAllocator::ms_kInstance;
                delete instance;
                instance = static_cast<M*>(made);
            };
        }
        return *static_cast<M*>(m_staged.get());
    }

    // Walks the data rows: each becomes a new RowT through SetData and goes to `store` unless its key cell
    // failed. A TableLoadError from a row gets the row's line.
    template <class RowT, class Store>
    void ParseRows(TsLibs::TsDataReader& dr, Store&& store) {
        // The rows' texts go to one store for the table, which lives as long as any row holding it.
        const auto texts = std::make_shared<RowTextArena>();
        const RowTextArena::Scope scope(texts.get());
        const NrTableData::RowRun run(sizeof(RowT));
        for (const Row& row : dr) {
            try {
                // Not value-initialised: every field of a row has an initialiser of its own, and zeroing the whole
                // row first cost a library call a row.
                std::unique_ptr<RowT> data(new RowT);
                data->HoldTexts(texts);
                data->SetData(row);
                if (!data->HasKey()) {
                    RejectKeyless(dr);
                    continue;
                }
                store(std::move(data));
            } catch (const TableLoadError& error) {
                throw TableLoadError(error.Reason(), LineOf(dr));
            }
        }
    }

    // The file line (from 1) of the row the reader's enumeration stands on.
    static int LineOf(TsLibs::TsDataReader& dr);

  private:
    void RejectKeyless(TsLibs::TsDataReader& dr) const;

    using Staged = std::unique_ptr<void, void (*)(void*)>;

    std::string m_strTableName;
    std::string m_strFilePath;
    bool m_staging = false;
    Staged m_staged{nullptr, [](void*) {}};
    bool (*m_exists)() = nullptr;
    void (*m_commit)(void*) = nullptr;
};
