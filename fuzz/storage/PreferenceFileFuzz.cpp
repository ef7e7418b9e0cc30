// Whatever a damaged preference file holds, loading it must give a usable store.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/storage/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The process id keeps fuzzers running side by side out of each other's file; inputs within
    // one process share the folder.
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fen-fuzz-prefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    {
        // Truncation drops whatever the last input left, and the block's end closes the stream,
        // flushing these bytes before the store is constructed.
        std::ofstream out(folder / fen::PreferenceStore::FileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    fen::PreferenceStore store(folder);
    (void)store.GetInt("BGM_VALUE");
    (void)store.GetString("LANG_SLECTED");
    return 0;
}
