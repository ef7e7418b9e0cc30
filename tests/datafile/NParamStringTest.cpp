// Parameterised messages: writing, resolving, stored-text references.

#include "datafile/nlib/NParamString.h"

#include <gtest/gtest.h>

#include "datafile/nlib/NTextManager.h"
#include "platform/core/ProcessState.h"

namespace {

using NLibCs::NParamString;
using NLibCs::NTextManager;

class NParamStringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The group has to be registered first, because SetText does not create a missing one.
        m_store.RegistTextGroup("menu", false);
        m_store.SetText("menu", "start", "Start {n}");
        m_store.SetText("menu", "name", "Knight");
    }
    void TearDown() override { fen::ProcessState::ResetAll(); }
    NTextManager m_store;
};

TEST_F(NParamStringTest, WritesTheMessageText) {
    NParamString message;
    message.SetFormat("HP {hp}/{max}");
    message.AddParam("{hp}", 5);
    message.AddParam("{ratio}", 0.5f);
    message.AddParam("{ok}", true);
    message.AddParam("{who}", "menu", "name");
    // The stored text is written as a reference, not as its content "Knight", so it is looked up
    // only when the message is resolved. Numbers and booleans are written as text, with true as
    // "True".
    EXPECT_EQ(message.ToString(),
              "[FORMAT]\r\nHP {hp}/{max}\r\n[PARAMS]\r\n{hp}\t5\r\n{ratio}\t0.5\r\n{ok}\tTrue\r\n"
              "{who}\t$TXTKEY$\tmenu|name\r\n");
    // Setting a new format also drops the rows added before, so the parameter section is empty.
    // Clear goes further and leaves no section headings either.
    message.SetFormat("menu", "start");
    EXPECT_EQ(message.ToString(), "[FORMAT]\r\n$TXTKEY$\tmenu|start\r\n[PARAMS]\r\n");
    message.Clear();
    EXPECT_EQ(message.ToString(), "");
}

TEST_F(NParamStringTest, ResolvesPlaceholdersInRowOrder) {
    NParamString message;
    message.SetFormat("HP {hp}/{max}");
    message.AddParam("{hp}", 5);
    message.AddParam("{max}", 9);
    const std::string written = message.ToString();
    EXPECT_EQ(message.ParseParamString(written, &m_store), "HP 5/9\r\n");
    EXPECT_EQ(message.ToString(), "HP 5/9\r\n") << "resolving replaces the written message";

    NParamString chained;
    chained.SetFormat("{a}");
    chained.AddParam("{a}", "<{b}>");
    chained.AddParam("{b}", "B");
    // Rows are applied one after another to the growing result: {a} brings in "<{b}>", which the
    // later row for {b} then fills. With the rows swapped, {b} would have had its turn before it
    // appeared.
    EXPECT_EQ(chained.ParseParamString(chained.ToString(), nullptr), "<B>\r\n");
}

TEST_F(NParamStringTest, StoredTextsAsFormatAndValues) {
    NParamString message;
    message.SetFormat("menu", "start");
    message.AddParam("{n}", "menu", "name");
    // A stored text used as the format gets no line end added, unlike a format written out in the
    // message.
    EXPECT_EQ(message.ParseParamString(message.ToString(), &m_store), "Start Knight");
    NParamString unresolved;
    unresolved.SetFormat("menu", "start");
    EXPECT_EQ(unresolved.ParseParamString(unresolved.ToString(), nullptr), "menu|start");
    struct Case {
        const char* reference;
        const char* result;
    };
    // Empty parts between bars are dropped, and exactly two must remain: "|menu||name|" works,
    // while "menu|" and "a|b|c" come back as they are. A missing group gives a marker, a missing
    // key an empty text.
    for (const Case c :
         {Case{"menu|name", "Knight"}, Case{"menu|", "menu|"}, Case{"a|b|c", "a|b|c"}, Case{"|menu||name|", "Knight"},
          Case{"nope|x", "(noTextGroup:nope,x)"}, Case{"menu|absent", ""}}) {
        EXPECT_EQ(NParamString::__get_text_at_textmanager(&m_store, c.reference), c.result) << c.reference;
        EXPECT_EQ(NParamString::__get_text_at_textmanager(nullptr, c.reference), c.reference);
    }
}

TEST_F(NParamStringTest, MissingSections) {
    NParamString message;
    // Without parameters the format lines are still cleaned: the note line goes, leading blanks
    // are trimmed, and the line-end escape stays unreplaced.
    EXPECT_EQ(message.ParseParamString("[FORMAT]\r\nline{\\r\\n}one\r\n# note\r\n  two\r\n", &m_store),
              "line{\\r\\n}one\r\ntwo\r\n");
    EXPECT_EQ(message.ParseParamString("[PARAMS]\r\nString\tX\r\n", &m_store), "(ParamXError)");
    EXPECT_EQ(message.ParseParamString("", &m_store), "(ParamStringError)");
}

TEST_F(NParamStringTest, ValuesWithLineEndsStayOneValue) {
    NParamString message;
    message.SetFormat("{a}|{b}");
    message.AddParam("{a}", "one\r\ntwo\nthree");
    message.AddParam("{b}", "B");
    // A real line end would split the row, so it is written as an escape. Resolving turns each
    // escape into \r\n, so the lone \n before "three" does not come back in its original form.
    EXPECT_EQ(message.ToString(), "[FORMAT]\r\n{a}|{b}\r\n[PARAMS]\r\n{a}\tone{\\r\\n}two{\\r\\n}three\r\n{b}\tB\r\n");
    EXPECT_EQ(message.ParseParamString(message.ToString(), nullptr), "one\r\ntwo\r\nthree|B\r\n");
}

TEST_F(NParamStringTest, EmptyPlaceholdersAreSkipped) {
    NParamString message;
    message.SetFormat("keep {x}");
    message.AddParam("", "nothing");
    message.AddParam("{x}", "X");
    // The row with the empty placeholder changes nothing and does not stop the rows after it.
    EXPECT_EQ(message.ParseParamString(message.ToString(), nullptr), "keep X\r\n");
}

}  // namespace
