// Text sources, the generic row loader, the abstract data table and its manager.

#include <gtest/gtest.h>

#include "datafile/nlib/ContextLoader.h"
#include "datafile/nlib/NDataGenericLoader.h"
#include "datafile/nlib/NDataTable.h"
#include "datafile/nlib/NDataTableManager.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "support/EngineHarness.h"
#include "support/TempDir.h"

namespace {

using namespace NLibCs;

// Exercises table loading from the bottom up: sources that fetch a whole text by name, a loader
// that turns the data rows of a [Table] section into objects, a table class fed row by row, and a
// manager that loads registered tables and reports each result. Input files are written to a
// temporary directory, so a test states its bytes next to its expectations. ResetAll runs after
// each test because the manager is one shared instance.
class GenericTableTest : public ::testing::Test {
  protected:
    void TearDown() override { fen::ProcessState::ResetAll(); }
    // Returns the full path, so a call can stand directly as the argument of a loader.
    std::string Write(const std::string& name, const std::string& text) {
        fen::test::WriteFile(m_dir / name, text);
        return (m_dir / name).string();
    }
    fen::test::TempDir m_dir;
};

TEST_F(GenericTableTest, FileSourceDropsTheMarkAndFailsQuietly) {
    ContextLoader::AtFile source;
    // Not empty at the start, so the first check also shows that a load replaces the text instead
    // of appending to it.
    std::string text = "stale";
    EXPECT_TRUE(source.Load(Write("t.txt", "\xEF\xBB\xBFline\r\n"), &text));
    EXPECT_EQ(text, "line\r\n");
    // Opened after the good load: the empty record list at the end belongs to the two failures,
    // which are told by the return value alone.
    fen::ScopedLogCapture capture;
    EXPECT_FALSE(source.Load((m_dir / "missing.txt").string(), &text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(source.Load("", &text));
    EXPECT_TRUE(capture->Records().empty());
}

TEST_F(GenericTableTest, EngineResourceSourceReadsTextAssets) {
    ContextLoader::AtEngineResource source;
    std::string text = "stale";
    EXPECT_FALSE(source.Load("texts/menu", &text)) << "no resources installed";
    EXPECT_EQ(text, "");
    fen::test::EngineHarness harness;
    // Written as Texts/Menu.txt and asked for as texts/menu: the lookup ignores case and takes the
    // name without its extension.
    harness.WriteAsset("Texts/Menu.txt", "\xEF\xBB\xBF[Table]\r\nstart\tStart\r\n");
    harness.WriteAsset("Texts/Layout.json", R"({"name": "Layout"})");
    harness.Start();
    EXPECT_TRUE(source.Load("texts/menu", &text));
    EXPECT_EQ(text, "[Table]\r\nstart\tStart\r\n");
    fen::ScopedLogCapture capture;
    EXPECT_FALSE(source.Load("Texts/Missing", &text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(source.Load("Texts/Layout", &text)) << "not a text resource";
    EXPECT_TRUE(capture->Records().empty());
}

// A row object that records what it read, and a table of them.
class CountRow : public ISetRow {
  public:
    void SetData(const NDataReader::Row& row) override {
        name = row.GetColumn(0);
        row.GetColumn(1, &count);
    }
    std::string name;
    std::int32_t count = 0;
};

class Items : public ITable {
  public:
    // Takes ownership. The cast is unchecked and holds only because the factories used with this
    // table make CountRow objects.
    void Add(std::unique_ptr<ISetRow> data) override {
        items.push_back(std::unique_ptr<CountRow>(static_cast<CountRow*>(data.release())));
    }
    std::vector<std::unique_ptr<CountRow>> items;
};

TEST_F(GenericTableTest, GenericLoaderMakesOneObjectPerDataRow) {
    // Four data rows, but only Sword and Bow count: x stands before the section and Axe after
    // [Next]. The comment, the blank line and <sub> make no object, and <sub> does not end the
    // section. The lower-case [table] is still found.
    const std::string file =
        Write("items.ndt", "x\t0\r\n[table]\r\nSword\t1\r\n// c\r\n\r\n<sub>\r\nBow\t2\r\n[Next]\r\nAxe\t3\r\n");
    Items table;
    int made = 0;
    const NDataGenericLoader::DataCtor factory = [&made] {
        ++made;
        return std::make_unique<CountRow>();
    };
    ASSERT_TRUE(NDataGenericLoader::Load(file, table, factory, false));
    ASSERT_EQ(table.items.size(), 2u);
    EXPECT_EQ(table.items[0]->name, "Sword");
    EXPECT_EQ(table.items[1]->count, 2);
    EXPECT_EQ(made, 2);

    Items none;
    // A file without the section is a success with no rows; only the missing file below gives
    // false.
    EXPECT_TRUE(NDataGenericLoader::Load(Write("plain.ndt", "a\t1\r\n"), none, factory, false));
    EXPECT_TRUE(none.items.empty());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(NDataGenericLoader::Load((m_dir / "gone.ndt").string(), none, factory, false));
    testing::internal::GetCapturedStdout();
    // With hashing on the file is looked for under its hashed name only.
    Write(NDataReader::GetMD5("hashed.ndt"), "[Table]\r\nHidden\t9\r\n");
    Items hashed;
    // The load gets the whole path, yet only its last part is hashed; the directory stays as it
    // is.
    ASSERT_TRUE(NDataGenericLoader::Load((m_dir / "hashed.ndt").string(), hashed, factory, true));
    ASSERT_EQ(hashed.items.size(), 1u);
    EXPECT_EQ(hashed.items[0]->name, "Hidden");
}

TEST_F(GenericTableTest, AFactoryErrorReachesTheCallerAndKeepsWhatWasAdded) {
    // The second object fails: the factory raises, or it makes no object at all.
    for (const bool raises : {true, false}) {
        NDataReader reader;
        ASSERT_TRUE(reader.LoadFrom("[Table]\na\t1\nb\t2\nc\t3\n"));
        Items table;
        int calls = 0;
        // The return type must be spelled out, since nullptr and a CountRow pointer would not
        // deduce to one type.
        const auto factory = [&calls, raises]() -> std::unique_ptr<ISetRow> {
            if (++calls == 2) {
                if (raises) {
                    throw std::runtime_error("no more");
                }
                return nullptr;
            }
            return std::make_unique<CountRow>();
        };
        if (raises) {
            EXPECT_THROW(NDataGenericLoader::CommonParse(reader, table, factory), std::runtime_error);
        } else {
            // A null object is not skipped: it ends the parse with an exception, just as a raising
            // factory does. Two calls show that row c is never reached, and one item that row a is
            // not rolled back.
            EXPECT_THROW(NDataGenericLoader::CommonParse(reader, table, factory), std::invalid_argument);
        }
        EXPECT_EQ(table.items.size(), 1u) << raises;
        EXPECT_EQ(calls, 2) << raises;
    }
}

// Records each row before judging it, so the refused row is in the list too. The refusal position
// counts from 1; the default -1 never equals a size, so nothing is refused.
class CountingTable : public NDataTable {
  public:
    explicit CountingTable(int refuseAt = -1) : m_refuseAt(refuseAt) {}
    bool ParseRowData(const NDataReader::Row& row) override {
        rows.push_back(row.GetColumn(0));
        return static_cast<int>(rows.size()) != m_refuseAt;
    }
    std::vector<std::string> rows;

  private:
    int m_refuseAt;
};

TEST_F(GenericTableTest, DataTablesStopAtTheFirstRefusedRow) {
    const std::string file = Write("t.ndt", "[table]\r\n1\r\n2\r\n3\r\n4\r\n");
    CountingTable all;
    EXPECT_TRUE(all.Load(file));
    EXPECT_EQ(all.rows, (std::vector<std::string>{"1", "2", "3", "4"}));
    CountingTable refusing(3);
    EXPECT_FALSE(refusing.Load(file));
    EXPECT_EQ(refusing.rows, (std::vector<std::string>{"1", "2", "3"}));
    CountingTable missing;
    testing::internal::CaptureStdout();
    // Unlike the generic loader, a table reports true for a missing file; only the printed line
    // tells of it.
    EXPECT_TRUE(missing.Load((m_dir / "none.ndt").string()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), (m_dir / "none.ndt").string() + " does not exist.\n");
    EXPECT_TRUE(missing.rows.empty());
    CountingTable noSection;
    EXPECT_TRUE(noSection.Load(Write("n.ndt", "1\r\n2\r\n")));
    EXPECT_TRUE(noSection.rows.empty());
}

// Refuses the row "x".
class RefuseX : public NDataTable {
  public:
    bool ParseRowData(const NDataReader::Row& row) override { return row.GetColumn(0) != "x"; }
};

TEST_F(GenericTableTest, TheManagerTellsEachResultInTableOrder) {
    NDataTableManager& manager = NDataTableManager::Instance();
    EXPECT_EQ(&manager, &NDataTableManager::Instance());
    std::vector<bool> results;
    const int id = manager.SubscribeOnLoadedOne([&](bool result) { results.push_back(result); });
    manager.Load();
    EXPECT_TRUE(results.empty()) << "no tables, no calls";

    auto good = std::make_shared<RefuseX>();
    auto bad = std::make_shared<RefuseX>();
    // The refused file is added first although its name sorts last. The results false, true
    // therefore show the order of adding, and that a failed table does not stop the next one.
    manager.tables.Add(Write("b.ndt", "[Table]\r\nx\r\n"), bad);
    manager.tables.Add(Write("a.ndt", "[Table]\r\ny\r\n"), good);
    manager.Load();
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    std::vector<bool> second;
    manager.SubscribeOnLoadedOne([&](bool result) { second.push_back(result); });
    manager.UnsubscribeOnLoadedOne(id);
    // Both tables load again, but the first list stays at two entries because its subscriber is
    // gone.
    manager.Load();
    EXPECT_EQ(results.size(), 2u);
    EXPECT_EQ(second, (std::vector<bool>{false, true}));
}

}  // namespace
