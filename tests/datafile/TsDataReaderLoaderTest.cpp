// The newer reader's loaders: file names and hashed names, the line ends each loader accepts, the binding and
// immediate loaders, the plain parser, the unscramble hook.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "DataFileTestUtil.h"
#include "datafile/common/FileHook.h"
#include "datafile/common/LineParser.h"
#include "datafile/common/TextCodec.h"
#include "datafile/nlib/NEncrypt.h"
#include "datafile/ts/TsDataReader.h"
#include "datafile/ts/TsDataSection.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "support/TempDir.h"

namespace {

using DataFileTest::Describe;
using TsLibs::TsDataReader;
using namespace std::string_view_literals;

// Gives each test a temporary folder. Some tests change process-wide switches, such as the editor
// mode and the optimize setting, and do not put them back, so the reset after each test keeps them
// from reaching the next.
class TsDataReaderLoaderTest : public ::testing::Test {
  protected:
    void TearDown() override { fen::ProcessState::ResetAll(); }
    fen::test::TempDir m_dir;
};

// Collects the data rows a binding loader hands on.
class Collect : public TsDataReader::IRowBindee, public TsDataReader::IBindee {
  public:
    // Returns true for each row, so a load never ends early because of this binder. The row is
    // stored as text because that stays valid after the call.
    bool ReadFrom(const TsDataReader::Row& row) override {
        rows.push_back(row.ToDataString());
        return true;
    }
    // The whole-reader form notes how many rows were there at the time of the call and returns a
    // preset answer, so a test can see whether the loader passes that answer on.
    bool ReadFrom(TsDataReader& dr) override {
        readerRows = dr.Rows().size();
        return answer;
    }
    std::vector<std::string> rows;
    std::size_t readerRows = 0;
    bool answer = true;
};

// Scrambles plain text into the container form the loaders recognise. The plain size is given both
// to the constructor and to uiSrcFileSize; the finished bytes are taken from pOutBuf after
// Encrypt.
std::string Container(const std::string& plain) {
    auto bytes = std::make_shared<NLibCs::NEncrypt::Bytes>(plain.begin(), plain.end());
    NLibCs::NEncrypt::enc_args args(NLibCs::NEncrypt::enc_type::ENC_DEFAULT, bytes,
                                    static_cast<std::uint32_t>(plain.size()), nullptr, false);
    args.uiSrcFileSize = static_cast<std::uint32_t>(plain.size());
    EXPECT_TRUE(NLibCs::NEncrypt::Encrypt(args, u'\x07'));
    return std::string(args.pOutBuf->begin(), args.pOutBuf->end());
}

TEST(TsDataReaderHashTest, HashedNamesAreTheMd5OfTheLowerCasedFileName) {
    struct Case {
        const char* name;
        const char* hashed;
    };
    // The first four names share one hash: folders are cut off and letters lower-cased before
    // hashing, so where a file lies does not change its hashed name. An empty name stays empty
    // instead of getting the hash of empty text.
    const std::vector<Case> cases = {
        {"table_text.txt", "f1c215537e93f69558af97d48d765e78"},
        {"Table_Text.TXT", "f1c215537e93f69558af97d48d765e78"},
        {"GameData/table_text.txt", "f1c215537e93f69558af97d48d765e78"},
        {"/abs/dir/TABLE_TEXT.txt", "f1c215537e93f69558af97d48d765e78"},
        {"a.ndt", "af2931151243e849b8f86276381db289"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TsDataReader::GetMD5(c.name), c.hashed) << c.name;
    }
}

// A character outside ASCII becomes one question mark whatever its length: three UTF-8 bytes in
// the first name, four in the second. Different names can therefore share a hash, which is what
// the logged warning is about.
TEST(TsDataReaderHashTest, ANameOutsideAsciiHashesWithQuestionMarksAndWarns) {
    fen::ScopedLogCapture capture;
    EXPECT_EQ(TsDataReader::GetMD5("\xED\x91\x9C.txt"), "159122e37b0c6b76bfabb46b89e14bd3");  // "?.txt"
    EXPECT_TRUE(capture->Has("WARNING, GetMD5(), file name is not ASCII : \xED\x91\x9C.txt"));
    EXPECT_EQ(TsDataReader::GetMD5("x\xF0\x9F\x98\x80y.txt"), "a2e3042fff62243a223b06fad86de4a2");  // one "?"
    // Drops the warnings logged so far, so that the check below sees just what the plain ASCII
    // name logs.
    capture->Clear();
    TsDataReader::GetMD5("plain.txt");
    EXPECT_TRUE(capture->Records().empty());
}

TEST_F(TsDataReaderLoaderTest, MissingFileFallsBackToTheHashedNameInTheSameFolder) {
    // Only the hashed name exists on disk. The load looks for the plain path, finds nothing and
    // tries the hash in the same folder; FileName keeps the path asked for, while MD5FileName and
    // GetName give the path that was opened.
    const auto hashed = m_dir / TsDataReader::GetMD5("Table_Text.txt");
    fen::test::WriteFile(hashed, "[Table]\r\n1\tone\r\n");
    TsDataReader reader;
    reader.UseMD5 = true;
    const std::string plain = (m_dir / "Table_Text.txt").string();
    ASSERT_TRUE(reader.Load(plain));
    EXPECT_EQ(reader.FileName, plain);
    EXPECT_EQ(reader.MD5FileName, hashed.string());
    EXPECT_EQ(reader.GetName(), hashed.string());
    EXPECT_EQ(Describe(reader.Rows()), (std::vector<std::string>{"LINE_SECTION:[Table]", "LINE_DATA:1|one"}));
}

TEST_F(TsDataReaderLoaderTest, PlainNameIsTriedFirst) {
    fen::test::WriteFile(m_dir / "t.txt", "plain\r\n");
    // Both names exist with different contents, so the row read tells which file was opened.
    // MD5FileName and GetName stay empty when the fallback was not needed.
    fen::test::WriteFile(m_dir / TsDataReader::GetMD5("t.txt"), "hashed\r\n");
    TsDataReader reader;
    reader.UseMD5 = true;
    ASSERT_TRUE(reader.Load((m_dir / "t.txt").string()));
    EXPECT_EQ(reader.MD5FileName, "");
    EXPECT_EQ(reader.GetName(), "");
    EXPECT_EQ(Describe(reader.Rows()), std::vector<std::string>{"LINE_DATA:plain"});
}

TEST_F(TsDataReaderLoaderTest, MissingFileIsReportedOnStandardOutput) {
    // The hashed file does exist, so a load that tried it would succeed. The first case leaves
    // hashing off; the second turns it on together with editor mode, which switches the fallback
    // off again.
    fen::test::WriteFile(m_dir / TsDataReader::GetMD5("t.txt"), "hashed\r\n");
    const std::string plain = (m_dir / "t.txt").string();
    struct Case {
        bool useMD5;
        bool editorMode;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        TsDataReader::SetEditorMode(c.editorMode);
        TsDataReader reader;
        reader.UseMD5 = c.useMD5;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(reader.Load(plain));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), plain + " does not exist.\n");
        // The text and factory forms report a missing file in the same way, one line each, and
        // give an empty string and a null pointer instead of raising.
        testing::internal::CaptureStdout();
        EXPECT_EQ(reader.GetFileString(plain), "");
        EXPECT_EQ(TsDataReader::FromFile(plain, c.useMD5), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), plain + " does not exist.\n" + plain + " does not exist.\n");
    }
}

