// A program that loads a table exactly as the game's table load does. The test built from it checks that such a
// program links the reader core alone: none of the other loaders, the key lookups, the cell values or the
// scrambling container. (A .cc file, so the test binary's glob of .cpp files leaves it out.)

#include <cstdint>
#include <sstream>
#include <string>

#include "datafile/ts/TsDataReader.h"

namespace {

class Loader : public TsLibs::TsDataReader::IBindee, public TsLibs::TsDataReader::IRowBindee {
  public:
    bool ReadFrom(TsLibs::TsDataReader& dr) override {
        for (const auto& row : dr) {
            std::int32_t id = 0;
            std::int64_t big = 0;
            float ratio = 0;
            std::string name;
            if (!row.GetColumn(0, &id) || !row.GetColumn(1, &big) || !row.GetColumn(2, &ratio) ||
                !row.GetColumn(3, &name)) {
                failures += row.ToString();
            }
            sum += id + big + static_cast<std::int64_t>(ratio * 2) + static_cast<std::int64_t>(name.size());
        }
        return true;
    }
    bool ReadFrom(const TsLibs::TsDataReader::Row&) override { return true; }

    std::int64_t sum = 0;
    std::string failures;
};

}  // namespace

int main() {
    TsLibs::TsDataReader reader;
    reader.UseMD5 = false;
    std::istringstream resource("// id\tbig\tratio\tname\r\n[Table]\r\n1\t2\t0.5\tab\r\n3\t4\t1.5\tc{\\t}\r\n");
    if (!reader.LoadFromResources(resource) || !reader.BeginSection("[Table]")) {
        return 1;
    }
    Loader loader;
    TsLibs::TsDataReader::IBindee& bindee = loader;
    bindee.ReadFrom(reader);
    reader.Dispose();
    return loader.sum == (1 + 2 + 1 + 2) + (3 + 4 + 3 + 3) && loader.failures.empty() ? 0 : 2;
}
