// The line parser and everything that walks its rows, on arbitrary bytes. Besides crashes it checks that a row's
// columns joined again give back the line from its first significant character. Group lists point at a folder of
// real group files, so the group-file reader runs too; the readers' console lines go nowhere.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "datafile/nlib/NDataReader.h"
#include "datafile/nlib/NDataStr.h"
#include "datafile/nlib/NLibCsExceptions.h"
#include "datafile/nlib/NParamString.h"
#include "datafile/nlib/NTextManager.h"
#include "datafile/ts/TsDataReader.h"
#include "datafile/ts/TsDataSection.h"
#include "datafile/ts/TsDataStr.h"
#include "datafile/ts/TsLibsExceptions.h"

namespace {

class CountRows : public TsLibs::TsDataReader::IRowBindee {
  public:
    bool ReadFrom(const TsLibs::TsDataReader::Row& row) override {
        rows += row.ColumnCount();
        return true;
    }
    long rows = 0;
};

void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// The line from its first character that is neither SPACE nor U+FEFF.
std::string_view Significant(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
        } else if (line.compare(i, 3, "\xEF\xBB\xBF") == 0) {
            i += 3;
        } else {
            break;
        }
    }
    return line.substr(i);
}

void CheckRowRebuildsItsLine(std::string_view line) {
    TsLibs::TsDataReader::Row row;
    row.__parse_from(line);
    Check(!row.values.empty());
    const std::string_view rest = Significant(line);
    if (line.empty() || (!rest.empty() && rest[0] == '\0')) {
        Check(row.LineType == DataFile::LineKind::LINE_BLANK && row.ToDataString().empty());
        return;
    }
    Check(row.ToDataString() == rest);
}

template <class Reader, class NoKey>
void Walk(Reader& reader) {
    for (const char* name : {"[Table]", "Table", "", "[FieldNames]"}) {
        reader.BeginSection(name);
        int rowIndex = 0;
        for (const auto& row : reader) {
            std::int32_t i = 0;
            std::int64_t l = 0;
            float f = 0;
            double d = 0;
            std::string s;
            // One conversion per cell, turning with the row and column, so every kind meets every cell shape over a
            // run without five failed conversions (each an exception) per cell per input.
            for (int c = -1; c <= row.ColumnCount(); ++c) {
                switch ((c + 1 + rowIndex) % 5) {
                    case 0:
                        row.GetColumn(c, &i);
                        break;
                    case 1:
                        row.GetColumn(c, &l);
                        break;
                    case 2:
                        row.GetColumn(c, &f);
                        break;
                    case 3:
                        row.GetColumn(c, &d);
                        break;
                    default:
                        row.GetColumn(c, &s);
                        break;
                }
            }
            ++rowIndex;
            std::vector<DataFile::Sample> samples = {std::string(), std::int32_t{0}, 0.0f, true, glm::vec3()};
            row.GetColumn(samples);
            Check(!row.ToString().empty());
        }
    }
    reader.BeginSection("[Table]");
    auto& section = reader.CurrentSection();
    (void)section.DataCount();
    (void)section.SectionString();
    for (int n = -2; n < 6; ++n) {
        (void)section[n];
    }
    (void)reader.ReadKeyData("key");
    std::string value;
    reader.ReadKeyDataNoException("k", &value, "");
    try {
        std::int32_t number = 0;
        reader.ReadKeyData("n", &number);
    } catch (const NoKey&) {
    }
    reader.ReadFieldNames();
    for (auto* s = reader.GetFirstSection(); s != nullptr; s = reader.GetNextSection()) {
        (void)s->SectionName();
    }
}

// A folder holding the group files "a.txt" and "b.txt" (the seed group lists name them), with a trailing slash.
const std::string& GroupFolder() {
    static const std::string* folder = [] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("fen-fuzz-groups-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::ofstream(path / "a.txt", std::ios::binary) << "[Table]\r\nhello\tworld\r\nkey\tline{\\r\\n}two\r\n";
        std::ofstream(path / "b.txt", std::ios::binary) << "\xEF\xBB\xBF// b\r\n[Table]\r\nx\t1\r\n[Other]\r\ny\t2\r\n";
        return new std::string(path.string() + "/");
    }();
    return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // "{0} does not exist." lines would cost more than the parsing.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        return 0;
    }
    GroupFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    std::size_t start = 0;
    while (start <= bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        CheckRowRebuildsItsLine(std::string_view(bytes).substr(start, end - start));
        start = end + 1;
    }

    // The first byte picks the reader family, so each input pays for one of them and not all six.
    const std::uint8_t family = size > 0 ? data[0] % 6 : 0;
    switch (family) {
        case 0: {
            TsLibs::TsDataReader resources;
            std::istringstream in(bytes);
            Check(resources.LoadFromResources(in));
            Walk<TsLibs::TsDataReader, TsLibs::NoKeyDataException>(resources);
            break;
        }
        case 1: {
            TsLibs::TsDataReader text;
            text.LoadFrom(bytes);
            Walk<TsLibs::TsDataReader, TsLibs::NoKeyDataException>(text);
            break;
        }
        case 2: {
            TsLibs::TsDataReader stream;
            std::istringstream again(bytes);
            stream.LoadFrom(again);
            Walk<TsLibs::TsDataReader, TsLibs::NoKeyDataException>(stream);
            break;
        }
        case 3: {
            NLibCs::NDataReader older;
            older.LoadFrom(bytes);
            Walk<NLibCs::NDataReader, NLibCs::NoKeyDataException>(older);
            glm::vec3 v;
            try {
                older.ReadKeyData("v", &v);
            } catch (const NLibCs::NoKeyDataException&) {
            }
            break;
        }
        case 4: {
            NLibCs::NTextManager store;
            store.RegistTextGroup("g", false);
            store.LoadTextGroupFromContext("g", bytes);
            store.LoadFromGroupListContext(bytes, GroupFolder(), "");
            store.LoadFromGroupListContext(bytes, GroupFolder(), "[Groups]");
            (void)store.GetText(bytes);
            (void)store.ToString();
            NLibCs::NParamString message;
            (void)message.ParseParamString(bytes, &store);
            break;
        }
        default: {
            CountRows binder;
            TsLibs::TsDataReader bound;
            bound.LoadFrom(bytes, "[Table]", &binder);
            long immediate = 0;
            bound.LoadFromImmediate(bytes, "[Table]", [&](const TsLibs::TsDataReader::Row& row) {
                immediate += row.ColumnCount();
                return true;
            });
            break;
        }
    }
    return 0;
}