TEST_F(TsDataReaderLoaderTest, RelativeNamesAreMadeAbsoluteAgainstTheCurrentFolder) {
    fen::test::WriteFile(m_dir / "rel.txt", "a\r\n");
    // Changes the process's current folder for the length of the test. FileName keeps the relative
    // name as given; the absolute path shows up in the message for the missing file.
    DataFileTest::ScopedCurrentDir here(m_dir.Str());
    TsDataReader reader;
    ASSERT_TRUE(reader.Load("rel.txt"));
    EXPECT_EQ(reader.FileName, "rel.txt");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(reader.Load("gone.txt"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              (std::filesystem::current_path() / "gone.txt").string() + " does not exist.\n");
}

TEST_F(TsDataReaderLoaderTest, LineByLineLoadersEndLinesAtCrLfOrCrLf) {
    // Holds all three line ends. CR LF must count as one: taken as two ends it would put a blank
    // row between "b" and "c". The last line has no end and still gives a row.
    const std::string text = "a\nb\r\nc\rd";
    const std::vector<std::string> rows = {"LINE_DATA:a", "LINE_DATA:b", "LINE_DATA:c", "LINE_DATA:d"};
    fen::test::WriteFile(m_dir / "t.txt", text);
    TsDataReader file;
    ASSERT_TRUE(file.Load((m_dir / "t.txt").string()));
    EXPECT_EQ(Describe(file.Rows()), rows);
    TsDataReader stream;
    std::istringstream in(text);
    ASSERT_TRUE(stream.LoadFrom(in));
    EXPECT_EQ(Describe(stream.Rows()), rows);
    TsDataReader bytes;
    ASSERT_TRUE(bytes.LoadFrom(std::vector<std::uint8_t>(text.begin(), text.end())));
    EXPECT_EQ(Describe(bytes.Rows()), rows);
    // A line end at the very end begins no further line; an empty stream gives no row.
    TsDataReader ending;
    std::istringstream endsWithLineEnd("a\r\n");
    ASSERT_TRUE(ending.LoadFromResources(endsWithLineEnd));
    EXPECT_EQ(Describe(ending.Rows()), std::vector<std::string>{"LINE_DATA:a"});
    TsDataReader empty;
    std::istringstream nothing("");
    ASSERT_TRUE(empty.LoadFromResources(nothing));
    EXPECT_TRUE(empty.Rows().empty());
}

TEST_F(TsDataReaderLoaderTest, WholeTextLoaderEndsLinesAtCrLfOnly) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> rows;
    };
    // The opposite of the line-by-line loaders: a lone LF or CR stays in the cell, a final CR LF
    // begins one more blank row, and empty text gives one blank row rather than none.
    const std::vector<Case> cases = {
        {"LF stays in the line", "a\tb\nc", {"LINE_DATA:a|b\nc"}},
        {"ends with CR LF", "a\r\n", {"LINE_DATA:a", "LINE_BLANK:"}},
        {"begins with CR LF", "\r\na", {"LINE_BLANK:", "LINE_DATA:a"}},
        {"lone CR at the end", "a\r\nb\r", {"LINE_DATA:a", "LINE_DATA:b\r"}},
        {"empty text", "", {"LINE_BLANK:"}},
    };
    for (const Case& c : cases) {
        TsDataReader reader;
        ASSERT_TRUE(reader.LoadFrom(c.text)) << c.name;
        EXPECT_EQ(Describe(reader.Rows()), c.rows) << c.name;
        // The factory form must split in the same way, and it returns a reader of its own.
        auto fromContext = TsDataReader::FromContext(c.text);
        ASSERT_NE(fromContext, nullptr);
        EXPECT_EQ(Describe(fromContext->Rows()), c.rows) << c.name;
    }
}

