// The line format through every path of the newer reader: the line-by-line resource loader, the whole-text loader,
// the stream loader and the row parser itself.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "LineCases.h"
#include "datafile/ts/TsDataReader.h"
#include "datafile/ts/TsDataSection.h"

namespace {

using DataFileTest::LineCase;
using DataFileTest::LineCases;
using TsLibs::TsDataReader;

TEST(TsDataReaderLineTest, EveryLoaderGivesTheTableRows) {
    // One reader serves all three loaders in turn. LoadFromResources appends, hence the Dispose
    // before each of its cases; the LoadFrom forms replace the rows by themselves.
    TsDataReader reader;
    DataFileTest::RunLineCasesThrough(
        "LoadFromResources", "x\n", "\n", [&](const std::string& text) -> auto& {
            reader.Dispose();
            std::istringstream in(text);
            EXPECT_TRUE(reader.LoadFromResources(in));
            return reader.Rows();
        });
    // The whole-text loader splits at CR LF only, so its line end differs from the one used above.
    // Nothing is passed to follow the line, because a CR LF at the very end would add a blank row.
    DataFileTest::RunLineCasesThrough(
        "LoadFrom(text)", "x\r\n", "", [&](const std::string& text) -> auto& {
            EXPECT_TRUE(reader.LoadFrom(text));
            return reader.Rows();
        });
    DataFileTest::RunLineCasesThrough(
        "LoadFrom(stream)", "x\r", "\r\n", [&](const std::string& text) -> auto& {
            std::istringstream in(text);
            EXPECT_TRUE(reader.LoadFrom(in));
            return reader.Rows();
        });
    for (const LineCase& c : LineCases()) {
        TsDataReader::Row row;
        row.__parse_from(c.line);
        DataFileTest::ExpectRowIs(row, c, "Row.__parse_from");
    }
}

TEST(TsDataReaderLineTest, ImmediateRowsKeepTheKindAndPutColumnsAside) {
    for (const LineCase& c : LineCases()) {
        TsDataReader::Row row;
        row.__parse_from_immediate(c.line, u'\t');
        // A blank line whose single column is empty takes a path of its own: its empty cell stays
        // in values and no separate column list is made. Blank lines made of TABs have several
        // columns and go on to the checks below.
        const bool blankWithoutColumns =
            c.kind == DataFile::LineKind::LINE_BLANK && c.columns == std::vector<std::string>{""};
        if (blankWithoutColumns) {
            EXPECT_EQ(row.ArrValues(), nullptr) << c.name;
            EXPECT_EQ(row.values, std::vector<std::string>{""}) << c.name;
            continue;
        }
        ASSERT_NE(row.ArrValues(), nullptr) << c.name;
        EXPECT_TRUE(row.values.empty()) << c.name;
        EXPECT_EQ(*row.ArrValues(), c.columns) << c.name;
        // No tabs-only rule: such lines stay data rows.
        const auto expected = c.kind == DataFile::LineKind::LINE_BLANK ? DataFile::LineKind::LINE_DATA : c.kind;
        EXPECT_EQ(row.LineType, expected) << c.name;
    }
}

// A copied row holds cells of its own: changing or clearing the row it came from, or the reader that kept the text,
// leaves the copy as it was, and a row copied over another takes on all of it.
TEST(TsDataReaderLineTest, CopiedRowsOwnTheirColumns) {
    TsDataReader::Row immediate;
    immediate.__parse_from_immediate("a\tb", u'\t');
    TsDataReader reader;
    // The second source row comes from a reader that keeps its text, so a copy must take the cells
    // with it to outlive the reader's Dispose.
    ASSERT_TRUE(reader.LoadFromResources(std::string("1\tone\n")));
    ASSERT_EQ(reader.Rows().size(), 1U);
    const auto& loadedRow = static_cast<const TsDataReader::Row&>(*reader.Rows()[0]);
    // Holds the source row by reference, so the immediate row and the reader have to stay loaded
    // until the loop over the cases ends.
    struct Case {
        const char* name;
        const TsDataReader::Row& from;
        std::vector<std::string> values;
        std::optional<std::vector<std::string>> immediateColumns;
    };
    const Case cases[] = {
        {"immediate", immediate, {}, std::vector<std::string>{"a", "b"}},
        {"loaded", loadedRow, {"1", "one"}, std::nullopt},
    };
    for (const Case& c : cases) {
        TsDataReader::Row copy(c.from);
        TsDataReader::Row assigned;
        // Gives the target three columns first. Assignment must drop them: the immediate source
        // leaves two, and the loaded source must leave no separate column list at all.
        assigned.__parse_from_immediate("x\ty\tz", u'\t');
        assigned = c.from;
        for (TsDataReader::Row* row : {&copy, &assigned}) {
            EXPECT_EQ(row->values, c.values) << c.name;
            ASSERT_EQ(row->ArrValues() != nullptr, c.immediateColumns.has_value()) << c.name;
            if (c.immediateColumns) {
                // Different addresses with equal contents show that the column list was copied and
                // is not shared.
                EXPECT_NE(row->ArrValues(), c.from.ArrValues()) << c.name;
                EXPECT_EQ(*row->ArrValues(), *c.immediateColumns) << c.name;
            }
            EXPECT_EQ(row->LineType, c.from.LineType) << c.name;
        }
    }
    TsDataReader::Row copy(immediate);
    // Changes the list in place before clearing it, since a copy sharing the list would show
    // "changed" even if Clear merely let go of its pointer.
    immediate.arrValues->front() = "changed";
    immediate.Clear();
    EXPECT_EQ(*copy.ArrValues(), (std::vector<std::string>{"a", "b"}));
    TsDataReader::Row loaded(loadedRow);
    // The copy is read after the reader has dropped its rows and text, which fails if its cells
    // still pointed into that text.
    reader.Dispose();
    EXPECT_EQ(loaded.values, (std::vector<std::string>{"1", "one"}));
}

// ASCII text in a wide encoding, written out by hand.
std::string Wide(std::string_view ascii, int width, bool bigEndian) {
    std::string out;
    for (char c : ascii) {
        std::string unit(static_cast<std::size_t>(width), '\0');
        // The other bytes of the unit stay zero. With width 4, "A" becomes 41 00 00 00 in
        // little-endian order and 00 00 00 41 in big-endian order.
        unit[bigEndian ? unit.size() - 1 : 0] = c;
        out += unit;
    }
    return out;
}

TEST(TsDataReaderLineTest, ByteOrderMarksChooseTheEncodingAndAreDropped) {
    const std::string text = "[Table]\r\n1\tone\r\n";
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Marks with zero bytes need an explicit length, as a plain literal would end at the first
    // zero. The UTF-32 little-endian mark FF FE 00 00 starts with the UTF-16 one, FF FE, so a
    // loader that tried the shorter mark first would read that case wrongly.
    const std::vector<Case> cases = {
        {"none", text},
        {"utf-8", "\xEF\xBB\xBF" + text},
        {"utf-16 le", std::string("\xFF\xFE", 2) + Wide(text, 2, false)},
        {"utf-16 be", std::string("\xFE\xFF", 2) + Wide(text, 2, true)},
        {"utf-32 le", std::string("\xFF\xFE\0\0", 4) + Wide(text, 4, false)},
        {"utf-32 be", std::string("\0\0\xFE\xFF", 4) + Wide(text, 4, true)},
    };
    for (const Case& c : cases) {
        TsDataReader reader;
        std::istringstream in(c.bytes);
        ASSERT_TRUE(reader.LoadFromResources(in)) << c.name;
        // Two rows mean the mark and the final CR LF added none; the first cell being exactly
        // "[Table]" means no mark is left in front of the bracket.
        ASSERT_EQ(reader.Rows().size(), 2u) << c.name;
        EXPECT_EQ(reader.Rows()[0]->values, std::vector<std::string>{"[Table]"}) << c.name;
        EXPECT_EQ(reader.Rows()[1]->values, (std::vector<std::string>{"1", "one"})) << c.name;
    }
}

}  // namespace
