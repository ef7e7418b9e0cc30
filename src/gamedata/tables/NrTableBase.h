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

    // What a parse reads of the defines (a military's formation spots), read on the main thread so that a parse
    // off it never looks at the defines.
    struct Defines {
        int soldierSpots = 0;
    };
    // True for a loader whose rows read the defines: it is parsed ahead only with them given.
    virtual bool ReadsDefines() const { return false; }
    // False for a loader whose rows reach process-wide state by themselves: it is parsed on the main thread only.
    virtual bool CanStage() const { return true; }

    // A manager a staged parse made apart from the process's one, handed back for the main thread to install.
    class MadeManager {
      public:
        MadeManager() = default;
        template <class M>
        explicit MadeManager(std::unique_ptr<M> made)
            : m_made(made.release(), [](void* held) { delete static_cast<M*>(held); }),
              m_exists([] { return M::HasInstance(); }),
              m_install([](void* held) { return M::Adopt(std::unique_ptr<M>(static_cast<M*>(held))); }) {}

        explicit operator bool() const { return m_made != nullptr; }
        // On the main thread: whether the process has a manager of this type already (a parse in place would
        // have added to it).
        bool ProcessHasOne() const { return m_made && m_exists(); }
        // On the main thread, while the process has none: the manager becomes the process's one, as a parse in
        // place would have made it. False when nothing was made or the process has one.
        bool Install() { return m_made && m_install(m_made.release()); }

      private:
        std::unique_ptr<void, void (*)(void*)> m_made{nullptr, [](void*) {}};
        bool (*m_exists)() = nullptr;
        bool (*m_install)(void*) = nullptr;
    };

    // Staging: the parses until EndStaging fill a manager made apart from the process's one and read `defines`
    // in place of the process's defines, so they may run off the main thread.
    void BeginStaging(Defines defines);
    // Ends staging and hands back the manager the parse made (none when it made none).
    MadeManager EndStaging();

  protected:
    // The manager the parse fills: the process's one, or while staging the one made apart.
    template <class M>
    M& Manager() {
        if (!m_staging) {
            return M::Instance();
        }
        if (!m_made) {
            auto made = std::unique_ptr<M>(new M());
            M* filled = made.get();
            m_made = MadeManager(std::move(made));
            m_filled = filled;
        }
        return *static_cast<M*>(m_filled);
    }
    // The defines given while staging; null otherwise (the process's defines are read).
    const Defines* GivenDefines() const { return m_staging ? &m_defines : nullptr; }

    // Walks the data rows: each becomes a new RowT through SetData and goes to `store` unless its key cell
    // failed. A TableLoadError from a row gets the row's line.
    template <class RowT, class Store>
    void ParseRows(TsLibs::TsDataReader& dr, Store&& store) {
        ParseRows<RowT>(
            dr, [](RowT& data, const Row& row) { data.SetData(row); }, std::forward<Store>(store));
    }
    // The same, each row filled by `fill(row object, data row)`.
    template <class RowT, class Fill, class Store>
    void ParseRows(TsLibs::TsDataReader& dr, Fill&& fill, Store&& store) {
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
                fill(*data, row);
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

    std::string m_strTableName;
    std::string m_strFilePath;
    bool m_staging = false;
    Defines m_defines;
    MadeManager m_made;
    void* m_filled = nullptr;
};