TEST_F(TsDataReaderLoaderTest, SectionFilterHandsOnOnlyTheFirstMatchingSection) {
    const std::string text =
        "x\tbefore\r\n[Other]\r\no\r\n[Table]\t// first\r\n   spaced\r\n// "
        "c\r\na\tb\r\n[Table]\r\nlater\r\n[Rest]\r\nr";
    Collect bracketed;
    TsDataReader reader;
    // The section starts at the first "[Table]" and ends at the next header, even though that one
    // has the same name, so "later" is not handed on. The binder gets data rows alone: the comment
    // is left out and "   spaced" arrives without its leading spaces. Nothing is stored in the
    // reader when a binder is given.
    ASSERT_TRUE(reader.LoadFrom(text, "[Table]", &bracketed));
    EXPECT_EQ(bracketed.rows, (std::vector<std::string>{"spaced", "a\tb"}));
    EXPECT_TRUE(reader.Rows().empty());
    Collect bare;
    // The name is compared with the line as written, brackets included, so "Table" matches
    // nothing. The load still returns true, and a caller cannot tell an absent section from an
    // empty one by the result.
    ASSERT_TRUE(reader.LoadFrom(text, "Table", &bare));
    EXPECT_TRUE(bare.rows.empty());
    // Without a binder the section's lines are stored, its header included.
    ASSERT_TRUE(reader.LoadFrom(text, "[tab", nullptr));
    EXPECT_EQ(Describe(reader.Rows()), (std::vector<std::string>{"LINE_SECTION:[Table]|// first", "LINE_DATA:spaced",
                                                                 "LINE_COMMENT:// c", "LINE_DATA:a|b"}));
    // An empty section name hands on every line; the last line needs no line end.
    Collect all;
    // The six data rows are "x", "o", "spaced", "a", "later" and "r", by their first cells.
    // Headers and the comment are not counted.
    ASSERT_TRUE(reader.LoadFrom(text, "", &all));
    EXPECT_EQ(all.rows.size(), 6u);
    EXPECT_EQ(all.rows.back(), "r");
    // Outside the section the unterminated last line is not handed on.
    Collect rest;
    ASSERT_TRUE(reader.LoadFrom("[A]\r\na\r\n[B]\r\nb", "[A]", &rest));
    EXPECT_EQ(rest.rows, std::vector<std::string>{"a"});
}

TEST_F(TsDataReaderLoaderTest, BindingLoadersByStreamBytesAndFile) {
    const std::string text = "[Table]\r\n1\r\n2\r\n[X]\r\n3\r\n";
    // The file is written as a container while the stream and byte forms below get plain text, so
    // this also checks that the filtered file load unscrambles before it looks for the section.
    fen::test::WriteFile(m_dir / "t.txt", Container(text));
    Collect fromFile;
    TsDataReader reader;
    ASSERT_TRUE(reader.Load((m_dir / "t.txt").string(), "[Table]", &fromFile));
    EXPECT_EQ(fromFile.rows, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(reader.FileName, (m_dir / "t.txt").string());
    Collect fromStream;
    std::istringstream in(text);
    ASSERT_TRUE(reader.LoadFrom(in, "[Table]", &fromStream));
    EXPECT_EQ(fromStream.rows, (std::vector<std::string>{"1", "2"}));
    Collect fromBytes;
    // Section "[X]" is the last one and runs to the end of the text. The final CR LF leaves a
    // blank line, which the binder does not receive.
    ASSERT_TRUE(reader.LoadFrom(std::vector<std::uint8_t>(text.begin(), text.end()), "[X]", &fromBytes));
    EXPECT_EQ(fromBytes.rows, std::vector<std::string>{"3"});
    // The whole-file form names the file unchanged: no absolute path, no hashing.
    testing::internal::CaptureStdout();
    // Hashing is turned on to show that this form ignores it: the message carries the name exactly
    // as passed, where the plain Load would print an absolute path.
    reader.UseMD5 = true;
    EXPECT_FALSE(reader.Load("missing.txt", "[Table]", &fromFile));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "missing.txt does not exist.\n");
}

TEST_F(TsDataReaderLoaderTest, WholeReaderBindersGetTheLoadedReaderAndGiveTheResult) {
    Collect binder;
    TsDataReader reader;
    EXPECT_TRUE(reader.LoadFrom("a\r\nb", &binder));
    EXPECT_EQ(binder.readerRows, 2u);
    // The load itself works, but the binder's answer becomes the result, so false here does not
    // mean that the text could not be read.
    binder.answer = false;
    EXPECT_FALSE(reader.LoadFrom("a", &binder));
    EXPECT_FALSE(reader.ReadTo(&binder));
    binder.answer = true;
    const std::string text = "a\nb\nc";
    EXPECT_TRUE(reader.LoadFrom(std::vector<std::uint8_t>(text.begin(), text.end()), &binder));
    EXPECT_EQ(binder.readerRows, 1u);  // the stream's text goes through the CR LF split
    // With a binder, a stream that fails while being read gives false. The form without a binder
    // raises ReadError instead, so the two need different handling by callers.
    DataFileTest::FailingBuffer failing("a\r\nb\r\n", 2);
    std::istream broken(&failing);
    EXPECT_FALSE(reader.LoadFrom(broken, &binder));
    // Loads without a binder, so that a row is stored and the cursor has not yet been placed on
    // it.
    ASSERT_TRUE(reader.LoadFrom("row"));
    Collect rowBinder;
    EXPECT_TRUE(reader.ReadToCurrentRow(&rowBinder));  // the cursor is outside the rows: the empty row
    EXPECT_EQ(rowBinder.rows, std::vector<std::string>{""});
}

