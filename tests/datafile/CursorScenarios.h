/*
 * Runs a shared set of scripted cursor moves against whichever reader type a test supplies, so
 * that different readers are held to the same behaviour. Each scenario's text is loaded into a
 * fresh reader through the caller's load function, and its steps then run in order on that one
 * reader. A step is turned into a call by its op name, and the result comes back as text to be
 * compared with the expected text. The cursor keeps its place between steps, so the order of the
 * steps is part of what a scenario tests.
 */
#pragma once
// One table of cursor scenarios: a file, then steps that move the reader's one cursor, each with the result it
// must give. Every reader's tests run it.

#include <gtest/gtest.h>

#include "datafile/common/LineKind.h"

#include <sstream>
#include <string>
#include <vector>

namespace DataFileTest {

// Numbers travel as text too: arg is parsed by the ops that need an index. Ops that only move the
// cursor give an empty result, so their expect is empty.
struct CursorStep {
    std::string op;
    std::string arg;
    std::string expect;
};

// The name appears in failure messages along with the step's index, which makes it the quickest
// way back to the row at fault.
struct CursorScenario {
    const char* name;
    std::string text;  // "\n" line ends
    std::vector<CursorStep> steps;
};

// Ops: begin <name>; rows (column 0 of each enumerated row, joined by ","); current (column 0, or EMPTY);
// end (IsEndOfSection); pos ("<row index>/<position in section>"); count (DataCount); at <n> (section[n]);
// first (FirstSectionLine); firstline <n> (FirstLine(n)); clear (the cursor's Clear); firstsection, nextsection
// (the section name, or none); key <k> (ReadKeyData(k), or <none>); string (SectionString, line ends shown as /).
inline const std::vector<CursorScenario>& CursorScenarios() {
    // The table is built on first use and deliberately never freed, so nothing can use it after
    // its destruction at exit. In the first scenario the walk stops on the second header, row 3,
    // after two data rows, hence "3/2". The count steps leave the positions 0/0 and 5/5 as they
    // were. What "at" gives depends on the steps before it: index 0 is "// c" at first, but "[T]"
    // after "first".
    static const auto* scenarios = new std::vector<CursorScenario>{
        {"SecondHeaderEndsTheFirstSection",
         "[Table]\na\nb\n[Table]\nc\n",
         {{"begin", "[Table]", "true"},
          {"rows", "", "a,b"},
          {"current", "", "[Table]"},
          {"pos", "", "3/2"},
          {"rows", "", ""},
          {"begin", "[table]", "true"},
          {"pos", "", "0/0"},
          {"rows", "", "a,b"}}},
        {"NamesMatchWithoutCaseAndBrackets",
         "[Table]\nx\n",
         {{"begin", "Table", "true"},
          {"rows", "", "x"},
          {"clear", "", ""},
          {"begin", "table", "true"},
          {"rows", "", "x"},
          {"clear", "", ""},
          {"begin", "[TABLE]", "true"},
          {"rows", "", "x"}}},
        {"HeaderWithTrailingTextMatchesNothing",
         "[Table] \nx\n[Table] old\ny\n",
         {{"begin", "Table", "false"}, {"begin", "[Table]", "false"}, {"pos", "", "-1/-1"}, {"rows", "", "x,y"}}},
        {"CommentsBlanksAndSubsectionsAreSkipped",
         "[Table]\na\n// c\n\n<sub>\n#x\n;y\n\t\nb\n[Next]\nz\n",
         {{"begin", "[Table]", "true"}, {"rows", "", "a,b"}, {"current", "", "[Next]"}, {"end", "", "true"}}},
        {"LastSectionRunsToTheLastRow",
         "[A]\n1\n[B]\n2\n3",
         {{"begin", "B", "true"},
          {"rows", "", "2,3"},
          {"pos", "", "6/3"},
          {"current", "", "EMPTY"},
          {"end", "", "true"}}},
        {"TheRowPastTheLastIsReadOnceBeforeTheEnd",
         "[A]\n1\n",
         {{"begin", "A", "true"},
          {"firstline", "2", ""},
          {"pos", "", "2/2"},
          {"end", "", "false"},
          {"current", "", "EMPTY"},
          {"firstline", "3", ""},
          {"end", "", "true"}}},
        {"EmptyNameWalksTheWholeFile", "x\n[A]\ny\n[B]\nz\n", {{"begin", "", "true"}, {"rows", "", "x,y,z"}}},
        {"FailedSearchWalksTheWholeFile",
         "x\n[A]\ny\n[B]\nz\n",
         {{"begin", "[A]", "true"}, {"begin", "[C]", "false"}, {"rows", "", "x,y,z"}}},
        {"SubsectionsDoNotEndTheSection",
         "[S]\n<a>\n1\n<b>\n2\n[T]\n3\n",
         {{"begin", "S", "true"}, {"rows", "", "1,2"}}},
        {"DataCountRewindsToTheHeader",
         "[T]\n// c\na\nb\n# x\nc\n[U]\nd\n",
         {{"begin", "T", "true"},
          {"count", "", "3"},
          {"current", "", "[T]"},
          {"pos", "", "0/0"},
          {"firstline", "5", ""},
          {"count", "", "3"},
          {"pos", "", "5/5"},
          {"rows", "", "c"}}},
        {"RandomAccessCountsRowsOfEveryKind",
         "[T]\n// c\na\nb\n[U]\n",
         {{"begin", "T", "true"},
          {"at", "0", "// c"},
          {"at", "2", "b"},
          {"at", "1", "// c"},
          {"first", "", ""},
          {"at", "0", "[T]"},
          {"at", "3", "b"},
          {"at", "4", "EMPTY"},
          {"at", "99", "EMPTY"}}},
        {"KeyLookupsTakeTheFirstPrefixMatch",
         "[S]\na=1\nmaxhp=5\nmax=7\n  Name = Sword Of X \nv=x=y\n[T]\nq=1\n",
         {{"begin", "S", "true"},
          {"key", "max", "5"},
          {"key", "a", "1"},
          {"key", "NAME", "Sword Of X"},
          {"key", "v", "x=y"},
          {"key", "q", "<none>"},
          {"key", "z", "<none>"}}},
        {"KeyLookupsWithoutASectionStartAtRowZeroOrOne",
         "a=0\nb=1\n[S]\nc=2\n",
         {{"key", "a", "0"},
          {"key", "c", "<none>"},
          {"begin", "[X]", "false"},
          {"key", "a", "<none>"},
          {"key", "b", "1"},
          {"key", "c", "<none>"}}},
        {"KeyLookupsMoveTheCursor",
         "[S]\na=1\nb=2\n",
         {{"begin", "S", "true"}, {"key", "a", "1"}, {"current", "", "a=1"}, {"rows", "", "a=1,b=2"}}},
        {"SectionWalk",
         "x\n[Table]\n1\n[Other]\t// note\n// c\n2\n",
         {{"firstsection", "", "Table"},
          {"current", "", "1"},
          {"nextsection", "", "Other \t// note"},
          {"current", "", "2"},
          {"nextsection", "", "none"}}},
        {"SectionStringStartsEmptyEachCall",
         "[S]\na\tb\n//c\nd\n[T]\ne\n",
         {{"begin", "S", "true"}, {"string", "", "a\tb/d/"}, {"begin", "S", "true"}, {"string", "", "a\tb/d/"}}},
    };
    return *scenarios;
}

template <class Reader>
std::string Column0(const typename Reader::Row& row) {
    // A row of kind LINE_NONE is what reading beyond the rows gives. It is named EMPTY to keep it
    // apart from a real row whose first cell is empty or missing, which gives an empty text.
    if (row.LineType == DataFile::LineKind::LINE_NONE) {
        return "EMPTY";
    }
    return row.values.empty() ? "" : row.values[0];
}

template <class Reader>
std::string RunCursorStep(Reader& reader, const CursorStep& step) {
    // This is a reference, so moves made through it and moves made through the reader act on the
    // same position.
    auto& cursor = reader.CurrentSection();
    if (step.op == "begin") {
        return reader.BeginSection(step.arg) ? "true" : "false";
    }
    if (step.op == "rows") {
        std::string joined;
        // Enumerating starts from where the cursor stands and moves it on. A second "rows"
        // straight after the first therefore yields nothing until a "begin" goes back to the
        // section.
        for (const auto& row : reader) {
            joined += (joined.empty() ? "" : ",") + Column0<Reader>(row);
        }
        return joined;
    }
    if (step.op == "current") {
        return Column0<Reader>(reader.CurrentRow());
    }
    if (step.op == "end") {
        return reader.IsEndOfSection() ? "true" : "false";
    }
    if (step.op == "pos") {
        return std::to_string(cursor.CurrentRowIndex()) + "/" + std::to_string(cursor.CurrentRowAtSection());
    }
    if (step.op == "count") {
        return std::to_string(cursor.DataCount());
    }
    if (step.op == "at") {
        return Column0<Reader>(cursor[std::stoi(step.arg)]);
    }
    if (step.op == "first") {
        cursor.FirstSectionLine();
        return "";
    }
    if (step.op == "firstline") {
        cursor.FirstLine(std::stoi(step.arg));
        return "";
    }
    if (step.op == "clear") {
        cursor.Clear();
        return "";
    }
    if (step.op == "firstsection" || step.op == "nextsection") {
        // Only the chosen call is made, which matters because either one moves the cursor. Both
        // may return null when no section is left.
        auto* section = step.op == "firstsection" ? reader.GetFirstSection() : reader.GetNextSection();
        return section != nullptr ? section->SectionName() : "none";
    }
    if (step.op == "key") {
        const auto value = reader.ReadKeyData(step.arg);
        return value.str.has_value() ? *value.str : "<none>";
    }
    if (step.op == "string") {
        std::string text = cursor.SectionString();
        // Line ends become slashes in a local copy, so expected texts stay on one line: the rows
        // "a\tb" and "d" appear as "a\tb/d/".
        for (char& c : text) {
            if (c == '\n') {
                c = '/';
            }
        }
        return text;
    }
    // A misspelt op is reported here, since its empty result alone would match a step that expects
    // nothing.
    ADD_FAILURE() << "unknown step " << step.op;
    return "";
}

// Loads each scenario's text through `load(reader, text)` and runs its steps.
template <class Reader, class Load>
void RunCursorScenarios(Load&& load) {
    // Reader is given explicitly and load is deduced. load must return something that converts to
    // bool, true once the text is in the reader.
    for (const CursorScenario& scenario : CursorScenarios()) {
        Reader reader;
        // A failed load leaves the function at once, so the scenarios after it do not run.
        ASSERT_TRUE(load(reader, scenario.text)) << scenario.name;
        for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
            const CursorStep& step = scenario.steps[i];
            // A mismatch does not stop the scenario. As later steps go on from the same cursor,
            // the first failure reported is the one to look at.
            EXPECT_EQ(RunCursorStep(reader, step), step.expect)
                << scenario.name << ", step " << i << ": " << step.op << " " << step.arg;
        }
    }
}

}  // namespace DataFileTest
