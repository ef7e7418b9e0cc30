#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "NrbfTestStreams.h"
#include "platform/runtime/NrbfDecoder.h"
#include "platform/runtime/NrbfEncoder.h"
#include "support/TempDir.h"

namespace fen::nrbf {
namespace {

std::string Quote(const std::filesystem::path& path) {
    std::string quoted(1, '\'');
    quoted.append(path.string()).push_back('\'');
    return quoted;
}

std::string ToText(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Runs the runtime's own serializer through the helper in nrbf/NrbfMonoHelper.cs, compiled once per test.
class NrbfMonoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::system("command -v mcs >/dev/null 2>&1 && command -v mono >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "mono or mcs is missing (Debian packages mono-runtime and mono-mcs)";
        }
        const auto source = fen::test::SourceDir() / "tests/platform/runtime/nrbf/NrbfMonoHelper.cs";
        m_helper = m_dir / "NrbfMonoHelper.exe";
        const auto log = m_dir / "mcs.log";
        const std::string command =
            "mcs -nologo -out:" + Quote(m_helper) + " " + Quote(source) + " >" + Quote(log) + " 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << fen::test::ReadFile(log);
    }

    // The bytes the runtime writes for a new dictionary filled with these pairs.
    std::vector<std::uint8_t> RuntimeWrite(const std::vector<Entry>& entries) {
        std::string pairs;
        for (const Entry& entry : entries) {
            pairs += entry.key + "\t" + (entry.isInt32 ? "I" : "L") + "\t" + std::to_string(entry.value) + "\n";
        }
        fen::test::WriteFile(m_dir / "in.txt", pairs);
        const std::string command = "mono " + Quote(m_helper) + " write " + Quote(m_dir / "in.txt") + " " +
                                    Quote(m_dir / "out.bin") + " 2>" + Quote(m_dir / "err.txt");
        EXPECT_EQ(std::system(command.c_str()), 0) << fen::test::ReadFile(m_dir / "err.txt");
        const std::string bytes = fen::test::ReadFile(m_dir / "out.bin");
        return {bytes.begin(), bytes.end()};
    }

    // The pairs the runtime reads from the bytes, or nothing (with its message in `error`) when it refuses them.
    std::optional<std::vector<Entry>> RuntimeRead(const std::vector<std::uint8_t>& bytes,
                                                  std::string* error = nullptr) {
        std::filesystem::remove(m_dir / "pairs.txt");
        fen::test::WriteFile(m_dir / "in.bin", ToText(bytes));
        const std::string command = "mono " + Quote(m_helper) + " read " + Quote(m_dir / "in.bin") + " " +
                                    Quote(m_dir / "pairs.txt") + " 2>" + Quote(m_dir / "err.txt");
        if (std::system(command.c_str()) != 0) {
            if (error != nullptr) {
                *error = fen::test::ReadFile(m_dir / "err.txt");
            }
            return std::nullopt;
        }
        std::vector<Entry> entries;
        std::istringstream lines(fen::test::ReadFile(m_dir / "pairs.txt"));
        std::string line;
        while (std::getline(lines, line)) {
            const std::size_t first = line.find('\t');
            const std::size_t second = line.find('\t', first + 1);
            EXPECT_NE(second, std::string::npos) << line;
            if (second == std::string::npos) {
                continue;
            }
            const std::string kind = line.substr(first + 1, second - first - 1);
            // A value of another type comes back as "?": keep it visible as a key the tests never expect.
            if (kind != "I" && kind != "L") {
                entries.push_back({"? " + line, 0, false});
                continue;
            }
            entries.push_back({line.substr(0, first), std::stoll(line.substr(second + 1)), kind == "I"});
        }
        return entries;
    }

    fen::test::TempDir m_dir;
    std::filesystem::path m_helper;
};

std::vector<std::vector<Entry>> Dictionaries() {
    std::vector<Entry> many;
    for (int i = 0; i < 300; ++i) {
        many.push_back({"TH_RELIC" + std::to_string(i), i * 1000003LL - 7, i % 3 != 0});
    }
    return {
        {},
        {{"TH_GEM", 5, false}},
        {{"TH_GEM", 1234567890123LL, false},
         {"TH_GOLD", -9223372036854775807LL - 1, false},
         {"TH_HONOR", 9223372036854775807LL, false},
         {"TH_HERO3", -2147483647 - 1, true},
         {"TH_MAP2", 2147483647, true}},
        {{"", 0, true}, {"Schlüssel €", 1, true}, {"\xF0\x9F\x8F\xB0", 2, false}, {std::string(300, 'k'), 3, true}},
        many,
    };
}

TEST_F(NrbfMonoTest, RuntimeBytesDecodeToTheSamePairs) {
    for (const std::vector<Entry>& entries : Dictionaries()) {
        const DecodeResult decoded = DecodeDictionary(RuntimeWrite(entries));
        ASSERT_TRUE(decoded.Ok()) << decoded.error;
        EXPECT_EQ(decoded.entries, entries);
    }
}

TEST_F(NrbfMonoTest, OurBytesReadBackInTheRuntime) {
    for (const std::vector<Entry>& entries : Dictionaries()) {
        std::string error;
        const auto read = RuntimeRead(EncodeDictionary(entries).bytes, &error);
        ASSERT_TRUE(read.has_value()) << error;
        EXPECT_EQ(*read, entries);
    }
}

// The format leaves the writer no choice for this dictionary, object ids included, so the bytes are the same.
TEST_F(NrbfMonoTest, OurBytesEqualTheRuntimeBytes) {
    for (const std::vector<Entry>& entries : Dictionaries()) {
        EXPECT_EQ(EncodeDictionary(entries).bytes, RuntimeWrite(entries)) << entries.size() << " pairs";
    }
}

// The forms the decoder accepts beyond its own encoder's are ones the runtime reads too, to the same pairs.
TEST_F(NrbfMonoTest, RuntimeReadsTheOtherWritersFormsAlike) {
    for (const test::Variant& c : test::OtherWritersForms()) {
        std::string error;
        const auto read = RuntimeRead(c.bytes, &error);
        ASSERT_TRUE(read.has_value()) << c.name << ": " << error;
        EXPECT_EQ(*read, c.entries) << c.name;
    }
}

// Pins down where the decoder is stricter than the runtime's reader: those streams the runtime accepts, with a
// value or shape the backup never holds; every other malformed stream the runtime rejects as well.
TEST_F(NrbfMonoTest, RuntimeVerdictOnMalformedStreams) {
    for (const test::Malformed& c : test::MalformedStreams()) {
        if (c.runtime == test::Runtime::Unchecked) {
            continue;
        }
        std::string error;
        const bool accepted = RuntimeRead(c.bytes, &error).has_value();
        EXPECT_EQ(accepted, c.runtime == test::Runtime::Accepts) << c.name << ": " << error;
    }
}

}  // namespace
}  // namespace fen::nrbf