TEST_F(TsDataReaderLoaderTest, ImmediateModeDeliversEverySectionOfTheExactName) {
    const std::string text = "[Table]\r\n1\r\n[TableX]\r\n2\r\n[TABLE]\r\n   3\r\n// c\r\n[Other]\r\n4";
    std::vector<std::vector<std::string>> seen;
    // Rows in this mode belong to no reader and carry their cells in the separate column list, so
    // the callback reads ArrValues and copies what it wants to keep.
    auto callback = [&](const TsDataReader::Row& row) {
        EXPECT_EQ(row._owner, nullptr);
        seen.push_back(*row.ArrValues());
        return true;
    };
    TsDataReader reader;
    // Unlike the section filter of LoadFrom, this mode goes on after the first match: "[Table]"
    // and "[TABLE]" both deliver, giving 1 and 3. The whole header must match apart from case, so
    // "[TableX]" is passed over. Comments are not delivered.
    ASSERT_TRUE(reader.LoadFromImmediate(text, "[Table]", callback));
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"1"}, {"3"}}));
    EXPECT_TRUE(reader.Rows().empty());
    seen.clear();
    ASSERT_TRUE(reader.LoadFromImmediate(text, "Table", callback));
    EXPECT_TRUE(seen.empty());
    fen::test::WriteFile(m_dir / "t.txt", Container(text));
    // The file form unscrambles the container first. "4" is the last line and has no line end; it
    // is delivered because the text ends inside the wanted section.
    ASSERT_TRUE(reader.LoadImmediate((m_dir / "t.txt").string(), "[Other]", callback));
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"4"}}));
}

TEST_F(TsDataReaderLoaderTest, AnImmediateLoadEndingInsideItsSectionCarriesOverToTheNext) {
    std::vector<std::string> seen;
    auto callback = [&](const TsDataReader::Row& row) {
        seen.push_back((*row.ArrValues())[0]);
        return true;
    };
    TsDataReader reader;
    // The text ends while "[T]" is still open, and the reader remembers that. The next load
    // therefore delivers "early", which stands before any header, until "[U]" closes the section.
    // Texts that must not affect each other need a reader each.
    ASSERT_TRUE(reader.LoadFromImmediate("[T]\r\na", "[T]", callback));
    const std::string second = "early\r\n[U]\r\nlate";
    ASSERT_TRUE(reader.LoadFromImmediate(std::vector<std::uint8_t>(second.begin(), second.end()), "[T]", callback));
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "early"}));
}

TEST_F(TsDataReaderLoaderTest, PlainParserWhileOptimizeIsOff) {
    // Process-wide switch that sends the loaders through a simpler parser with different rules;
    // the fixture's TearDown puts it back.
    TsDataReader::SetUseOptimize(false);
    TsDataReader text;
    // In the text form, lines that are empty make no row, neither the second line nor the piece
    // after the last CR LF. A semicolon or a single slash does not start a comment here, and white
    // space before the first cell is dropped.
    ASSERT_TRUE(text.LoadFrom(";c\r\n\r\n\tx\r\n  // y\r\n/\r\n[S]\t1\r\n<u>\r\n"));
    EXPECT_EQ(Describe(text.Rows()),
              (std::vector<std::string>{"LINE_DATA:;c", "LINE_DATA:x", "LINE_COMMENT:// y", "LINE_DATA:/",
                                        "LINE_SECTION:[S]|1", "LINE_SUBSECTION:<u>"}));
    TsDataReader stream;
    // The stream form trims both ends of the line, but not the cells around a TAB: "  a \t b  "
    // gives "a " and " b". It keeps empty lines as blank rows, unlike the text form.
    std::istringstream in("  a \t b  \n\n#c\n");
    ASSERT_TRUE(stream.LoadFrom(in));
    EXPECT_EQ(Describe(stream.Rows()), (std::vector<std::string>{"LINE_DATA:a | b", "LINE_BLANK:", "LINE_COMMENT:#c"}));
    // The file form drops the white space in front and keeps the space at the end, so "x " differs
    // from what the stream form would give for the same line.
    fen::test::WriteFile(m_dir / "t.txt", "\t x \n");
    TsDataReader file;
    ASSERT_TRUE(file.Load((m_dir / "t.txt").string()));
    EXPECT_EQ(Describe(file.Rows()), std::vector<std::string>{"LINE_DATA:x "});
}

