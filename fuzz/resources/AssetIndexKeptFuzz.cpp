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

void PutNumber(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void PutText(std::string& out, std::string_view text) {
    PutNumber(out, text.size());
    out.append(text);
}

std::uint64_t Checksum(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : bytes) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    fen::Log::ClearSinks();
    const std::string rootText = Root().Path().native();
    std::string body;
    PutText(body, rootText);
    if ((data[0] & 1) != 0) {
        struct stat info {};
        if (::stat(rootText.c_str(), &info) != 0) {
            return 0;
        }
        PutNumber(body, 1);
        PutText(body, "");
        PutNumber(body, static_cast<std::uint64_t>(info.st_dev));
        PutNumber(body, static_cast<std::uint64_t>(info.st_ino));
        for (const std::int64_t part :
             {static_cast<std::int64_t>(info.st_mtim.tv_sec), static_cast<std::int64_t>(info.st_mtim.tv_nsec),
              static_cast<std::int64_t>(info.st_ctim.tv_sec), static_cast<std::int64_t>(info.st_ctim.tv_nsec)}) {
            PutNumber(body, static_cast<std::uint64_t>(part));
        }
    }
    body.append(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string file = "FENAIDX1";
    PutNumber(file, Checksum(body));
    file += body;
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
