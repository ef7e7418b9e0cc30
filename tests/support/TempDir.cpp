/*
 * Gives each test a fresh folder under the system's temp path, wiped and made on construction and
 * removed on destruction, with helpers that find the source tree and read or write whole files as
 * raw bytes.
 */
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

namespace fen::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "fen";
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    // The process id keeps test runs side by side apart, and the counter keeps apart several
    // folders of one test.
    m_path = std::filesystem::temp_directory_path() /
             ("fen-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir() {
    // A destructor must not throw, so a failed removal is ignored.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path SourceDir() {
    return FEN_SOURCE_DIR;
}

std::filesystem::path SourceAssetsDir() {
    return SourceDir() / "assets";
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace fen::test