TEST_F(TsDataReaderLoaderTest, ContainersAreUnscrambledBeforeParsing) {
    const std::string text = "[Table]\r\n1\tone\r\n2\ttwo\r\n";
    // The file, text and stream forms get the same scrambled bytes and must all come back to the
    // plain rows or text.
    const std::string scrambled = Container(text);
    fen::test::WriteFile(m_dir / "t.txt", scrambled);
    const std::vector<std::string> rows = {"LINE_SECTION:[Table]", "LINE_DATA:1|one", "LINE_DATA:2|two"};
    TsDataReader file;
    ASSERT_TRUE(file.Load((m_dir / "t.txt").string()));
    EXPECT_EQ(Describe(file.Rows()), rows);
    EXPECT_EQ(file.GetFileString((m_dir / "t.txt").string()), text);
    TsDataReader stream;
    std::istringstream in(scrambled);
    ASSERT_TRUE(stream.LoadFrom(in));
    EXPECT_EQ(Describe(stream.Rows()), rows);
    // The table load does not unscramble: the container's bytes are read as text.
    TsDataReader resources;
    std::istringstream raw(scrambled);
    ASSERT_TRUE(resources.LoadFromResources(raw));
    ASSERT_FALSE(resources.Rows().empty());
    // The cell begins with the container's own mark, which shows that the bytes went to the line
    // parser as they were. Scrambled tables have to come in through another loader.
    EXPECT_EQ(resources.Rows()[0]->values[0].substr(0, 3), "NCR");
    // The hook as a stream of its own.
    std::istringstream again(scrambled);
    // For a container the holder owns a new stream with the unscrambled text. For plain text it
    // refers to the very stream passed in, so the caller must keep that stream alive as long as
    // the holder is used.
    auto hooked = file.GetFileStream(again);
    EXPECT_TRUE(hooked.IsOwned());
    EXPECT_EQ(DataFile::ReadToEnd(hooked.Stream()), text);
    std::istringstream plain(text);
    auto same = file.GetFileStream(plain);
    EXPECT_FALSE(same.IsOwned());
    EXPECT_EQ(&same.Stream(), &plain);
    // The holder is a temporary that lives to the end of this whole expression, long enough for
    // ReadToEnd. Keeping the reference from Stream() beyond it would leave it dangling.
    EXPECT_EQ(DataFile::ReadToEnd(file.GetFileStream((m_dir / "t.txt").string()).Stream()), text);
}

TEST_F(TsDataReaderLoaderTest, OnlyAFittingContainerMarkIsUnscrambled) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Plain texts whose first bytes look like another kind's mark, a 23-byte container and a container whose data
    // size exceeds its body are all read as plain text.
    std::string tooShort = Container("x").substr(0, 23);
    std::string oversized = Container("[Table]\r\nline one\r\n");
    // Overwrites one byte of the stored data size, which then claims more data than the container
    // has. The mark itself is still intact, so the loader has to compare the size with the body
    // and not trust the mark alone.
    oversized[8] = static_cast<char>(0x7F);
    const std::vector<Case> cases = {
        {"hangul text", "\xEA\xB0\x80\xEB\x82\x98\xEB\x8B\xA4\t1\r\n\xEB\x9D\xBC\xEB\xA7\x88\t2\r\n"},
        {"image-like mark", "NDSNIF....@....@....\tnot an image\r\n"},
        {"short container", tooShort},
        {"oversized container", oversized},
    };
    for (const Case& c : cases) {
        TsDataReader reader;
        std::istringstream in(c.bytes);
        ASSERT_TRUE(reader.LoadFrom(in)) << c.name;
        // LoadFromResources does not unscramble, so its rows show what reading the raw bytes as
        // text gives. Equal rows mean that LoadFrom left these bytes alone too.
        TsDataReader expected;
        std::istringstream plain(c.bytes);
        ASSERT_TRUE(expected.LoadFromResources(plain));
        EXPECT_EQ(Describe(reader.Rows()), Describe(expected.Rows())) << c.name;
        EXPECT_FALSE(DataFile::IsContainer(c.bytes)) << c.name;
    }
    TsDataReader reader;
    std::istringstream oversizedStream(oversized);
    // Asked directly, Decrypt refuses such a container with a null pointer, so its result must be
    // checked before use.
    EXPECT_EQ(reader.Decrypt(oversizedStream, static_cast<std::uint32_t>(oversized.size())), nullptr);
}

TEST_F(TsDataReaderLoaderTest, AFailingStreamKeepsTheRowsBeforeTheFailure) {
    // The limit of 8 falls just after "cc" (3 + 3 + 2 bytes), before its line end. The two
    // finished lines stay as rows, the unfinished "cc" does not become one, and the load returns
    // false.
    DataFileTest::FailingBuffer failing("a\r\nb\r\ncc\r\nd\r\n", 8);
    std::istream in(&failing);
    TsDataReader reader;
    EXPECT_FALSE(reader.LoadFromResources(in));
    EXPECT_EQ(Describe(reader.Rows()), (std::vector<std::string>{"LINE_DATA:a", "LINE_DATA:b"}));
    DataFileTest::FailingBuffer failingAgain("a\r\n", 1);
    std::istream again(&failingAgain);
    // The same kind of failure raises here, as LoadFrom reads the stream before it cuts any lines;
    // LoadFromResources above reported it through its result.
    EXPECT_THROW(reader.LoadFrom(again), DataFile::ReadError);
}

