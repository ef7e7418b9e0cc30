// Whatever the kept walk of the assets folder holds, the index comes from it or from a walk, and never from beyond
// what the file holds. The kept file lives in the data folder, so it is outside input; its checksum would stop almost
// every input at the door, so the target writes the header, the checksum and the root itself. With the first byte
// even, the input is all that follows the root (the folders' stamps, then the files); with it odd, the root's true
// stamp comes first and the input is the list of files, which a real walk of this folder would also pass. Seeds:
// fuzz/resources/corpus_kept.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "../ScratchFile.h"
#include "platform/core/Log.h"
#include "platform/resources/AssetIndex.h"
#include "platform/resources/KeptAssetIndex.h"

namespace {

// The assets: two files, one a folder down.
const fen::fuzz::ScratchFolder& Root() {
    static const fen::fuzz::ScratchFolder root("fen-fuzz-kept-assets");
    static const bool written = [] {
        std::filesystem::create_directories(root / "UI");
        fen::fuzz::WriteScratch(root / "UI/Panel.json", "{}");
        fen::fuzz::WriteScratch(root / "Logo.txt", "logo");
        return true;
    }();
    (void)written;
    return root;
}

// Outside the root, so writing it does not change the root's own stamp.
const fen::fuzz::ScratchFolder& Data() {
    static const fen::fuzz::ScratchFolder data("fen-fuzz-kept-data");
    return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    fen::Log::ClearSinks();
    const std::string rootText = Root().Path().native();
    namespace kept_index = fen::kept_index;
    std::string body;
    kept_index::PutText(body, rootText);
    if ((data[0] & 1) != 0) {
        struct stat info {};
        if (::stat(rootText.c_str(), &info) != 0) {
            return 0;
        }
        kept_index::PutNumber(body, 1);
        kept_index::PutStamp(body, kept_index::StampOf(info, ""));
    }
    body.append(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string file = kept_index::Sealed(body);
    static const fen::fuzz::ScratchFile kept(Data() / "AssetIndex.cache");
    kept.Write(file);
    const fen::AssetIndexAhead ahead = fen::AssetIndexAhead::Start(Root().Path(), Data() / "AssetIndex.cache");
    const fen::AssetIndex& index = ahead.Index();
    // Read or walked, the index holds no more files than the input or the folder could name.
    if (index.FileCount() > size + 2) {
        std::abort();
    }
    (void)index.Find("UI/Panel", {".json"});
    return 0;
}
