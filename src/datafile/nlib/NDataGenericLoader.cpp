#include "datafile/nlib/NDataGenericLoader.h"

namespace NLibCs {

bool NDataGenericLoader::Load(std::string_view ndtfile, ITable& table, const DataCtor& factory,
                              bool useFileNameEncryption) {
    NDataReader reader;
    reader.UseFileNameEncryption = useFileNameEncryption;
    if (!reader.Load(ndtfile)) {
        return false;
    }
    CommonParse(reader, table, factory);
    return true;
}

void NDataGenericLoader::CommonParse(NDataReader& dr, ITable& table, const DataCtor& factory) {
    if (!dr.BeginSection("[Table]")) {
        return;
    }
    for (const auto& row : dr) {
        std::unique_ptr<ISetRow> data = factory();
        data->SetData(row);
        table.Add(std::move(data));
    }
}

}  // namespace NLibCs
