// Key lookups, field names, section lookups and the row operations built on them (the cursor scenarios cover the
// walks both readers share).

#include <gtest/gtest.h>

#include <sstream>

#include "datafile/nlib/NDataStr.h"
#include "datafile/ts/TsDataReader.h"
#include "datafile/ts/TsDataSection.h"
#include "datafile/ts/TsDataStr.h"
#include "datafile/ts/TsLibsExceptions.h"
#include "support/TempDir.h"

namespace {

using TsLibs::TsDataReader;

// Uses EXPECT_TRUE because a gtest ASSERT needs a function returning void; a failed load is
// reported and the caller still gets its reader. The stream may end here, as the rows do not read
// from it later.
std::unique_ptr<TsDataReader> Loaded(const std::string& text) {
    auto reader = std::make_unique<TsDataReader>();
    std::istringstream in(text);
    EXPECT_TRUE(reader->LoadFromResources(in));
    return reader;
}

// Two lookups read the same rows differently. The no-exception form looks at column zero,
// lower-cases the value and ends it at a second equals sign, so "Speed = 1.5=fast" gives "1.5".
// The returning form keeps case, later equals signs and the following columns, giving
// "1.5=fast\tx".
TEST(TsDataReaderKeyTest, TheNoExceptionLookupReadsColumnZeroLowerCased) {
    auto reader = Loaded("[S]\nName=Sword\nSpeed = 1.5=fast\tx\nplain\n");
    ASSERT_TRUE(reader->BeginSection("S"));
    EXPECT_EQ(static_cast<std::string>(reader->ReadKeyData("name")), "Sword");
    std::string value;
    EXPECT_TRUE(reader->ReadKeyDataNoException("NAME", &value, "d"));
    EXPECT_EQ(value, "sword");
    EXPECT_TRUE(reader->ReadKeyDataNoException("SPEED", &value, "d"));
    EXPECT_EQ(value, "1.5");
    EXPECT_EQ(static_cast<std::string>(reader->ReadKeyData("SPEED")), "1.5=fast\tx");
    // A row without an equals sign counts as no key: the result is false and the default replaces
    // whatever the variable held.
    EXPECT_FALSE(reader->ReadKeyDataNoException("plain", &value, "d"));
    EXPECT_EQ(value, "d");
    // The returning form does not raise for a missing key; it gives a cell whose optional text is
    // unset, which the caller has to test.
    EXPECT_FALSE(reader->ReadKeyData("missing").str.has_value());
}

TEST(TsDataReaderKeyTest, RaisingLookupsNameTheFileSectionAndKey) {
    auto reader = Loaded("[S]\na=1\n");
    ASSERT_TRUE(reader->BeginSection("S"));
    std::string value;
    try {
        // The form that fills a variable raises for a missing key even though a default is passed.
        // ADD_FAILURE catches the case where it returns normally.
        reader->ReadKeyData("Missing", &value, "d");
        ADD_FAILURE();
    } catch (const TsLibs::NoKeyDataException& error) {
        // Text loaded from a stream has no path, so the message shows "[DownloadString]" as the
        // file name. The key keeps the caller's spelling.
        EXPECT_STREQ(error.what(),
                     "NoKeyDataException: FileName : [DownloadString], SectionName : S, KeyName : Missing");
    }
    EXPECT_THROW((void)static_cast<std::string>(reader->CurrentSection()["gone"]), TsLibs::NoKeyDataException);
    EXPECT_EQ(static_cast<int>(reader->CurrentSection()["a"]), 1);

    fen::test::TempDir dir;
    fen::test::WriteFile(dir / "keys.txt", "[S]\r\na=1\r\n");
    TsDataReader named;
    ASSERT_TRUE(named.Load((dir / "keys.txt").string()));
    // BeginSection takes the name with or without brackets, and the message below repeats it in
    // the form given here: "[S]", where the first reader gave "S".
    ASSERT_TRUE(named.BeginSection("[S]"));
    try {
        named.ReadKeyData("b", &value, "");
        ADD_FAILURE();
    } catch (const TsLibs::NoKeyDataException& error) {
        EXPECT_EQ(std::string(error.what()),
                  "NoKeyDataException: FileName : " + (dir / "keys.txt").string() + ", SectionName : [S], KeyName : b");
    }
    EXPECT_STREQ(TsLibs::NoSectionException(named, "[Q]").what(),
                 ("NoSectionException: FileName : " + (dir / "keys.txt").string() + ", SectionName : [Q]").c_str());
    TsLibs::TsDataStr text;
    text.str = "x";
    EXPECT_STREQ(TsLibs::ParseFailedException(text, 7).what(), "ParseFailedException: NDataStr(x) to std::uint32_t.");
}

// A key that is present but does not parse gives false and a zero value, not the default: "abc"
// leaves n at 0 rather than 5. An absent key raises instead, whatever the default.
TEST(TsDataReaderKeyTest, TypedLookups) {
    auto reader = Loaded("[S]\nn=42\nbad=abc\nf=2.5\nt=TRUE\nu=untrue\nz=0\nyes=Yes\ntwo=2\n");
    ASSERT_TRUE(reader->BeginSection("S"));
    std::int32_t n = 0;
    EXPECT_TRUE(reader->ReadKeyData("n", &n, 5));
    EXPECT_EQ(n, 42);
    EXPECT_FALSE(reader->ReadKeyData("bad", &n, 5));
    EXPECT_EQ(n, 0);
    EXPECT_THROW(reader->ReadKeyData("nothing", &n, 5), TsLibs::NoKeyDataException);
    float f = 0;
    EXPECT_TRUE(reader->ReadKeyData("f", &f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    std::uint16_t u16 = 1;
    // "2.5" is a good float but no whole number, so the same cell fails here and the old value 1
    // is overwritten with 0.
    EXPECT_FALSE(reader->ReadKeyData("f", &u16));
    EXPECT_EQ(u16, 0);
    struct BoolCase {
        const char* key;
        bool result;
        bool value;
    };
    // The result says whether the word was understood, the value what was stored. "untrue" and "2"
    // both count as true and "0" as false; "Yes" is not understood, yet the variable ends up true,
    // the same as the default passed in.
    for (const BoolCase c : {BoolCase{"t", true, true}, BoolCase{"u", true, true}, BoolCase{"z", true, false},
                             BoolCase{"yes", false, true}, BoolCase{"two", true, true}}) {
        bool value = false;
        EXPECT_EQ(reader->ReadKeyData(c.key, &value, true), c.result) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
}

TEST(TsDataReaderKeyTest, MissingSectionGivesAnEmptySection) {
    auto reader = Loaded("[S]\na=1\nb\n");
    // Indexing by an unknown name gives a separate empty section instead of null, so loops over it
    // run zero times and key lookups on it raise. A name that is found gives the reader's own
    // current section, which moves with the cursor.
    TsLibs::TsDataSection& missing = (*reader)["Nope"];
    EXPECT_NE(&missing, &reader->CurrentSection());
    int rows = 0;
    for (const auto& row : missing) {
        (void)row;
        ++rows;
    }
    EXPECT_EQ(rows, 0);
    EXPECT_THROW((void)static_cast<std::string>(missing["a"]), TsLibs::NoKeyDataException);
    EXPECT_EQ(reader->CurrentSection().CurrentRowIndex(), -1);  // the failed search cleared the real cursor
    TsLibs::TsDataSection& found = (*reader)["S"];
    EXPECT_EQ(&found, &reader->CurrentSection());
    // Counts the two data rows and leaves the header out. The second argument does not change the
    // count.
    EXPECT_EQ(reader->GetRowCountAt("S", "ignored"), 2);
    EXPECT_EQ(reader->GetRowCountAt("Nope", ""), 0);
}

TEST(TsDataReaderKeyTest, ReadSectionGivesEachDataRowAndALineEnd) {
    auto reader = Loaded("[S]\na\tb\n//c\nd\n[T]\ne\n");
    // The reference form appends, so "kept:" survives in front of the rows. The pointer form
    // further down replaces the old text "x". Both leave out the comment row.
    std::string text = "kept:";
    EXPECT_TRUE(reader->ReadSection("S", text));
    EXPECT_EQ(text, "kept:a\tb\nd\n");
    std::string out = "x";
    // A missing section still gives true, and the text becomes empty rather than "default".
    EXPECT_TRUE(reader->ReadSection("Nope", &out, "default"));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(reader->ReadSection("T", &out, "default"));
    EXPECT_EQ(out, "e\n");
}

// Repeated names are told apart without regard to case: columns 1, 2 and 3, written hp, HP and hp,
// become hp, hp1 and hp2. Lookups ignore case too, so "HP" finds column 1, not column 2.
TEST(TsDataReaderKeyTest, FieldNamesGetNumericSuffixesAndColumnNamesMoveTheCursor) {
    auto reader = Loaded("[FieldNames]\nname\thp\tHP\thp\n[Table]\nSword\t10\t20\t30\nBow\t5\t6\t7\n");
    EXPECT_TRUE(reader->ReadFieldNames());
    EXPECT_EQ(reader->GetFieldIndex("name"), 0);
    EXPECT_EQ(reader->GetFieldIndex("HP"), 1);
    EXPECT_EQ(reader->GetFieldIndex("hp1"), 2);
    EXPECT_EQ(reader->GetFieldIndex("hp2"), 3);
    EXPECT_EQ(reader->GetFieldIndex("mp"), -1);
    EXPECT_EQ(reader->FieldIndex().size(), 4u);

    ASSERT_TRUE(reader->BeginSection("Table"));
    auto rows = reader->GetEnumerator();
    ASSERT_TRUE(rows.MoveNext());
    const TsDataReader::Row& sword = rows.Current();
    // hp1 is column 2, so Sword's row "Sword 10 20 30" gives 20. An unknown column name gives the
    // text "(null)" instead of raising.
    EXPECT_EQ(static_cast<int>(sword["hp1"]), 20);
    EXPECT_EQ(static_cast<std::string>(sword["mp"]), "(null)");
    // The lookup moved the cursor into the field-name section: the enumeration goes on from there.
    EXPECT_FALSE(rows.MoveNext());

    // This row belongs to no reader and so has no field names: a lookup by name falls back to the
    // first cell. An index past the last cell gives "(null)".
    TsDataReader::Row orphan;
    orphan.values = {"first", "second"};
    EXPECT_EQ(static_cast<std::string>(orphan["anything"]), "first");
    EXPECT_EQ(static_cast<std::string>(orphan[1]), "second");
    EXPECT_EQ(static_cast<std::string>(orphan[2]), "(null)");

    // The header spelt "[FiledNames]" is accepted as well, so data files that use that spelling
    // keep their column names.
    auto misspelt = Loaded("[FiledNames]\nA\tb\n");
    EXPECT_TRUE(misspelt->ReadFieldNames());
    EXPECT_EQ(misspelt->GetFieldIndex("a"), 0);
    auto none = Loaded("[Table]\nx\n");
    EXPECT_FALSE(none->ReadFieldNames());
}

TEST(TsDataReaderKeyTest, RowToSamples) {
    TsDataReader::Row row;
    row.__parse_from("x\t5\t2.5\t1");
    // The type each sample already holds decides how its cell is parsed, so the vector must be
    // filled with values of the wanted types before the call.
    std::vector<DataFile::Sample> samples = {std::string(), std::int32_t{0}, float{0}};
    EXPECT_TRUE(row.GetColumn(samples));
    EXPECT_EQ(std::get<std::string>(samples[0]), "x");
    EXPECT_EQ(std::get<std::int32_t>(samples[1]), 5);
    EXPECT_FLOAT_EQ(std::get<float>(samples[2]), 2.5f);
    std::vector<DataFile::Sample> withBool = {std::string(), std::int64_t{0}, double{0}, false};
    EXPECT_FALSE(row.GetColumn(withBool));  // "1" is no bool word for the cell value
    EXPECT_EQ(std::get<std::int64_t>(withBool[1]), 5);
    EXPECT_FALSE(std::get<bool>(withBool[3]));

    // An int8 sample is refused although "5" would fit. Samples before the refused one are already
    // written and later ones stay untouched, so the float keeps its 9; after a false result the
    // vector can be half filled.
    std::vector<DataFile::Sample> other = {std::string(), std::int8_t{0}, float{9}};
    EXPECT_FALSE(row.GetColumn(other));
    EXPECT_EQ(std::get<std::string>(other[0]), "x");
    EXPECT_FLOAT_EQ(std::get<float>(other[2]), 9.0f);

    std::vector<DataFile::Sample> vector = {std::string(), glm::vec2()};
    EXPECT_FALSE(row.GetColumn(vector));  // this reader has no vector samples
    std::vector<DataFile::Sample> absent = {std::monostate()};
    EXPECT_FALSE(row.GetColumn(absent));
    // Five samples against a row of four cells: asking for more than the row has is a failure.
    std::vector<DataFile::Sample> tooMany(5, std::string());
    EXPECT_FALSE(row.GetColumn(tooMany));
    std::vector<DataFile::Sample> badNumber = {std::int32_t{1}};
    EXPECT_FALSE(row.GetColumn(badNumber));
}

TEST(TsDataReaderKeyTest, RowTextsAndClear) {
    TsDataReader::Row row;
    EXPECT_EQ(row.ToString(), "LINE_NONE: X");
    EXPECT_EQ(row.ToDataString(), "");
    row.__parse_from("a\t\tb");
    // A data row prints a bar after each cell, the empty middle one included; ToDataString gives
    // back the TAB-separated text.
    EXPECT_EQ(row.ToString(), "LINE_DATA:\ta||b|");
    EXPECT_EQ(row.ToDataString(), "a\t\tb");
    TsDataReader::Row one;
    one.__parse_from("[Table]");
    EXPECT_EQ(one.ToString(), "LINE_SECTION:\t[Table]");
    // The kind can be set to any number; one outside the enumeration shows as that number.
    one.LineType = static_cast<DataFile::LineKind>(9);
    EXPECT_EQ(one.ToString(), "9:\t[Table]");
    // Sets the separate column list by hand so that Clear has to reset it along with the ordinary
    // cells.
    row.arrValues = std::vector<std::string>{"z"};
    row.Clear();
    EXPECT_EQ(row.LineType, DataFile::LineKind::LINE_NONE);
    EXPECT_EQ(row.ColumnCount(), 0);
    EXPECT_EQ(row.ArrValues(), nullptr);
}

// The rows are 0 "[S]", 1 "<a>", 2 "1", 3 "<b>" and 4 "2". Skipping from the header to the first
// data row therefore gives 2.
TEST(TsDataReaderKeyTest, SubsectionWalks) {
    auto reader = Loaded("[S]\n<a>\n1\n<b>\n2\n");
    ASSERT_TRUE(reader->BeginSection("S"));
    auto& cursor = reader->CurrentSection();
    EXPECT_EQ(reader->NextDataLine(false), 2);
    reader->UseSubSection = true;
    // Puts the cursor on "<b>". That row ends a subsection only while UseSubSection is on, which
    // is why the same position answers true and then false.
    cursor.FirstLine(3);
    EXPECT_TRUE(reader->IsEndOfSubSection());
    reader->UseSubSection = false;
    EXPECT_FALSE(reader->IsEndOfSubSection());
    EXPECT_EQ(reader->NextDataLine(true), 4);
    // Walking past the last row, 4, gives 6, so code that uses the returned index must check for
    // the end first.
    EXPECT_EQ(reader->NextDataLine(true), 6);
    EXPECT_TRUE(reader->IsEndOfSection());
    EXPECT_TRUE(reader->IsEOF());
    reader->FirstLine();
    EXPECT_EQ(cursor.CurrentRowIndex(), 0);
    EXPECT_FALSE(reader->IsEOF());
}

TEST(TsDataReaderKeyTest, TheSecondRowEnumerator) {
    auto reader = Loaded("[S]\na\nb\n[T]\n");
    ASSERT_TRUE(reader->BeginSection("S"));
    // Unlike the enumerator from GetEnumerator, this one has a current row before the first
    // MoveNext, so the first call steps to "b" and a MoveNext-first loop would miss "a". Reset is
    // allowed and goes back to the section header, not to the first data row.
    TsDataReader::_RowEnum rows(reader.get());
    EXPECT_EQ(rows.Current().values[0], "a");
    EXPECT_TRUE(rows.MoveNext());
    EXPECT_EQ(rows.Current().values[0], "b");
    EXPECT_FALSE(rows.MoveNext());
    rows.Reset();
    EXPECT_EQ(rows.Current().values[0], "[S]");
}

}  // namespace