TEST_F(TsDataReaderLoaderTest, ResourceLoadsAppendAndGrowByFiveHundredRows) {
    std::string text;
    // One row short of 2000, so the capacity after the first load is still 2000. The next row
    // fills it, and the list grows by 500 as soon as it is full rather than when one more row
    // arrives: 2000 rows, capacity 2500.
    for (int i = 0; i < 1999; ++i) {
        text += std::to_string(i) + "\n";
    }
    TsDataReader reader;
    std::istringstream first(text);
    ASSERT_TRUE(reader.LoadFromResources(first));
    EXPECT_EQ(reader.Rows().size(), 1999u);
    EXPECT_EQ(reader.Rows().capacity(), 2000u);
    ASSERT_TRUE(reader.BeginSection(""));
    std::istringstream second("last\n");
    ASSERT_TRUE(reader.LoadFromResources(second));
    EXPECT_EQ(reader.Rows().size(), 2000u);
    EXPECT_EQ(reader.Rows().capacity(), 2500u);
    EXPECT_EQ(reader.Rows()[1999]->values[0], "last");
    EXPECT_EQ(reader.CurrentSection().CurrentRowIndex(), -1);  // the cursor was left alone
}

// Rows of every length, short ones cut in place and long ones copied, over many blocks of kept cells: each row
// keeps its own cells while later rows are added.
TEST_F(TsDataReaderLoaderTest, RowsOfAnyLengthKeepTheirCellsAcrossManyRows) {
    std::string text;
    std::vector<std::vector<std::string>> expected;
    for (int i = 0; i < 3000; ++i) {
        // Most lines have 1 to 45 cells. Rows 7, 507, 1007 and so on get 400 to 402; row 7 has
        // 401, since 7 % 3 is 1.
        const int cells = i % 500 == 7 ? 400 + i % 3 : 1 + i % 45;  // a few lines far over a thousand bytes
        std::vector<std::string> row;
        for (int c = 0; c < cells; ++c) {
            // Cells 4, 9, 14 and so on are empty, so some lines end in an empty cell that must
            // still be counted: a row of five cells ends with a TAB. Cell 0 is never empty, which
            // keeps all lines data rows.
            row.push_back(c % 5 == 4 ? "" : std::to_string(i) + ":" + std::to_string(c));
        }
        for (std::size_t c = 0; c < row.size(); ++c) {
            text += (c == 0 ? "" : "\t") + row[c];
        }
        text += "\r\n";
        expected.push_back(std::move(row));
    }
    TsDataReader reader;
    ASSERT_TRUE(reader.LoadFromResources(text));
    ASSERT_EQ(reader.Rows().size(), expected.size());
    // Checks after the whole load, not while rows are added, so a cell left pointing into a block
    // that was moved or used again would show up. ASSERT ends the test at the first difference
    // instead of printing thousands.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const DataFile::RowData& row = *reader.Rows()[i];
        ASSERT_EQ(row.values.size(), expected[i].size()) << "row " << i;
        for (std::size_t c = 0; c < expected[i].size(); ++c) {
            ASSERT_EQ(row.values.View(c), expected[i][c]) << "row " << i << " cell " << c;
        }
        EXPECT_EQ(row.LineType, DataFile::LineKind::LINE_DATA);
    }
}

// Bytes already UTF-8 are kept as they are; anything else becomes what the full decode makes of it, whether it
// stands alone, after a long ASCII run or inside a run of other characters.
TEST_F(TsDataReaderLoaderTest, ResourceBytesAreKeptOnlyWhenTheyAreCleanUtf8) {
    // Forty bytes take up more than two sixteen-byte steps, so the odd bytes are reached after the
    // walk has gone through whole steps of plain ASCII.
    const std::string ascii(40, 'a');
    const std::string cases[] = {
        "\xEA\xB0\x80\xED\x9F\xBB\xEC\x95\x88",  // Hangul, the last three-byte range below the surrogates
        "\xED\xA0\x80",                          // a surrogate half
        "\xE0\x80\x80\xE0\xA0\x80",              // overlong, then the first real E0 character
        "\xC0\x80\xC2\x80\xDF\xBF",              // overlong two bytes, then the two-byte range's ends
        "\xEF\xBF\xBD\xEF\xBB\xBF\xEF\xBF\xBF",  // the replacement character, a mark, U+FFFF
        "\xF0\x9F\x98\x80\xF4\x90\x80\x80",      // four bytes, then past U+10FFFF
        "\xE1\x80",                              // cut short at the end
        "\xE1\x80z\xEA\xB0",                     // cut short before ASCII and at the end
        "\x80\xBF\xFE\xFF",                      // continuation bytes and bytes never used
        "\xEA\xB0\n\x80",                        // cut by a line end
    };
    // Writes the bytes as hex pairs for the failure message, as many of these texts cannot be
    // printed: EA B0 comes out as "EA B0 ".
    const auto hex = [](const std::string& bytes) {
        std::string out;
        for (const unsigned char c : bytes) {
            out += "0123456789ABCDEF"[c >> 4];
            out += "0123456789ABCDEF"[c & 15];
            out += ' ';
        }
        return out;
    };
    // The reference result: decode the whole text, then keep what stands before the first LF.
    // Decoding comes first because a character cut by the line end must be judged with the bytes
    // that follow it. Without an LF, find gives npos and the whole text is kept.
    const auto lineOf = [](const std::string& text) {
        const std::string decoded = DataFile::DecodeText(text, DataFile::TextEncoding::Utf8, true);
        return decoded.substr(0, decoded.find('\n'));
    };
    for (const std::string& bad : cases) {
        std::vector<std::string> texts = {bad, ascii + bad + ascii, "\xEA\xB0\x80" + bad + "\xEA\xB0\x80" + ascii};
        // Inside a long Hangul run, at every place of the sixteen-byte steps, with TABs in the run.
        for (std::size_t shift = 0; shift < 3; ++shift) {
            // The bad bytes start at shift + 3 * before, plus one in the form with a TAB. Shifts 0
            // to 2 and 0 to 6 characters give each offset from 0 to 20, so no position within a
            // sixteen-byte step is missed.
            for (int before = 0; before < 7; ++before) {
                std::string run;
                for (int i = 0; i < before; ++i) {
                    run += "\xEA\xB0\x80";
                }
                texts.push_back(std::string(shift, 'a') + run + bad + run + "\xED\x9F\xBB" + run + run);
                texts.push_back(std::string(shift, 'a') + run + "\t" + run + bad + "\t" + run + run);
            }
        }
        for (const std::string& text : texts) {
            TsDataReader reader;
            ASSERT_TRUE(reader.LoadFromResources(text));
            ASSERT_FALSE(reader.Rows().empty());
            // Joins the cells with TABs again, because the reference is an uncut line and some
            // texts contain TABs.
            std::string cells(reader.Rows()[0]->values.View(0));
            for (std::size_t c = 1; c < reader.Rows()[0]->values.size(); ++c) {
                cells += "\t" + std::string(reader.Rows()[0]->values.View(c));
            }
            EXPECT_EQ(cells, lineOf(text)) << hex(text);
        }
    }
}

