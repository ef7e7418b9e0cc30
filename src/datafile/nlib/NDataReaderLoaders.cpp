// The older reader's own loaders: its file-name rule and its whole-text load.

#include "datafile/nlib/NDataReader.h"

namespace NLibCs {

std::optional<std::string> NDataReader::ResolveFileName(std::string_view strFileName) {
    FileName = std::string(strFileName);
    EncryptedFileName.clear();
    std::string path(strFileName);
    if (UseFileNameEncryption && !EditorMode()) {
        // The hashed name replaces the plain one: no file is looked for under the plain name.
        path = DataFile::HashedPath(DataFile::AbsolutePath(strFileName));
        EncryptedFileName = path;
    }
    if (!DataFile::FileExists(path)) {
        DataFile::ReportMissingFile(path);
        return std::nullopt;
    }
    return path;
}

bool NDataReader::LoadFrom(std::string_view strContext) {
    _clear();
    std::istringstream bytes(DataFile::EncodeText(strContext, encoding));
    DataFile::HookedStream hooked = GetFileStream(bytes);
    return BasicDataReader::LoadFrom(hooked.Stream());
}

std::unique_ptr<NDataReader> NDataReader::FromFile(std::string_view filename, bool flag) {
    auto reader = std::make_unique<NDataReader>();
    reader->UseFileNameEncryption = flag;
    if (!reader->Load(filename)) {
        return nullptr;
    }
    return reader;
}

}  // namespace NLibCs
