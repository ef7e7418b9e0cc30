/*
 * Loads the game's tables in one fixed order, either directly through LoadTable or in two steps:
 * ParseAhead parses on a thread of its own, and LoadTableParsedAhead joins it and installs the
 * results. The second step reads each text again and falls back to a fresh parse wherever the
 * early one no longer applies. The run between the two steps sits in one process-wide slot, which
 * DropParseAhead empties. On both ways an exception is kept in m_strLastError and ends the load,
 * while a plain false from a parse is logged and the next table follows.
 */
#include "gamedata/tables/DataTableManager.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

#include "gamedata/Define/DefineManager.h"
#include "gamedata/tables/SystemConstantTableManager.h"
#include "gamedata/tables/TableBuffKingManager.h"
#include "gamedata/tables/TableBuffManager.h"
#include "gamedata/tables/TableEnemyMilitaryManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableMapManager.h"
#include "gamedata/tables/TableReads.h"
#include "gamedata/tables/TableRelicManager.h"
#include "gamedata/tables/TableShopManager.h"
#include "gamedata/tables/TableSoldierEnemyManager.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "gamedata/tables/TableStageRewardManager.h"
#include "gamedata/tables/TableStageSpawnManager.h"
#include "gamedata/tables/TableTreasureStoargeManager.h"
#include "gamedata/tables/TableTutorialManager.h"
#include "gamedata/tables/TextTableManager.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/resources/BoundedRead.h"
#include "platform/resources/Resources.h"

namespace {

// The order here is the load order, and the name and path lists follow it too. Each call makes new
// loaders, so a parse ahead never shares one with a direct load.
std::vector<std::unique_ptr<NrTableBase>> MakeLoaders() {
    std::vector<std::unique_ptr<NrTableBase>> loaders;
    loaders.push_back(std::make_unique<TableText>("Table_Text"));
    loaders.push_back(std::make_unique<TableSystemConstant>("Table_SystemConstant"));
    loaders.push_back(std::make_unique<TableSoldier>("Table_Soldier"));
    loaders.push_back(std::make_unique<TableHero>("Table_Hero"));
    loaders.push_back(std::make_unique<TableSoldierEnemy>("Table_SoldierEnemy"));
    loaders.push_back(std::make_unique<TableEnemyMilitary>("Table_EnemyMilitary"));
    loaders.push_back(std::make_unique<TableStageSpawn>("Table_StageSpawn"));
    loaders.push_back(std::make_unique<TableShop>("Table_Shop"));
    loaders.push_back(std::make_unique<TableStageReward>("Table_StageReward"));
    loaders.push_back(std::make_unique<TableTreasureStoarge>("Table_TreasureStorage"));
    loaders.push_back(std::make_unique<TableRelic>("Table_Relic"));
    loaders.push_back(std::make_unique<TableBuff>("Table_Buff"));
    loaders.push_back(std::make_unique<TableMap>("Table_Map"));
    loaders.push_back(std::make_unique<TableTutorial>("Table_Tutorial"));
    loaders.push_back(std::make_unique<TableBuffKing>("Table_Buff_King"));
    return loaders;
}

// Disposes the reader on every way out.
struct ReaderGuard {
    TsLibs::TsDataReader& reader;
    ~ReaderGuard() { reader.Dispose(); }
};

}  // namespace

const std::vector<std::string>& DataTableManager::TableNames() {
    // Built on the first call and never freed, so the returned reference stays good for the rest
    // of the process.
    static const auto* names = [] {
        auto* made = new std::vector<std::string>();
        for (const auto& loader : MakeLoaders()) {
            made->push_back(loader->TableName());
        }
        return made;
    }();
    return *names;
}

const std::vector<std::string>& DataTableManager::ResourcePaths() {
    static const auto* paths = [] {
        auto* made = new std::vector<std::string>();
        for (const auto& loader : MakeLoaders()) {
            made->push_back(loader->ResourcePath());
        }
        return made;
    }();
    return *paths;
}