// The table load cuts and checks each line in one walk over the kept bytes; it must give what the line parser
// gives over the decoded text, for lines that cross the walk's sixteen-byte steps, characters on either side of a
// TAB, marks and spaces before the first cell, and a bad byte found only after many rows (whose rows are dropped
// and made again from the decoded text, while the rows of an earlier load stay).
TEST_F(TsDataReaderLoaderTest, TableLoadGivesTheLineParsersRowsOverTheDecodedText) {
    const std::string hangul = "\xEA\xB0\x80";
    // The entry starting with a zero byte gives its length, 5, since a literal would otherwise end
    // at once. The runs of 15, 16, 17 and 31 letters put TABs and wide characters just before, on
    // and after the step borders.
    const std::string lines[] = {
        "",
        "1\t" + hangul + "\t" + hangul + hangul + "\tend",
        std::string(15, 'a') + "\t" + std::string(16, 'b') + "\t\t" + std::string(17, 'c') + "\t",
        hangul + std::string(14, 'x') + hangul + "\t" + std::string(31, 'y') + hangul,
        "  \xEF\xBB\xBF \tlead",
        "\t\t\t",
        "\t\tz",
        "   ",
        std::string("\0\tnul", 5),
        "// note\tx",
        "[Table]",
        "<sub>\ta",
        std::string(2000, 'w') + "\t" + std::string(1500, 'v'),
    };
    const std::string ends[] = {"\n", "\r\n", "\r"};
    std::string clean;
    // Thirteen lines and three line ends share no factor, so all 39 pairs come up within the first
    // 39 rounds. Round 38 ends in a lone CR and round 39 is an empty line with LF, so the two
    // bytes together read as one CR LF.
    for (int i = 0; i < 60; ++i) {
        clean += lines[static_cast<std::size_t>(i) % std::size(lines)] + ends[static_cast<std::size_t>(i) % 3];
    }
    // Builds the rows to compare with, in the same form that Describe gives. The texts are split
    // one by one because a new load starts a new row: joined, "kept\tbefore" and the first line of
    // the next text would run together.
    const auto expected = [](const std::vector<std::string>& texts) {
        std::vector<std::string> rows;
        for (const std::string& text : texts) {
            DataFile::ForEachLineAnyEnd(text, [&](std::string_view line) {
                // The cells are views into the line, so they are copied into the row's text before
                // the callback returns.
                std::vector<std::string_view> cells;
                const DataFile::LineKind kind = DataFile::ParseLine(line, "\t", cells);
                std::string row = DataFile::LineKindName(kind) + ":";
                for (std::size_t c = 0; c < cells.size(); ++c) {
                    row += (c > 0 ? "|" : "") + std::string(cells[c]);
                }
                rows.push_back(row);
            });
        }
        return rows;
    };
    // The last three texts have their bad or cut bytes after sixty good lines, so many rows have
    // been made by the time the fault is met. One stands in mid-text with more lines behind it,
    // the other two at the very end.
    const std::string texts[] = {
        clean,
        "\xEF\xBB\xBF" + clean + "last",
        clean + "\xE1\x80\tbad\n" + clean,
        "\xEF\xBB\xBF\xEF\xBB\xBF" + clean + "\xFF",
        clean + "\xEA\xB0",
    };
    for (const std::string& text : texts) {
        TsDataReader reader;
        ASSERT_TRUE(reader.LoadFromResources("kept\tbefore"));
        ASSERT_TRUE(reader.LoadFromResources(text));
        EXPECT_EQ(Describe(reader.Rows()),
                  expected({"kept\tbefore", DataFile::DecodeText(text, DataFile::TextEncoding::Utf8, true)}));
    }
    // A CR LF, a lone CR and TABs at every place of the walk's steps, after ASCII only and after a character of 0x80
    // or above.
    for (std::size_t shift = 0; shift < 140; ++shift) {
        for (const std::string& lead : {std::string(), hangul}) {
            // Makes four lines: the lead and p's ended by CR LF, then TAB, q, TAB ended by a lone
            // CR, then r's and a TAB, then seventy s's. The run of r's restarts at zero when shift
            // reaches 67, so the later line ends do not keep the same distance from the first.
            const std::string text = lead + std::string(shift, 'p') + "\r\n\tq\t\r" + std::string(shift % 67, 'r') +
                                     "\t\r\n" + std::string(70, 's') + "\n";
            TsDataReader reader;
            ASSERT_TRUE(reader.LoadFromResources(text));
            EXPECT_EQ(Describe(reader.Rows()), expected({text})) << "shift " << shift;
        }
    }
}

