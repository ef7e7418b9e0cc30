// The lobby in the window, under xvfb-run with Mesa's software OpenGL: after the title's press and the fog, the
// map fills the picture where the title screen stood.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "platform/render/Texture.h"
#include "support/TempDir.h"

namespace {

bool HasXvfbRun() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && ::access((std::filesystem::path(folder) / "xvfb-run").c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

int RunUnderXvfb(const std::string& command, const std::filesystem::path& output) {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    // The GL driver keeps allocations to the end of the process; those are not ours to report.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const std::string display = std::to_string(100 + (::getpid() + 7919) % 20000);
    const std::string line =
        "xvfb-run -a -n " + display + " -s '-screen 0 1280x720x24' " + command + " > '" + output.string() + "' 2>&1";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<fen::TextureData> LoadPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string error;
    auto data = fen::Texture::DecodePng(bytes.str(), error);
    if (!data) {
        ADD_FAILURE() << file << ": " << error;
    }
    return data;
}

TEST(LobbyScreenshot, TheLobbyShowsTheMapWhereTheTitleStood) {
    if (!HasXvfbRun()) {
        GTEST_SKIP() << "xvfb-run is missing, so the lobby's pixels are not checked (install xvfb)";
    }
    fen::test::TempDir dir;
    const auto title = dir / "title.png";
    const auto lobby = dir / "lobby.png";
    fen::test::WriteFile(dir / "script.txt", "58 screenshot " + title.string() +
                                                 "\n60 press BtnGameStart\n125 screenshot " + lobby.string() + "\n");
    const std::string command = std::string("'") + FEN_EXECUTABLE +
                                "' --fixed-clock --frames 130 --country US --data-dir '" + (dir / "data").string() +
                                "' --assets '" + fen::test::SourceAssetsDir().string() + "' --script '" +
                                (dir / "script.txt").string() + "'";
    ASSERT_EQ(RunUnderXvfb(command, dir / "out.txt"), 0) << fen::test::ReadFile(dir / "out.txt");
    auto before = LoadPng(title);
    auto after = LoadPng(lobby);
    ASSERT_TRUE(before && after);
    ASSERT_EQ(before->width, after->width);
    ASSERT_EQ(before->height, after->height);
    std::size_t changed = 0;
    std::set<std::tuple<int, int, int>> colours;
    const std::size_t pixels = static_cast<std::size_t>(after->width) * static_cast<std::size_t>(after->height);
    for (std::size_t i = 0; i < pixels; ++i) {
        const auto* a = &before->pixels[i * 4];
        const auto* b = &after->pixels[i * 4];
        changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30 ? 1 : 0;
        colours.emplace(b[0] / 16, b[1] / 16, b[2] / 16);
    }
    // The map, lit and shaded, covers most of the view in many colours.
    EXPECT_GT(changed, pixels / 2);
    EXPECT_GT(colours.size(), 20u);
}

}  // namespace
