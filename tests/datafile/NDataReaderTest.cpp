// The older reader: the shared line and cursor tables, then each of its differences from the newer reader.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "CursorScenarios.h"
#include "DataFileTestUtil.h"
#include "LineCases.h"
#include "datafile/common/ReaderMessages.h"
#include "datafile/nlib/NDataReader.h"
#include "datafile/nlib/NEncrypt.h"
#include "datafile/nlib/NLibCsExceptions.h"
#include "datafile/ts/TsDataReader.h"
#include "datafile/ts/TsLibsExceptions.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "support/TempDir.h"

namespace {

using DataFileTest::Describe;
using NLibCs::NDataReader;

// Checks NDataReader from the splitting of single lines up to keyed, typed and vector lookups,
// exceptions that log themselves, and scrambled containers. The shared line cases run through
// text, stream, file and single-row parsing; later tests pin its own rules, some beside
// TsDataReader. Keyed reads follow one order: load, begin a section, then look up. The log is
// captured for the whole test, and ResetAll runs afterwards because editor mode and the optimize
// switch are static.
class NDataReaderTest : public ::testing::Test {
  protected:
    void TearDown() override { fen::ProcessState::ResetAll(); }
    fen::test::TempDir m_dir;
    // Gathers records from the start of the test, so a test that counts them calls Clear() once
    // earlier steps have logged.
    fen::ScopedLogCapture m_log;
};

// Uses EXPECT, as ASSERT cannot be used in a function that returns a value; after a failed load
// the caller still gets a reader.
std::unique_ptr<NDataReader> Loaded(const std::string& text) {
    auto reader = std::make_unique<NDataReader>();
    EXPECT_TRUE(reader->LoadFrom(text));
    return reader;
}

TEST_F(NDataReaderTest, LineTable) {
    NDataReader reader;
    // The three runs end the tested line with CR LF, a lone CR and a lone LF. One reader serves
    // them all, so each load must replace the earlier rows or the count of two would fail. The
    // lambdas return a reference to the reader's rows, not a copy.
    DataFileTest::RunLineCasesThrough(
        "LoadFrom(text)", "x\n", "\r\n", [&](const std::string& text) -> auto& {
            EXPECT_TRUE(reader.LoadFrom(text));
            return reader.Rows();
        });
    DataFileTest::RunLineCasesThrough(
        "LoadFrom(stream)", "x\n", "\r", [&](const std::string& text) -> auto& {
            std::istringstream in(text);
            EXPECT_TRUE(reader.LoadFrom(in));
            return reader.Rows();
        });
    DataFileTest::RunLineCasesThrough(
        "Load(file)", "x\r\n", "\n", [&](const std::string& text) -> auto& {
            fen::test::WriteFile(m_dir / "lines.txt", text);
            EXPECT_TRUE(reader.Load((m_dir / "lines.txt").string()));
            return reader.Rows();
        });
    // Here the row is parsed alone, with no line before it and no reader that owns it.
    for (const DataFileTest::LineCase& c : DataFileTest::LineCases()) {
        NDataReader::Row row;
        row.__parse_from(c.line);
        DataFileTest::ExpectRowIs(row, c, "Row.__parse_from");
    }
}

TEST_F(NDataReaderTest, CursorScenarios) {
    // The lambda is needed because LoadFrom is overloaded and its bare name would not say which
    // one is meant.
    DataFileTest::RunCursorScenarios<NDataReader>(
        [](NDataReader& reader, const std::string& text) { return reader.LoadFrom(text); });
}

TEST_F(NDataReaderTest, AWholeTextEndsLinesAtCrLfOrCrLf) {
    // CR LF counts as one end, so no blank row appears between b and c, and d is kept without any
    // line end.
    auto reader = Loaded("a\nb\r\nc\rd");
    EXPECT_EQ(Describe(reader->Rows()),
              (std::vector<std::string>{"LINE_DATA:a", "LINE_DATA:b", "LINE_DATA:c", "LINE_DATA:d"}));
    auto fromContext = NDataReader::FromContext("a\nb");
    ASSERT_NE(fromContext, nullptr);
    EXPECT_EQ(fromContext->Rows().size(), 2u);
    // The binding text load goes through it too; the section filter still ends lines at CR LF only.
    class Count : public NDataReader::IBindee, public NDataReader::IRowBindee {
      public:
        // The two interfaces differ in what they are handed: this one gets the reader with all its
        // rows, the other gets one row per call. LoadFrom with a section name uses the second.
        bool ReadFrom(NDataReader& dr) override {
            rows = dr.Rows().size();
            return true;
        }
        bool ReadFrom(const NDataReader::Row& row) override {
            lines.push_back(row.ToDataString());
            return true;
        }
        std::size_t rows = 0;
        std::vector<std::string> lines;
    } count;
    NDataReader binding;
    EXPECT_TRUE(binding.LoadFrom("a\nb\rc", &count));
    EXPECT_EQ(count.rows, 3u);
    // Splitting at CR LF only leaves a and b in one row with the line feed inside it, where the
    // load above made three rows of its text.
    EXPECT_TRUE(binding.LoadFrom("[T]\r\na\nb\r\n", "[T]", &count));
    EXPECT_EQ(count.lines, std::vector<std::string>{"a\nb"});
}

TEST_F(NDataReaderTest, WithHashingOnOnlyTheHashedNameIsTried) {
    const std::string plain = (m_dir / "Texts.ndt").string();
    // The hash covers the file name without its directory, so the hashed file lies beside the
    // plain one.
    const std::string hashed = (m_dir / NDataReader::GetMD5("Texts.ndt")).string();
    fen::test::WriteFile(plain, "plain\r\n");
    NDataReader reader;
    reader.UseFileNameEncryption = true;
    testing::internal::CaptureStdout();
    // Fails although the plain file exists: there is no fallback. The hashed path is kept even
    // after the failure, as the checks on EncryptedFileName and GetName() show.
    EXPECT_FALSE(reader.Load(plain));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), hashed + " does not exist.\n");
    EXPECT_EQ(reader.EncryptedFileName, hashed);
    EXPECT_EQ(reader.GetName(), hashed);

    fen::test::WriteFile(hashed, "hashed\r\n");
    ASSERT_TRUE(reader.Load(plain));
    EXPECT_EQ(Describe(reader.Rows()), std::vector<std::string>{"LINE_DATA:hashed"});
    // Reading the text directly follows the same rule: the plain path is given, the hashed file's
    // content comes back.
    EXPECT_EQ(reader.GetFileString(plain), "hashed\r\n");

    // In the editor the plain name is read and nothing is hashed.
    NDataReader::SetEditorMode(true);
    // UseFileNameEncryption is still true, so editor mode overrides it. GetName() is then empty,
    // and the path is found in FileName.
    ASSERT_TRUE(reader.Load(plain));
    EXPECT_EQ(Describe(reader.Rows()), std::vector<std::string>{"LINE_DATA:plain"});
    EXPECT_EQ(reader.GetName(), "");
    EXPECT_EQ(reader.FileName, plain);
}

