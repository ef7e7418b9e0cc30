// The table load's cost: parsing a table of many rows line by line, and reading its typed cells.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "datafile/nlib/NEncrypt.h"
#include "datafile/ts/TsDataReader.h"

namespace {

// Builds a tab-separated table text in memory and feeds it to the reader and to NEncrypt. Each
// benchmark takes the row count as its argument and builds the text before its timed loop, so that
// cost stays out of the results. The cell benchmark also parses once beforehand and then only
// walks and converts, while the other two process the whole text in each pass and report bytes per
// second.
std::string Table(int rows) {
    std::string text = "// id\tname\tvalue\tratio\r\n[Table]\r\n";
    for (int i = 0; i < rows; ++i) {
        // Row 2 reads 2, name_2, 14, 2.25 and 3|1.5&9|2, parted by tabs.
        text += std::to_string(i) + "\tname_" + std::to_string(i) + "\t" + std::to_string(i * 7) + "\t" +
                std::to_string(i) + ".25\t3|1.5&9|2\r\n";
    }
    return text;
}

void LoadFromResources(benchmark::State& state) {
    const std::string text = Table(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TsLibs::TsDataReader reader;
        // Reading uses the stream up, so each pass needs a new one; its copy of the text is timed
        // too.
        std::istringstream in(text);
        benchmark::DoNotOptimize(reader.LoadFromResources(in));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(LoadFromResources)->Arg(200)->Arg(5000);

void EnumerateAndReadCells(benchmark::State& state) {
    TsLibs::TsDataReader reader;
    std::istringstream in(Table(static_cast<int>(state.range(0))));
    reader.LoadFromResources(in);
    for (auto _ : state) {
        reader.BeginSection("[Table]");
        std::int64_t sum = 0;
        for (const auto& row : reader) {
            std::int32_t id = 0;
            std::int64_t value = 0;
            float ratio = 0;
            std::string name;
            row.GetColumn(0, &id);
            row.GetColumn(1, &name);
            row.GetColumn(2, &value);
            row.GetColumn(3, &ratio);
            // Every converted cell enters the sum, so no conversion can be optimised away: row 2
            // adds 2 + 14 + 2 + 6.
            sum += id + value + static_cast<std::int64_t>(ratio) + static_cast<std::int64_t>(name.size());
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(EnumerateAndReadCells)->Arg(5000);

void ContainerRoundTrip(benchmark::State& state) {
    const std::string text = Table(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto bytes = std::make_shared<NLibCs::NEncrypt::Bytes>(text.begin(), text.end());
        NLibCs::NEncrypt::enc_args args(NLibCs::NEncrypt::enc_type::ENC_DEFAULT, bytes,
                                        static_cast<std::uint32_t>(text.size()), nullptr, false);
        args.uiSrcFileSize = args.nSrcSize;
        NLibCs::NEncrypt::Encrypt(args, u'\x05');
        // The input here is the first call's output buffer and size, so Encrypt has to run before
        // these arguments are built.
        NLibCs::NEncrypt::enc_args back(NLibCs::NEncrypt::enc_type::ENC_DEFAULT, args.pOutBuf, args.nOutSize, nullptr,
                                        false);
        back.uiSrcFileSize = args.nOutSize;
        benchmark::DoNotOptimize(NLibCs::NEncrypt::Decrypt(back, u'\0'));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ContainerRoundTrip)->Arg(5000);

}  // namespace