bool DataTableManager::LoadTable() {
    m_strLastError.clear();
    // One reader for every table: each load reuses the room the ones before it made.
    TsLibs::TsDataReader reader;
    for (const auto& loader : MakeLoaders()) {
        try {
            if (!LoadTableData(loader.get(), reader)) {
                fen::Log::Error("ERROR, DataTableManager, LoadTable(), File : " + loader->FilePath());
            }
        } catch (...) {
            if (!KeepError(*loader)) {
                throw;
            }
        }
        // KeepError's text holds at least the table's name and path, so it is never empty after a
        // kept exception. The tables after the failing one are not loaded.
        if (!m_strLastError.empty()) {
            fen::Log::Error("ERROR, DataTableManager, LoadTable(), " + m_strLastError);
            return false;
        }
    }
    return true;
}

// Call it only from inside a catch block: the bare throw raises the current exception again to
// sort it by type, and with none in flight it would end the process. False means the type is
// unknown, and the caller then passes the exception on.
bool DataTableManager::KeepError(const NrTableBase& loader) {
    try {
        throw;
    } catch (const TableLoadError& error) {
        m_strLastError = loader.TableName() + " (" + loader.FilePath() + ")" +
                         (error.Line() > 0 ? ", line " + std::to_string(error.Line()) : std::string()) + ": " +
                         error.Reason();
    } catch (const std::exception& error) {
        m_strLastError = loader.TableName() + " (" + loader.FilePath() + "): " + error.what();
    } catch (...) {
        return false;
    }
    return true;
}

namespace {

// A larger text is left for the step to read: the engine refuses it too.
constexpr std::size_t kMostBytesAhead = std::size_t{64} << 20;

// One table parsed ahead: the text its parse read, the lines the parse wrote and how it ended.
struct AheadTable {
    std::unique_ptr<NrTableBase> loader;
    // The manager the parse made, for the step to install.
    NrTableBase::MadeManager made;
    // Held, not just pointed at, so its address cannot be reused by another text before the step
    // compares the two.
    std::shared_ptr<const std::string> bytes;
    std::vector<fen::LogRecord> lines;
    // False means the step parses this table itself. With parsed true and loaded false, the parse
    // ran and either refused the text or threw.
    bool parsed = false;
    bool loaded = false;
    std::exception_ptr error;
};

// The parse ahead; its thread alone touches the tables until it is joined.
struct ParseAheadRun {
    DataTableManager::TextSource read;
    // The defines' formation spots when the parse began; 0 when there were no defines to read them from.
    int soldierSpots = 0;
    // Atomic because Drop sets it while the thread is running. The plain fields beside it are read
    // by the step only after the join.
    std::atomic<bool> stop{false};
    // Set once the thread made every table's loader.
    bool ready = false;
    std::vector<AheadTable> tables;
    std::thread thread;
};

// The flag is looked at between tables, so the join can wait for the whole of the table being
// parsed. The join must come before the reset: destroying a std::thread that is still joinable
// ends the process.
void Drop(std::unique_ptr<ParseAheadRun>& run) {
    if (!run) {
        return;
    }
    run->stop = true;
    if (run->thread.joinable()) {
        run->thread.join();
    }
    // The managers made ahead go with it.
    run.reset();
}

// The slot is never destroyed at exit, so a run still in it is ended by the registered reset or by
// Drop, not by a static destructor.
std::unique_ptr<ParseAheadRun>& AheadSlot() {
    static auto* slot = [] {
        auto* made = new std::unique_ptr<ParseAheadRun>();
        fen::ProcessState::RegisterReset("DataTableParseAhead", [made] { Drop(*made); });
        return made;
    }();
    return *slot;
}

}  // namespace