TEST_F(NDataReaderTest, WithHashingOffTheNameIsUsedAsGiven) {
    fen::test::WriteFile(m_dir / NDataReader::GetMD5("only.ndt"), "hashed\r\n");
    // Lets the bare file names below resolve inside the temporary directory. The destructor goes
    // back to the previous directory before the fixture removes this one.
    DataFileTest::ScopedCurrentDir here(m_dir.Str());
    NDataReader reader;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(reader.Load("only.ndt"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "only.ndt does not exist.\n");
    // The second argument turns hashing on for this read, so the file that the plain load has just
    // missed is found.
    EXPECT_EQ(NDataReader::FromFile("only.ndt", true) != nullptr, true);
    fen::test::WriteFile(m_dir / "rel.ndt", "r\r\n");
    ASSERT_TRUE(reader.Load("rel.ndt"));
    EXPECT_EQ(reader.GetName(), "rel.ndt");
}

TEST_F(NDataReaderTest, TheKeyLookupReadsTheWholeRowAndKeepsItsCase) {
    // The first equals sign splits key from value and the spaces around it are dropped; everything
    // after it belongs to the value, even a further equals sign or a tab.
    auto reader = Loaded("[S]\nSpeed = 1.5=fast\tx\nmaxhp=10\nmax=3\nplain\n");
    ASSERT_TRUE(reader->BeginSection("S"));
    std::string value;
    EXPECT_TRUE(reader->ReadKeyDataNoException("SPEED", &value, "d"));
    EXPECT_EQ(value, "1.5=fast\tx");
    // The earlier row maxhp=10 answers for max, not max=3, so the order of the rows matters here.
    EXPECT_TRUE(reader->ReadKeyDataNoException("max", &value, "d"));
    EXPECT_EQ(value, "10");
    // A row without an equals sign holds no key, so the default is given.
    EXPECT_FALSE(reader->ReadKeyDataNoException("plain", &value, "d"));
    EXPECT_EQ(value, "d");
    EXPECT_EQ(static_cast<std::string>(reader->CurrentSection()["speed"]), "1.5=fast\tx");

    TsLibs::TsDataReader newer;
    // The same line gives only 1.5 in the newer reader, which ends the value at the second equals
    // sign.
    ASSERT_TRUE(newer.LoadFrom("[S]\r\nSpeed = 1.5=fast\tx\r\n"));
    ASSERT_TRUE(newer.BeginSection("S"));
    EXPECT_TRUE(newer.ReadKeyDataNoException("SPEED", &value, "d"));
    EXPECT_EQ(value, "1.5");
}

TEST_F(NDataReaderTest, TypedLookups) {
    auto reader = Loaded("[S]\nn=42\nbad=abc\nf=2.5\nt=TRUE\nu=untrue\none=1\nno=False\nz=0\nyes=yes\n");
    ASSERT_TRUE(reader->BeginSection("S"));
    std::int32_t n = 7;
    EXPECT_TRUE(reader->ReadKeyDataNoException("n", &n, 5));
    EXPECT_EQ(n, 42);
    // The two failures differ: a value that is there but does not parse gives 0, while a missing
    // key gives the default 5.
    EXPECT_FALSE(reader->ReadKeyDataNoException("bad", &n, 5));
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(reader->ReadKeyDataNoException("missing", &n, 5));
    EXPECT_EQ(n, 5);
    std::uint64_t big = 1;
    EXPECT_FALSE(reader->ReadKeyDataNoException("missing", &big));
    EXPECT_EQ(big, 0u);
    double d = 0;
    EXPECT_TRUE(reader->ReadKeyDataNoException("f", &d));
    EXPECT_DOUBLE_EQ(d, 2.5);
    // Passing a default does not help here: ReadKeyData raises for a missing key where the
    // NoException form returns false.
    EXPECT_THROW(reader->ReadKeyData("missing", &n, 5), NLibCs::NoKeyDataException);
    struct BoolCase {
        const char* key;
        bool result;
        bool value;
    };
    // Case is ignored, and untrue also reads as true. For yes the call fails, and value goes from
    // false to true, the default passed in; a number that does not parse becomes 0 instead.
    for (const BoolCase c : {BoolCase{"t", true, true}, BoolCase{"u", true, true}, BoolCase{"one", true, true},
                             BoolCase{"no", true, false}, BoolCase{"z", true, false}, BoolCase{"yes", false, true}}) {
        bool value = false;
        EXPECT_EQ(reader->ReadKeyDataNoException(c.key, &value, true), c.result) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
        // Only a missing key raises: for yes, ReadKeyData returns false just like the other form.
        bool raised = false;
        EXPECT_EQ(reader->ReadKeyData(c.key, &raised, true), c.result) << c.key;
    }
}

TEST_F(NDataReaderTest, VectorLookupsAndGetters) {
    auto reader = Loaded("[S]\nv=(1.5, -2)\nw=1,2,3\n");
    ASSERT_TRUE(reader->BeginSection("S"));
    glm::vec2 v(9.0f);
    EXPECT_TRUE(reader->ReadKeyData("v", &v));
    EXPECT_EQ(v, glm::vec2(1.5f, -2.0f));
    // Three numbers do not fit a two-part vector. The key exists, so nothing is raised and the
    // default (4, 4) is stored.
    EXPECT_FALSE(reader->ReadKeyData("w", &v, glm::vec2(4.0f)));
    EXPECT_EQ(v, glm::vec2(4.0f));
    glm::vec3 w;
    EXPECT_TRUE(reader->ReadKeyData("w", &w));
    EXPECT_EQ(w, glm::vec3(1, 2, 3));
    glm::vec4 x;
    EXPECT_THROW(reader->ReadKeyData("none", &x), NLibCs::NoKeyDataException);

    NDataReader::Row row;
    row.__parse_from("(1.5, -2)\t1,2,3");
    glm::vec2 column(7.0f);
    EXPECT_TRUE(row.GetColumn(0, &column));
    EXPECT_EQ(column, glm::vec2(1.5f, -2.0f));
    // A column getter takes no default, so the wrong count of numbers leaves zeros, not the
    // earlier (1.5, -2).
    EXPECT_FALSE(row.GetColumn(1, &column));
    EXPECT_EQ(column, glm::vec2(0.0f));
    glm::vec3 three;
    EXPECT_TRUE(row.GetColumn(1, &three));
    // Parentheses are removed and the text is cut at the commas, but the space stays in front of
    // the 2.
    EXPECT_EQ(NDataReader::__SplitCoord("(1, 2)"), (std::vector<std::string>{"1", " 2"}));
}

TEST_F(NDataReaderTest, RowGettersWarnAboutTheErrorsTheyCatch) {
    NDataReader::Row row;
    row.__parse_from("Tom\t7\t(1,2,3)");
    std::string text;
    EXPECT_FALSE(row.GetColumn(5, &text));
    EXPECT_EQ(text, "(null)");
    EXPECT_TRUE(m_log->Records().empty()) << "past the last column is no error";
    // Gives the same result as index 5 above, but a negative index also leaves a warning.
    EXPECT_FALSE(row.GetColumn(-1, &text));
    EXPECT_EQ(text, "(null)");
    ASSERT_EQ(m_log->Records().size(), 1u);
    EXPECT_EQ(m_log->Records()[0].level, fen::LogLevel::Warning);
    EXPECT_TRUE(m_log->Has("Row.GetColumn(), column index out of range : -1"));
    std::int32_t number = 3;
    EXPECT_FALSE(row.GetColumn(-1, &number));
    EXPECT_EQ(number, 0);
    EXPECT_EQ(static_cast<std::string>(row["unnamed"]), "Tom") << "without an owner the name gives column 0";

    // The type held by each element selects the conversion, and its position selects the column;
    // the results are written back into the same elements.
    std::vector<DataFile::Sample> samples = {std::string(), std::int32_t{0}, glm::vec3()};
    EXPECT_TRUE(row.GetColumn(samples));
    EXPECT_EQ(std::get<std::string>(samples[0]), "Tom");
    EXPECT_EQ(std::get<std::int32_t>(samples[1]), 7);
    EXPECT_EQ(std::get<glm::vec3>(samples[2]), glm::vec3(1, 2, 3));

    m_log->Clear();
    NDataReader::Row seven;
    seven.__parse_from("Tom\tseven\t(1,2,3)");
    // Column 0 is stored before column 1 fails, so the list is left partly filled: Tom replaces
    // old, while the number keeps its 5.
    std::vector<DataFile::Sample> again = {std::string("old"), std::int32_t{5}, glm::vec3()};
    EXPECT_FALSE(seven.GetColumn(again));
    EXPECT_EQ(std::get<std::string>(again[0]), "Tom");
    EXPECT_EQ(std::get<std::int32_t>(again[1]), 5);
    EXPECT_TRUE(m_log->Has("InvalidCastException: NDataStr(seven) to std::int32_t."));
    // Four places for three columns: index 3 has no column, which is logged here, though the
    // single getter stays quiet past the end.
    std::vector<DataFile::Sample> tooMany(4, std::string());
    EXPECT_FALSE(seven.GetColumn(tooMany));
    EXPECT_TRUE(m_log->Has("Row.GetColumn(), no column 3 in the row"));
}

TEST_F(NDataReaderTest, AColumnNameTheFieldNamesLackWarnsAndGivesNull) {
    auto reader = Loaded("[FieldNames]\nname\thp\n[Table]\nSword\t10\n");
    ASSERT_TRUE(reader->BeginSection("Table"));
    auto rows = reader->GetEnumerator();
    ASSERT_TRUE(rows.MoveNext());
    // The names come from the [FieldNames] row and are matched without regard to case: HP finds
    // hp, which is column 1. A name that is not there becomes index -1 and so meets the warning
    // for negative indexes.
    EXPECT_EQ(static_cast<int>(rows.Current()["HP"]), 10);
    EXPECT_EQ(static_cast<std::string>(rows.Current()["mp"]), "(null)");
    EXPECT_TRUE(m_log->Has("Row.GetColumn(), column index out of range : -1"));
}

TEST_F(NDataReaderTest, RowClear) {
    NDataReader::Row row;
    row.__parse_from("a\tb");
    EXPECT_EQ(row.ColumnCount(), 2);
    // A cleared row differs from a parsed empty line, which is LINE_BLANK and has one empty
    // column.
    row.Clear();
    EXPECT_EQ(row.LineType, DataFile::LineKind::LINE_NONE);
    EXPECT_EQ(row.ColumnCount(), 0);
    // The reader's shared empty row is such a row, without an owner.
    EXPECT_EQ(NDataReader::EMPTY_ROW().ToString(), row.ToString());
    EXPECT_EQ(NDataReader::EMPTY_ROW()._owner, nullptr);
}

TEST_F(NDataReaderTest, ExceptionsLogThemselvesWhenMade) {
    NDataReader reader;
    ASSERT_TRUE(reader.LoadFrom("[S]\na=1\n"));
    ASSERT_TRUE(reader.BeginSection("[S]"));
    // Building the object is enough to write the error record; nothing is thrown here.
    // [DownloadString] takes the place of a file name, as the data came from a text.
    NLibCs::NoSectionException made(reader, "[Q]");
    EXPECT_EQ(made.strNoSectionException, "NoSectionException: FileName : [DownloadString], SectionName : [Q]");
    ASSERT_EQ(m_log->Records().size(), 1u);
    EXPECT_EQ(m_log->Records()[0].level, fen::LogLevel::Error);
    EXPECT_TRUE(m_log->Has(made.what()));
    NLibCs::NDataStr x;
    x.str = "x";
    NLibCs::ParseFailedException parse(x, 3);
    EXPECT_EQ(parse.strParseFailedException, "ParseFailedException: NDataStr(x) to std::uint32_t.");
    EXPECT_TRUE(m_log->Has(parse.what()));

    // Drops the two records made above, so that the count below covers the thrown exception alone.
    m_log->Clear();
    std::string value;
    // Caught by hand because the message is checked too. The section appears as [S], just as it
    // was passed to BeginSection; after BeginSection("S") below it appears without brackets.
    try {
        reader.ReadKeyData("Nope", &value, "");
        ADD_FAILURE();
    } catch (const NLibCs::NoKeyDataException& error) {
        EXPECT_EQ(error.strNoSectionException,
                  "NoKeyDataException: FileName : [DownloadString], SectionName : [S], KeyName : Nope");
    }
    EXPECT_EQ(m_log->Count("NoKeyDataException"), 1u);

    // After a load by name the file keeps naming the messages, also for later loads from a text.
    fen::test::WriteFile(m_dir / "k.ndt", "x\r\n");
    ASSERT_TRUE(reader.Load((m_dir / "k.ndt").string()));
    ASSERT_TRUE(reader.LoadFrom("[S]\n"));
    ASSERT_TRUE(reader.BeginSection("S"));
    EXPECT_THROW((void)static_cast<std::string>(reader.CurrentSection()["b"]), NLibCs::NoKeyDataException);
    EXPECT_TRUE(
        m_log->Has("NoKeyDataException: FileName : " + (m_dir / "k.ndt").string() + ", SectionName : S, KeyName : b"));
    // The newer reader's twin says the same and logs nothing.
    m_log->Clear();
    TsLibs::TsDataReader newer;
    ASSERT_TRUE(newer.LoadFrom("[S]"));
    ASSERT_TRUE(newer.BeginSection("[S]"));
    EXPECT_THROW(newer.ReadKeyData("Nope", &value, ""), TsLibs::NoKeyDataException);
    EXPECT_TRUE(m_log->Records().empty());
}

TEST_F(NDataReaderTest, AssertIsNotImplemented) {
    // The argument makes no difference: a true condition raises as well.
    EXPECT_THROW(NDataReader::Assert(true), DataFile::NotImplementedError);
    EXPECT_THROW(NDataReader::Assert(false), DataFile::NotImplementedError);
}

TEST_F(NDataReaderTest, SwitchesBelongToEachReaderKind) {
    // Each switch is set on one reader class and checked on the other, once in each direction.
    NDataReader::SetUseOptimize(false);
    EXPECT_TRUE(TsLibs::TsDataReader::UseOptimize());
    TsLibs::TsDataReader::SetEditorMode(true);
    EXPECT_FALSE(NDataReader::EditorMode());
    // The plain parser through the text load: empty lines stay blank rows, lines are trimmed at both ends.
    auto reader = Loaded("  a \t b \n\n;c\n");
    // Only the outer ends are trimmed, so the spaces beside the tab stay in the columns. A leading
    // semicolon makes a data row here, while the line table above expects a comment.
    EXPECT_EQ(Describe(reader->Rows()), (std::vector<std::string>{"LINE_DATA:a | b", "LINE_BLANK:", "LINE_DATA:;c"}));
}

TEST_F(NDataReaderTest, ContainersUnscrambleThroughEveryLoader) {
    const std::string text = "[Table]\r\n1\r\n";
    auto bytes = std::make_shared<NLibCs::NEncrypt::Bytes>(text.begin(), text.end());
    NLibCs::NEncrypt::enc_args args(NLibCs::NEncrypt::enc_type::ENC_DEFAULT, bytes,
                                    static_cast<std::uint32_t>(text.size()), nullptr, false);
    // The constructor call above passes the size once; this field is filled by hand before Encrypt
    // runs.
    args.uiSrcFileSize = args.nSrcSize;
    ASSERT_TRUE(NLibCs::NEncrypt::Encrypt(args, u'\x02'));
    // Built from iterators, so a zero byte in the scrambled data does not cut the string short.
    const std::string scrambled(args.pOutBuf->begin(), args.pOutBuf->end());
    fen::test::WriteFile(m_dir / "c.ndt", scrambled);
    NDataReader reader;
    // The reader is told nothing about the scrambling: the same calls that read plain text
    // recognise the container, from a file and from a stream.
    ASSERT_TRUE(reader.Load((m_dir / "c.ndt").string()));
    EXPECT_EQ(Describe(reader.Rows()), (std::vector<std::string>{"LINE_SECTION:[Table]", "LINE_DATA:1"}));
    std::istringstream in(scrambled);
    ASSERT_TRUE(reader.LoadFrom(in));
    EXPECT_EQ(reader.Rows().size(), 2u);
}

}  // namespace