// Shared bytes give the rows their own copy would, and stay as their owner made them, whether they are read in
// place or must be decoded first.
TEST_F(TsDataReaderLoaderTest, SharedResourceBytesGiveTheRowsOfACopyAndStayUnchanged) {
    // The UTF-16 entry is written as two literals because "\xFE" directly followed by "a" would be
    // read as one longer hex number. Its length of 8 is the two mark bytes and three two-byte
    // characters; the zeros among them would otherwise cut the text short.
    const std::string texts[] = {
        "a\tb\r\n\xEA\xB0\x80\tc\n",
        "\xEF\xBB\xBF[Table]\n1\t2",
        "bad\xFF\tx\n",
        std::string("\xFF\xFE"
                    "a\0\t\0b\0",
                    8),
        "",
    };
    for (const std::string& text : texts) {
        TsDataReader copied;
        ASSERT_TRUE(copied.LoadFromResources(text));
        const auto bytes = std::make_shared<const std::string>(text);
        TsDataReader shared;
        ASSERT_TRUE(shared.LoadFromResources(bytes));
        EXPECT_EQ(Describe(shared.Rows()), Describe(copied.Rows()));
        // The caller's bytes must be the same after the load, even for the entries that need
        // decoding, because other holders of the pointer may be reading them.
        EXPECT_EQ(*bytes, text);
    }
    TsDataReader none;
    // A null pointer counts as an empty text: the load succeeds and adds no rows.
    EXPECT_TRUE(none.LoadFromResources(std::shared_ptr<const std::string>()));
    EXPECT_TRUE(none.Rows().empty());
}

TEST_F(TsDataReaderLoaderTest, EncodingGivenToALoaderStaysForLaterLoads) {
    TsDataReader reader;
    EXPECT_EQ(reader.Encoding(), DataFile::TextEncoding::Utf8);
    // A string argument is UTF-8 already, so the encoding passed along does not change how it is
    // read: the Hangul character comes through whole. The encoding is kept for later loads from
    // bytes.
    ASSERT_TRUE(reader.LoadFrom("\xED\x95\x9C\tb", DataFile::TextEncoding::Utf16LittleEndian));
    EXPECT_EQ(reader.Encoding(), DataFile::TextEncoding::Utf16LittleEndian);
    EXPECT_EQ(Describe(reader.Rows()), std::vector<std::string>{"LINE_DATA:\xED\x95\x9C|b"});
    // The sv suffix keeps the zero bytes, giving all six; a plain literal would stop after "a".
    // There is no mark in front, so the stream can be read correctly only with the encoding kept
    // from the load before.
    const std::string utf16("a\0\t\0b\0"sv);
    std::istringstream in(utf16);
    ASSERT_TRUE(reader.LoadFrom(in));
    EXPECT_EQ(Describe(reader.Rows()), std::vector<std::string>{"LINE_DATA:a|b"});
}

TEST(TsDataReaderBomTest, CheckBomRecognisesMarksInTableOrder) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        DataFile::TextEncoding encoding;
        int length;
    };
    using E = DataFile::TextEncoding;
    // The order of the table decides the first case: FF FE 00 00 is taken as UTF-16 with a mark of
    // 2 bytes, although LoadFromResources reads a text starting with those bytes as UTF-32. Three
    // bytes are too few for any match, even when they start with a known mark, and give length 0.
    const std::vector<Case> cases = {
        {{0xFF, 0xFE, 0x00, 0x00}, E::Utf16LittleEndian, 2},
        {{0xFE, 0xFF, 0x00, 0x41}, E::Utf16BigEndian, 2},
        {{0x00, 0x00, 0xFF, 0xFE}, E::Utf32LittleEndian, 4},
        {{0x00, 0x00, 0xFE, 0xFF}, E::Utf32BigEndian, 4},
        {{0xEF, 0xBB, 0xBF, 0x41}, E::Utf8, 3},
        {{0x2B, 0x2F, 0x76, 0x38}, E::Utf7, 3},
        {{0xDD, 0x73, 0x66, 0x73}, E::Utf8, 3},
        {{0x0E, 0xFE, 0xFF, 0x00}, E::Utf8, 3},
        {{0xFB, 0xEE, 0x28, 0x00}, E::Utf8, 3},
        {{0x41, 0x42, 0x43, 0x44}, E::Utf8, 0},
        {{0xFF, 0xFE, 0x00}, E::Utf8, 0},
    };
    for (const Case& c : cases) {
        // Starts from a value that most cases do not expect, so the checks notice if CheckBOM
        // fails to write the encoding. It must be set to UTF-8 even when no mark is found.
        auto encoding = E::Utf16BigEndian;
        EXPECT_EQ(TsDataReader::CheckBOM(c.bytes, &encoding), c.length);
        EXPECT_EQ(encoding, c.encoding);
    }
}

}  // namespace
