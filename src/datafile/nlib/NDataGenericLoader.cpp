#include "datafile/nlib/NDataGenericLoader.h"

#include <stdexcept>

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
        if (!data) {
            // A factory that makes nothing is the caller's error; it ends the walk like any other.
            throw std::invalid_argument("NDataGenericLoader.CommonParse(), the factory made no object");
        }
        data->SetData(row);
        table.Add(std::move(data));
    }
}

}  // namespace NLibCs
