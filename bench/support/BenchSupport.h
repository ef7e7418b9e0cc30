#pragma once
// Folders for the benchmarks: the shipped assets, and a fresh folder per run.

#include <unistd.h>

#include <filesystem>
#include <string>

namespace fen::bench {

inline std::filesystem::path SourceAssetsDir() {
    return std::filesystem::path(FEN_SOURCE_DIR) / "assets";
}

// A fresh folder, removed afterwards.
class BenchFolder {
  public:
    BenchFolder() {
        static int counter = 0;
        m_path = std::filesystem::temp_directory_path() /
                 ("fen-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

}  // namespace fen::bench
