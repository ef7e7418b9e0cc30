/*
 * Checks how the reader's cursor, its enumerators and its Dispose work together. A test loads
 * literal text through a stream, picks a section with BeginSection and then walks the rows; the
 * walk position belongs to the reader, so a second enumerator takes up where an earlier one
 * stopped. Dispose on the reader drops rows and cursor but leaves the object ready for another
 * load. The last test compares a reader used again and again with fresh ones, because storage kept
 * between loads must not show in the rows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CursorScenarios.h"
#include "datafile/ts/TsDataReader.h"
#include "datafile/ts/TsDataSection.h"
#include "datafile/ts/TsDataStr.h"

namespace {

using TsLibs::TsDataReader;

TEST(TsDataReaderCursorTest, Scenarios) {
    DataFileTest::RunCursorScenarios<TsDataReader>([](TsDataReader& reader, const std::string& text) {
        std::istringstream in(text);
        return reader.LoadFromResources(in);
    });
}

TEST(TsDataReaderCursorTest, EnumeratorEndsForGoodAndRefusesReset) {
    TsDataReader reader;
    std::istringstream in("[T]\na\nb\n");
    ASSERT_TRUE(reader.LoadFromResources(in));
    ASSERT_TRUE(reader.BeginSection("T"));
    auto rows = reader.GetEnumerator();
    ASSERT_TRUE(rows.MoveNext());
    EXPECT_EQ(rows.Current().values[0], "a");
    EXPECT_THROW(rows.Reset(), fen::NotSupportedError);
    rows.Dispose();
    EXPECT_FALSE(rows.MoveNext());
    // Compares addresses, not contents: a finished enumerator hands out the one shared empty row,
    // so callers may read Current without a null check.
    EXPECT_EQ(&rows.Current(), &TsDataReader::Row::EMPTY());
    // Disposing left the cursor on "a": a new enumeration goes on from there.
    auto again = reader.GetEnumerator();
    ASSERT_TRUE(again.MoveNext());
    EXPECT_EQ(again.Current().values[0], "a");
    ASSERT_TRUE(again.MoveNext());
    EXPECT_EQ(again.Current().values[0], "b");
    EXPECT_FALSE(again.MoveNext());
    EXPECT_FALSE(again.MoveNext());
}

TEST(TsDataReaderCursorTest, DisposeEmptiesTheReaderForAnotherLoad) {
    TsDataReader reader;
    std::istringstream first("[T]\na\n");
    ASSERT_TRUE(reader.LoadFromResources(first));
    ASSERT_TRUE(reader.BeginSection("T"));
    reader.Dispose();
    EXPECT_TRUE(reader.Rows().empty());
    EXPECT_EQ(&reader.CurrentRow(), &TsDataReader::Row::EMPTY());
    // The section went with the rows, so the same lookup that worked before Dispose fails until
    // the next load.
    EXPECT_FALSE(reader.BeginSection("T"));
    std::istringstream second("[T]\nb\n");
    ASSERT_TRUE(reader.LoadFromResources(second));
    ASSERT_TRUE(reader.BeginSection("T"));
    std::vector<std::string> seen;
    for (const auto& row : reader) {
        seen.push_back(row.values[0]);
    }
    EXPECT_EQ(seen, std::vector<std::string>{"b"});
}

// A disposed reader keeps its room for the next load; loads larger and smaller than the one before must still give
// the rows a fresh reader gives, cells spanning the kept blocks included.
TEST(TsDataReaderCursorTest, AReaderLoadedAgainGivesAFreshReadersRows) {
    const auto table = [](int lines, int cells) {
        std::string text = "[Table]\n";
        for (int line = 0; line < lines; ++line) {
            for (int cell = 0; cell < cells; ++cell) {
                text += (cell > 0 ? "\t" : "") + std::to_string(line * 100 + cell);
            }
            text += line % 3 == 0 ? "\r\n" : "\n";
        }
        return std::make_shared<const std::string>(text);
    };
    const auto dumps = [](TsDataReader& reader) {
        std::vector<std::string> rows;
        for (const auto* row : reader.Rows()) {
            rows.push_back(row->Dump());
        }
        return rows;
    };
    TsDataReader reused;
    // The cell counts run 27000, 10, 45000, 8000, so the kept room is first far too large, then
    // outgrown, then too large again. Shrinking loads would show cells left over from the load
    // before.
    for (const auto& [lines, cells] : {std::pair{3000, 9}, std::pair{5, 2}, std::pair{1500, 30}, std::pair{40, 200}}) {
        const auto text = table(lines, cells);
        TsDataReader fresh;
        ASSERT_TRUE(fresh.LoadFromResources(text));
        ASSERT_TRUE(reused.LoadFromResources(text));
        EXPECT_EQ(dumps(reused), dumps(fresh)) << lines << " lines of " << cells;
        reused.Dispose();
    }
}

}  // namespace