void DataTableManager::ParseAhead(TextSource read) {
    auto& slot = AheadSlot();
    // The earlier run is joined first, so two parses ahead never overlap.
    Drop(slot);
    auto run = std::make_unique<ParseAheadRun>();
    run->read = std::move(read);
    if (DefineManager::HasInstance()) {
        // Read on the calling thread and handed over as a number, so the run does not need the
        // defines later. A negative value becomes 0, which leaves the tables that read the defines
        // to the step.
        run->soldierSpots = std::max(DefineManager::Instance().MILITARY_SOLDIER_MAX, 0);
    }
    // The thread holds the plain pointer because `run` is moved into the slot below; the move
    // changes the owner, not the object's address.
    ParseAheadRun* ahead = run.get();
    try {
        ahead->thread = std::thread([ahead] {
            // The loaders are made here too: the step takes them all, or parses every table itself.
            try {
                for (auto& loader : MakeLoaders()) {
                    ahead->tables.emplace_back().loader = std::move(loader);
                }
            } catch (...) {
                // A partial list would miss tables, so it is dropped; `ready` stays false and the
                // step does a full LoadTable.
                ahead->tables.clear();
                return;
            }
            ahead->ready = true;
            TsLibs::TsDataReader reader;
            for (AheadTable& table : ahead->tables) {
                // Relaxed is enough: the flag carries no other data, and the join orders the rest.
                if (ahead->stop.load(std::memory_order_relaxed)) {
                    return;
                }
                NrTableBase& loader = *table.loader;
                if (!loader.CanStage() || (loader.ReadsDefines() && ahead->soldierSpots == 0)) {
                    continue;
                }
                SourceText text;
                {
                    // The step reads the text again, with its own lines.
                    std::vector<fen::LogRecord> unused;
                    const fen::ThreadLogCapture capture(unused);
                    try {
                        text = ahead->read(loader.ResourcePath());
                    } catch (...) {
                        // A read that throws is not an error yet. The table stays unparsed, and
                        // the step reads it again and reports what it finds.
                        continue;
                    }
                }
                if (!text) {
                    continue;
                }
                // Lasts to the end of this pass of the loop, so the lines of the parse are kept
                // for the step to write in table order.
                const fen::ThreadLogCapture capture(table.lines);
                loader.BeginStaging({ahead->soldierSpots});
                try {
                    table.loaded = ParseText(&loader, text, reader);
                } catch (...) {
                    table.error = std::current_exception();
                }
                // Outside the try, so staging also ends after a parse that threw, and whatever
                // manager it had made is kept beside the error.
                table.made = loader.EndStaging();
                table.bytes = text.Bytes();
                table.parsed = true;
                if (table.error) {
                    // The tables after it keep parsed false. If the step finds this table's text
                    // changed, it parses this one and those after it itself.
                    return;  // the load stops at it
                }
            }
        });
    } catch (const std::system_error&) {
        return;  // no thread to spare: the step parses every table itself
    }
    slot = std::move(run);
}

void DataTableManager::ParseAhead(const fen::Resources& resources) {
    // The resources are captured by reference and used on the thread, so they must outlive the
    // run: until LoadTableParsedAhead or DropParseAhead has joined it.
    ParseAhead([&resources](const std::string& path) -> SourceText {
        const auto file = resources.FindFile(path, {".txt"});
        if (!file) {
            return std::nullopt;
        }
        std::string error;
        // The error text is not passed on: a file not read here is left for the step, which
        // reports through its own read.
        return fen::ReadFileBounded(*file, kMostBytesAhead, error);
    });
}

void DataTableManager::DropParseAhead() {
    Drop(AheadSlot());
}

