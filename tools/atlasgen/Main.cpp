// fen_atlasgen: draws the UI sprite atlases of the description as PNG and .atlas files under the assets root, or
// checks the committed ones against a fresh drawing and the sprite names the tables hold.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <iterator>

#include "Build.h"

int main(int argc, char** argv) {
    CLI::App app{"Draws the UI sprite atlases of a description as PNG and .atlas files."};
    // The default paths for the description and the output are relative, so a run without options
    // expects to start in the directory that holds both tools and assets.
    std::string description = "tools/atlasgen/atlases.json";
    std::string root = "assets";
    std::string font = "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf";
    bool check = false;
    app.add_option("description", description, "the atlas description (JSON)");
    app.add_option("--out", root, "the assets root; \"UI/Atlas/Common\" goes to <root>/UI/Atlas/Common.png and .atlas");
    app.add_option("--font", font, "the Nanum Gothic Bold font file the sprites' text is drawn with");
    app.add_flag("--check", check, "compare the files with a fresh drawing instead of writing them");
    // On a bad option or a request for help this macro returns from main with CLI11's own exit
    // code, so nothing below runs on half-parsed arguments.
    CLI11_PARSE(app, argc, argv);

    std::ifstream in(description, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << description << "\n";
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const std::optional<fen::atlasgen::Description> atlases = fen::atlasgen::ReadDescription(text, error);
    if (!atlases) {
        std::cerr << description << ": " << error << "\n";
        return 1;
    }
    // Both calls hand back a list of faults, and an empty list means success, so the reporting
    // below serves checking and writing alike.
    const std::vector<std::string> faults =
        check ? fen::atlasgen::Check(*atlases, root, font) : fen::atlasgen::Generate(*atlases, root, font);
    for (const std::string& fault : faults)
        std::cout << "FAULT " << fault << "\n";
    if (check)
        std::cout << (faults.empty() ? "all atlases present and valid\n" : "atlas check failed\n");
    else if (faults.empty())
        std::cout << atlases->atlases.size() << " atlases written under " << root << "\n";
    // One fault is enough for exit status 1, the same as for an unreadable or invalid description,
    // so a calling script can rely on the status alone.
    return faults.empty() ? 0 : 1;
}
