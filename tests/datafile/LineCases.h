#pragma once
// One table of lines and the rows they must give. Every reader's tests run it, so a change to the common line
// parser shows in all of them.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/common/LineKind.h"
#include "datafile/common/RowData.h"

namespace DataFile {
// Failure messages name the kind.
inline void PrintTo(LineKind kind, std::ostream* out) {
    *out << LineKindName(kind);
}
}  // namespace DataFile

namespace DataFileTest {

using namespace std::string_view_literals;
using Kind = DataFile::LineKind;

struct LineCase {
    const char* name;
    std::string_view line;  // without its line end; the loaders see it after a first line "x"
    Kind kind;
    std::vector<std::string> columns;
};

inline const std::vector<LineCase>& LineCases() {
    static const auto* cases = new std::vector<LineCase>{
        {"Empty", "", Kind::LINE_BLANK, {""}},
        {"TwoColumns", "a\tb", Kind::LINE_DATA, {"a", "b"}},
        {"EmptyColumnsKept", "a\t\tb\t", Kind::LINE_DATA, {"a", "", "b", ""}},
        {"LeadingSpacesSkipped", "   x", Kind::LINE_DATA, {"x"}},
        {"TrailingSpacesKept", "x   ", Kind::LINE_DATA, {"x   "}},
        {"InnerSpacesKept", "a b\t c ", Kind::LINE_DATA, {"a b", " c "}},
        {"LeadingTabIsAColumn", "\tx", Kind::LINE_DATA, {"", "x"}},
        {"OnlySpaces", "   ", Kind::LINE_DATA, {""}},
        {"OnlyTabs", "\t\t", Kind::LINE_BLANK, {"", "", ""}},
        {"OneTab", "\t", Kind::LINE_BLANK, {"", ""}},
        {"SpacesThenTabs", "  \t", Kind::LINE_BLANK, {"", ""}},
        {"TabThenSpace", "\t ", Kind::LINE_DATA, {"", " "}},
        {"TabThenHash", "\t#x", Kind::LINE_DATA, {"", "#x"}},
        {"SlashThenText", "/x", Kind::LINE_DATA, {"/x"}},
        {"LoneSlash", "/", Kind::LINE_DATA, {"/"}},
        {"SlashesComment", "//c\td", Kind::LINE_COMMENT, {"//c", "d"}},
        {"HashComment", "#c", Kind::LINE_COMMENT, {"#c"}},
        {"SemicolonComment", ";c", Kind::LINE_COMMENT, {";c"}},
        {"IndentedComment", "  // c", Kind::LINE_COMMENT, {"// c"}},
        {"Subsection", "<sub>\tx", Kind::LINE_SUBSECTION, {"<sub>", "x"}},
        {"Section", "[Table]", Kind::LINE_SECTION, {"[Table]"}},
        {"IndentedSection", "  [Table]", Kind::LINE_SECTION, {"[Table]"}},
        {"SectionWithSpaceText", "[Table] x", Kind::LINE_SECTION, {"[Table] x"}},
        {"SectionWithTabComment", "[Table]\t// c", Kind::LINE_SECTION, {"[Table]", "// c"}},
        {"MarkAtLineStart",
         "\xEF\xBB\xBF"
         "a\tb",
         Kind::LINE_DATA,
         {"a", "b"}},
        {"SpaceMarkSpace", " \xEF\xBB\xBF x", Kind::LINE_DATA, {"x"}},
        {"OnlyMark", "\xEF\xBB\xBF", Kind::LINE_DATA, {""}},
        {"MarkInsideKept", "a\xEF\xBB\xBF", Kind::LINE_DATA, {"a\xEF\xBB\xBF"}},
        {"NulFirst", "\0abc"sv, Kind::LINE_BLANK, {""}},
        {"NulAfterSpaces", "  \0x\ty"sv, Kind::LINE_BLANK, {""}},
        {"NulInside", "a\0b"sv, Kind::LINE_DATA, {std::string("a\0b", 3)}},
        {"EscapesUntouched", "a{\\r\\n}b\t{\\t}", Kind::LINE_DATA, {"a{\\r\\n}b", "{\\t}"}},
        {"Hangul", "\xED\x95\x9C\tx", Kind::LINE_DATA, {"\xED\x95\x9C", "x"}},
        {"NeighboursOfTabAreText",
         "\t\x08\x0B\t\x08\t\xC2\x89\t\x01",
         Kind::LINE_DATA,
         {"", "\x08\x0B", "\x08", "\xC2\x89", "\x01"}},
        {"CellsAcrossEightByteSteps",
         "abcdefg\thijklmno\tp\t\t0123456789abcdef\tq",
         Kind::LINE_DATA,
         {"abcdefg", "hijklmno", "p", "", "0123456789abcdef", "q"}},
        {"ManyTabsInOneStep", "a\t\t\t\t\t\t\t\tb", Kind::LINE_DATA, {"a", "", "", "", "", "", "", "", "b"}},
    };
    return *cases;
}

inline void ExpectRowIs(const DataFile::RowData& row, const LineCase& c, const char* path) {
    EXPECT_EQ(row.LineType, c.kind) << c.name << " via " << path;
    EXPECT_EQ(row.values, c.columns) << c.name << " via " << path;
}

// Loads "<prefix><line><suffix>" for every case with `load(text)`, which gives the loaded rows; the case's row must
// be the second (the prefix holds a first line, so a byte-order mark at the start of the data is no concern).
template <class Load>
void RunLineCasesThrough(const char* path, std::string_view prefix, std::string_view suffix, Load&& load) {
    for (const LineCase& c : LineCases()) {
        const std::string text = std::string(prefix) + std::string(c.line) + std::string(suffix);
        const DataFile::RowList& rows = load(text);
        ASSERT_EQ(rows.size(), 2u) << c.name << " via " << path;
        ExpectRowIs(*rows[1], c, path);
    }
}

}  // namespace DataFileTest