bool DataTableManager::LoadTableParsedAhead() {
    // The move leaves the slot empty, so a second call without a new ParseAhead is a plain
    // LoadTable.
    std::unique_ptr<ParseAheadRun> run = std::move(AheadSlot());
    if (!run) {
        return LoadTable();
    }
    if (run->thread.joinable()) {
        run->thread.join();
    }
    if (!run->ready) {
        return LoadTable();
    }
    // A military parsed ahead read the spots it was given, which must be the defines' now.
    const bool spotsAsAhead = run->soldierSpots != 0 && DefineManager::HasInstance() &&
                              DefineManager::Instance().MILITARY_SOLDIER_MAX == run->soldierSpots;
    m_strLastError.clear();
    TsLibs::TsDataReader reader;
    for (AheadTable& table : run->tables) {
        NrTableBase& loader = *table.loader;
        try {
            const std::string resource = loader.ResourcePath();
            const SourceText text = LoadText(resource);
            if (!text) {
                throw TableLoadError("the resource " + resource + " is missing");
            }
            // The same buffer settles it without comparing contents; another buffer with equal
            // contents counts as well. `parsed` is tested first because `bytes` is null without
            // it.
            const bool sameText = table.parsed && (table.bytes == text.Bytes() || *table.bytes == *text);
            bool loaded = false;
            // The early result is used only if a fresh parse would have the same input: a table
            // that reads the defines, parsed with 30 spots, is parsed again when they now say 40.
            // A manager the process already has also rules it out.
            if (sameText && (!loader.ReadsDefines() || spotsAsAhead) && !table.made.ProcessHasOne()) {
                // The lines come out now, before the install and any error, so the log reads as if
                // the table were parsed at this point.
                for (const fen::LogRecord& line : table.lines) {
                    fen::Log::Write(line.level, line.text);
                }
                if (table.made.Install()) {
                    TableReads::Note();
                }
                if (table.error) {
                    // Thrown here so that an early failure takes the same way through KeepError as
                    // one from a direct parse.
                    std::rethrow_exception(table.error);
                }
                loaded = table.loaded;
            } else {
                // Lets go of the manager made ahead before the fresh parse makes its own.
                table.made = NrTableBase::MadeManager();
                loaded = ParseText(&loader, text, reader);
            }
            if (!loaded) {
                fen::Log::Error("ERROR, DataTableManager, LoadTable(), File : " + loader.FilePath());
            }
        } catch (...) {
            if (!KeepError(loader)) {
                throw;
            }
        }
        if (!m_strLastError.empty()) {
            fen::Log::Error("ERROR, DataTableManager, LoadTable(), " + m_strLastError);
            return false;
        }
    }
    return true;
}

bool DataTableManager::LoadTableData(NrTableBase* dataTable) {
    TsLibs::TsDataReader reader;
    return LoadTableData(dataTable, reader);
}

// A null table gives false, but a missing resource throws TableLoadError, so a caller outside the
// load loops must be ready for both.
bool DataTableManager::LoadTableData(NrTableBase* dataTable, TsLibs::TsDataReader& reader) {
    if (dataTable == nullptr) {
        fen::Log::Error("ERROR, TableDataLoad, LoadTableData(), dataTable is Null ");
        return false;
    }
    const std::string resource = dataTable->ResourcePath();
    const SourceText text = LoadText(resource);
    if (!text) {
        throw TableLoadError("the resource " + resource + " is missing");
    }
    return ParseText(dataTable, text, reader);
}

bool DataTableManager::ParseText(NrTableBase* dataTable, const SourceText& text, TsLibs::TsDataReader& reader) {
    // The load loops pass one reader from table to table, so the early returns below must leave it
    // disposed too.
    ReaderGuard guard{reader};
    reader.UseMD5 = false;
    if (!reader.LoadFromResources(text.Bytes())) {
        fen::Log::Error("failed : " + dataTable->FilePath());
        return false;
    }
    if (!reader.BeginSection("[Table]")) {
        // Nothing is logged here about the missing section; the load loops log the file when they
        // get false.
        return false;
    }
    dataTable->ParseDataFromNDT(reader);
    return true;
}

DataTableManager::SourceText DataTableManager::LoadText(const std::string& resourcePath) const {
    // A source that is set replaces the resources entirely: when it has no text for a path, the
    // asset is not tried.
    if (m_TextSource) {
        return m_TextSource(resourcePath);
    }
    const auto asset = fen::Resources::Load<fen::TextAsset>(resourcePath);
    if (!asset) {
        return std::nullopt;
    }
    // The asset's own bytes, held through the asset.
    return std::shared_ptr<const std::string>(asset, &asset->Bytes());
}
