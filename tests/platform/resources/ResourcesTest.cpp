// Loading by path: the index, the typed kinds, the cache.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "support/EngineHarness.h"

namespace fen::test {
namespace {

// The asset keeps the path as the load spelled it, not as the file is spelled on disk: here
// "gamedata/table_text" for GameData/table_text.txt.
TEST(ResourcesTest, PathsMatchWithoutRegardToCase) {
    EngineHarness h;
    h.WriteAsset("GameData/table_text.txt", "\xEF\xBB\xBFrow\t1\r\n");
    h.WriteAsset("UI/Prefab/UIMessageBox.json", R"({"name": "UIMessageBox"})");
    h.Start();
    auto text = Resources::Load<TextAsset>("gamedata/table_text");
    ASSERT_TRUE(text);
    // Bytes gives the file as it is, byte order mark included. Text leaves out the mark but keeps
    // the carriage return.
    EXPECT_EQ(text->Bytes(), "\xEF\xBB\xBFrow\t1\r\n");
    EXPECT_EQ(text->Text(), "row\t1\r\n");
    EXPECT_EQ(text->Path(), "gamedata/table_text");
    EXPECT_EQ(Resources::Load<TextAsset>("GAMEDATA\\Table_Text"), text);  // the same asset for every caller
    auto layout = Resources::Load<Template>("ui/prefab/uimessagebox");
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->Name(), "UIMessageBox");
}

TEST(ResourcesTest, TheKindPicksTheFileAndAMissingOneLogs) {
    ScopedLogCapture capture;
    EngineHarness h;
    // Two files share one path without extension, so the type asked for is all that tells them
    // apart.
    h.WriteAsset("Sound/Battle/Bow.json", R"({"name": "Bow"})");
    h.WriteAsset("Sound/Battle/Bow.txt", "notes");
    h.Start();
    EXPECT_EQ(Resources::Load<Template>("Sound/Battle/Bow")->Name(), "Bow");
    EXPECT_EQ(Resources::Load<TextAsset>("Sound/Battle/Bow")->Text(), "notes");
    EXPECT_EQ(Resources::Load<TextAsset>("Sound/Battle/Sword"), nullptr);
    EXPECT_TRUE(capture->Has("PLATFORM, Resource not found: Sound/Battle/Sword (TextAsset)"));
    // The folder and the file both exist, so a null here comes from the rules for paths and not
    // from an empty assets folder.
    EXPECT_EQ(Resources::Load<TextAsset>("Sound/Battle"), nullptr);          // a folder is no resource
    EXPECT_EQ(Resources::Load<TextAsset>("Sound/Battle/Bow.txt"), nullptr);  // paths have no extension
}

// A text read ahead on a worker thread loads as one read at its load would, whole and with the same lines, logged only
// at the load.
TEST(ResourcesTest, TextsReadAheadLoadAsTheOthers) {
    // Whole lines are added until the text has at least 12,295 bytes. It ends at 12,300, which is
    // 12 bytes past three pages of 4,096, so the last piece of a read by pages is a short one. The
    // three-byte letter makes characters and bytes differ in number.
    std::string large;
    for (int i = 0; large.size() < 3 * 4096 + 7; ++i) {
        large += std::to_string(i) + "\t\xEC\x95\x84\r\n";
    }
    struct Case {
        const char* what;
        std::string bytes;
        bool loads = true;
        bool removed = false;  // after the index was built
        bool folder = false;   // made a folder after the index was built
    };
    const Case cases[] = {
        {"a text", "\xEF\xBB\xBFrow\t1\r\n"},
        {"an empty text", ""},
        {"a text of several pages", large},
        {"a text gone", "x", false, true},
        {"a text made a folder", "x", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineHarness h;
        // Two files with the same bytes: the one under Read is read by its load, the one under
        // Fetched by a worker, and the two results are then held against each other.
        h.WriteAsset("Read/Table.txt", c.bytes);
        h.WriteAsset("Fetched/Table.txt", c.bytes);
        h.Start();
        // The files change only after the start, so the index still lists them. That is why the
        // failures below say "Cannot read" and not "Resource not found".
        for (const char* folder : {"Read", "Fetched"}) {
            if (c.removed) {
                std::filesystem::remove(h.AssetsDir() / folder / "Table.txt");
            }
            // The file has been removed just above, which frees its name for the folder.
            if (c.folder) {
                std::filesystem::create_directories(h.AssetsDir() / folder / "Table.txt");
            }
        }
        Resources& resources = *Resources::Get();
        // Capturing starts after the engine did, so the lists compared below hold nothing from the
        // start.
        ScopedLogCapture capture;
        resources.Prefetch<TextAsset>("Fetched/Table");
        resources.Prefetch<TextAsset>("fetched/table");  // queued already
        // Waits for the workers, so that a read that fails has failed by the next line, where the
        // log must still be empty.
        resources.FinishReadAhead();
        EXPECT_TRUE(capture->Texts().empty());
        auto read = Resources::Load<TextAsset>("Read/Table");
        auto fetched = Resources::Load<TextAsset>("Fetched/Table");
        // Stops the test before a null result is used, and checks that both ways of reading agree
        // on whether the text loads.
        ASSERT_EQ(read != nullptr, c.loads);
        ASSERT_EQ(fetched != nullptr, c.loads);
        if (c.loads) {
            EXPECT_EQ(read->Bytes(), c.bytes);
            EXPECT_EQ(fetched->Bytes(), c.bytes);
            EXPECT_EQ(fetched->Path(), "Fetched/Table");
            // Pointers are compared, so this shows that a text read ahead went into the cache and
            // is found there under another spelling.
            EXPECT_EQ(Resources::Load<TextAsset>("FETCHED/Table"), fetched);
            EXPECT_TRUE(capture->Texts().empty());
        } else {
            // The order is that of the two loads, one line for each. A failure logged by the
            // worker as well would add a third line.
            EXPECT_THAT(
                capture->Texts(),
                ::testing::ElementsAre("PLATFORM, Cannot read " + (h.AssetsDir() / "Read/Table.txt").string(),
                                       "PLATFORM, Cannot read " + (h.AssetsDir() / "Fetched/Table.txt").string()));
        }
    }
}

// A file read ahead by its spelling, before the index is there, loads as one prefetched when the index finds that very
// file, and is left unused otherwise.
TEST(ResourcesTest, AFileReadAsSpelledIsUsedOnlyWhenTheIndexFindsIt) {
    struct Case {
        const char* what;
        const char* file;   // as written in the assets
        const char* asked;  // as read ahead and loaded
        bool loads = true;
    };
    // The three cases are a file the index finds under the very spelling read ahead, one it finds
    // under another spelling, and one it does not find. In the second the load must still give the
    // right text, wherever it comes from.
    const Case cases[] = {
        {"the spelling of the file", "Logo/Mark.txt", "Logo/Mark"},
        {"another case of it", "Logo/Mark.txt", "logo/MARK"},
        {"no such file", "Logo/Other.txt", "Logo/Mark", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineHarness h;
        h.WriteAsset(c.file, "mark");
        h.Start();
        Resources& resources = *Resources::Get();
        ScopedLogCapture capture;
        resources.PrefetchAsSpelled<TextAsset>(c.asked);
        resources.PrefetchAsSpelled<TextAsset>(c.asked);  // queued already
        resources.FinishReadAhead();
        // A guess at a spelling that matches no file is not an error, so nothing may be logged
        // until a load asks for it.
        EXPECT_TRUE(capture->Texts().empty());
        auto loaded = Resources::Load<TextAsset>(c.asked);
        ASSERT_EQ(loaded != nullptr, c.loads);
        if (c.loads) {
            EXPECT_EQ(loaded->Bytes(), "mark");
            // For the second case this is "logo/MARK": the asset is named as asked, though the
            // file is Logo/Mark.txt.
            EXPECT_EQ(loaded->Path(), c.asked);
            EXPECT_TRUE(capture->Texts().empty());
        } else {
            EXPECT_THAT(capture->Texts(),
                        ::testing::ElementsAre("PLATFORM, Resource not found: Logo/Mark (TextAsset)"));
        }
    }
}

// Needs a file system that tells case apart, or the second write would replace the first file. The
// upper-case name wins although it is written last, since "I" sorts before "i" in ASCII, so the
// choice does not hang on the order of writing.
TEST(ResourcesTest, FilesDifferingOnlyInCaseAreAnErrorAtStart) {
    ScopedLogCapture capture;
    EngineHarness h;
    h.WriteAsset("Tables/item.txt", "lower");
    h.WriteAsset("Tables/Item.txt", "upper");
    h.Start();
    EXPECT_TRUE(capture->Has(
        "PLATFORM, Asset paths differ only in case: Tables/Item.txt and Tables/item.txt; using the first"));
    EXPECT_EQ(Resources::Load<TextAsset>("tables/item")->Text(), "upper");
}

// An index walked ahead of the install finds the same files, and its lines and the scene list's come in the same
// order, only when it is first waited for.
TEST(ResourcesTest, AnIndexWalkedAheadLogsAndReadsTheSceneListWhenAwaited) {
    struct Case {
        const char* what;
        bool scenes = true;  // a well-formed build list
        bool missing = false;
    };
    const Case cases[] = {
        {"case clashes in several folders"}, {"a build list that is no JSON", false}, {"no folder", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The harness only provides the folders here and is never started, because the loop below
        // needs an engine of its own for each way of installing.
        EngineHarness h;
        // Four pairs that clash: one in Tables, one in UI where the folders differ in case too,
        // one at the top where only the extension differs, and one in Sound.
        for (const char* file : {"Tables/item.txt", "Tables/Item.txt", "UI/a/B.json", "UI/A/b.json", "Top.txt",
                                 "Top.TXT", "Sound/x.ogg", "Sound/X.ogg"}) {
            h.WriteAsset(file, file);
        }
        h.WriteAsset("Scenes/BuildSettings.json", c.scenes ? R"({"scenes": ["Logo", "Main"]})" : "{");
        const std::filesystem::path root = c.missing ? h.AssetsDir() / "gone" : h.AssetsDir();
        std::vector<std::string> walked;
        std::vector<int> counts;
        // The plain install has to come first: it fills the list that the install with an index
        // walked ahead is compared with.
        for (bool ahead : {false, true}) {
            EngineOptions options;
            options.headless = true;
            options.assetsRoot = root;
            options.dataDir = h.DataDir();
            // Set up before the install, since a plain install logs its lines while it runs.
            ScopedLogCapture capture;
            Engine engine(std::move(options));
            Resources& resources =
                ahead ? Resources::Install(engine, AssetIndexAhead::Start(root)) : Resources::Install(engine);
            if (ahead) {
                // Until the index is waited for, the walk may be over or not. Either way no line
                // has been logged and no scene is known.
                EXPECT_TRUE(capture->Texts().empty());
                EXPECT_EQ(engine.GetScenes().SceneCountInBuildSettings(), 0);
                resources.AwaitIndex();
                // A second wait must add nothing; a repeated line would make this list longer than
                // that of the plain install.
                resources.AwaitIndex();  // once
            }
            // The log and three lookups go into one list, so a single comparison covers the lines,
            // their order and which file of a clashing pair was chosen. A path not found is
            // written as "none", which keeps the list the same length.
            std::vector<std::string> lines = capture->Texts();
            lines.push_back(resources.FindFile("tables/ITEM", {".txt"}).value_or("none").string());
            lines.push_back(resources.FindFile("ui/a/b", {".json"}).value_or("none").string());
            lines.push_back(resources.FindFile("top", {".txt"}).value_or("none").string());
            if (ahead) {
                EXPECT_EQ(lines, walked);
            } else {
                walked = lines;
            }
            counts.push_back(engine.GetScenes().SceneCountInBuildSettings());
        }
        EXPECT_EQ(counts[0], counts[1]);
        // The well-formed list names two scenes. Without the folder, or with a list that does not
        // parse, there are none.
        EXPECT_EQ(counts[0], c.scenes && !c.missing ? 2 : 0);
        // Four clashes and three lookups make 7. With no folder there is the line about the folder
        // and three times "none", which makes 4. The check keeps two empty logs from passing as
        // equal.
        EXPECT_GE(walked.size(), c.missing ? 4U : 7U);
    }
}

// An asset kind the resources know nothing of until a test registers it. It keeps the extension of
// the file it came from, so a test can see which file was picked.
class Clip : public Asset {
  public:
    Clip(std::string path, std::string kind) : Asset(std::move(path)), format(std::move(kind)) {}
    std::string format;
};

TEST(ResourcesTest, OtherModulesRegisterKindsAndUnusedAssetsAreReleased) {
    EngineHarness h;
    h.WriteAsset("Sound/BGM/SceneInit.ogg", "OggS");
    h.WriteAsset("Sound/BGM/SceneInit.wav", "RIFF");
    h.WriteAsset("Sound/UI/Click.OGG", "OggS");
    Engine& engine = h.Start();
    Resources& resources = *Resources::Get();
    int loads = 0;
    // The loader counts its runs, which is how the test tells an asset from the cache from one
    // loaded afresh.
    resources.RegisterKind<Clip>("AudioClip", {".wav", ".ogg"},
                                 [&](const std::filesystem::path& file, const std::string& path) {
                                     ++loads;
                                     return std::make_shared<Clip>(path, file.extension().string());
                                 });
    auto music = Resources::Load<Clip>("Sound/BGM/SceneInit");
    ASSERT_TRUE(music);
    EXPECT_EQ(music->format, ".wav");  // the first extension wins
    // The extension is matched without regard to case, but the loader gets the file name as it is
    // on disk, hence ".OGG". The result is a temporary, so from here on only the cache holds the
    // click.
    EXPECT_EQ(Resources::Load<Clip>("sound/ui/click")->format, ".OGG");
    EXPECT_EQ(resources.FindFile("sound/ui/click", {".ogg"}), h.AssetsDir() / "Sound/UI/Click.OGG");
    // One load for the music and one for the click. FindFile only looks up the path and runs no
    // loader.
    EXPECT_EQ(loads, 2);

    // The release is an operation that a frame carries out, so one frame has to run before its
    // effect can be seen.
    auto release = engine.GetScenes().UnloadUnusedAssets();
    engine.Frame();
    ASSERT_TRUE(release->IsDone());
    EXPECT_EQ(Resources::Load<Clip>("Sound/BGM/SceneInit"), music);  // still held: kept
    EXPECT_EQ(loads, 2);
    Resources::Load<Clip>("Sound/UI/Click");
    EXPECT_EQ(loads, 3);  // nobody held the click: it was released and loads again
}

TEST(ResourcesTest, ALoadSpelledAsBeforeGivesWhatTheCacheHoldsNow) {
    EngineHarness h;
    h.WriteAsset("Sound/UI/Click.ogg", "OggS");
    h.WriteAsset("Sound/UI/Close.ogg", "OggS");
    Engine& engine = h.Start();
    int loads = 0;
    Resources::Get()->RegisterKind<Clip>("AudioClip", {".ogg"},
                                         [&](const std::filesystem::path& file, const std::string& path) {
                                             ++loads;
                                             return std::make_shared<Clip>(path, file.extension().string());
                                         });
    // Held to the end of the test, so it has to survive the release that takes the click away.
    auto held = Resources::Load<Clip>("Sound/UI/Close");
    // A plain pointer does not keep the asset alive. The cache is then its only owner, which makes
    // it unused at the release; the pointer is compared only before that.
    const Clip* first = Resources::Load<Clip>("Sound/UI/Click").get();
    // The first spelling comes back after another one, so a shortcut that remembers spellings is
    // tried both when it is new and when it has been met.
    for (const char* spelling : {"Sound/UI/Click", "sound/ui/click", "Sound/UI/Click", "SOUND\\UI\\CLICK"}) {
        EXPECT_EQ(Resources::Load<Clip>(spelling).get(), first) << spelling;
    }
    EXPECT_EQ(loads, 2);

    auto release = engine.GetScenes().UnloadUnusedAssets();
    engine.Frame();
    ASSERT_TRUE(release->IsDone());
    // Every spelling met before now finds the new load, never the released one.
    auto again = Resources::Load<Clip>("Sound/UI/Click");
    // The third run of the loader. The spellings below must add no fourth, though all of them were
    // met while the old click was alive.
    EXPECT_EQ(loads, 3);
    for (const char* spelling : {"sound/ui/click", "Sound/UI/Click", "SOUND\\UI\\CLICK"}) {
        EXPECT_EQ(Resources::Load<Clip>(spelling), again) << spelling;
    }
    EXPECT_EQ(Resources::Load<Clip>("Sound/UI/Close"), held);
    EXPECT_EQ(loads, 3);
}

TEST(ResourcesTest, TemplatesNobodyHoldsAreDroppedWhenTheSessionEnds) {
    ScopedLogCapture capture;
    EngineHarness h;
    h.WriteAsset("UI/Prefab/UIHeld.json", R"({"name": "UIHeld", "children": [{"name": "A"}]})");
    h.WriteAsset("UI/Prefab/UIDropped.json", R"({"name": "UIDropped", "children": [{"name": "B"}]})");
    h.WriteAsset("GameData/notes.txt", "notes");
    Engine& engine = h.Start();
    auto held = Resources::Load<Template>("UI/Prefab/UIHeld");
    // The second template is held only until this statement ends, after which the cache alone has
    // it. That is the difference between the two that the test is about.
    ASSERT_TRUE(held && Resources::Load<Template>("UI/Prefab/UIDropped"));
    const TextAsset* text = Resources::Load<TextAsset>("GameData/notes").get();
    // Counted before the session ends, so that the last check can show that neither the shutdown
    // nor the loads after it logged anything.
    const std::size_t lines = capture->Records().size();

    // Resources can still load after this; only the templates without another holder are let go.
    engine.Shutdown();
    // Changed files show what is read again.
    h.WriteAsset("UI/Prefab/UIHeld.json", R"({"name": "UIHeld", "children": [{"name": "A2"}]})");
    h.WriteAsset("UI/Prefab/UIDropped.json", R"({"name": "UIDropped", "children": [{"name": "B2"}]})");
    h.WriteAsset("GameData/notes.txt", "notes 2");
    EXPECT_EQ(Resources::Load<Template>("UI/Prefab/UIHeld"), held);
    // Node 1 is the child. It still reads "A" although the file now says "A2", so the held
    // template was not read again.
    EXPECT_EQ(held->Form()->nodes.at(1).name, "A");
    EXPECT_EQ(Resources::Load<TextAsset>("GameData/notes").get(), text);  // only templates go
    auto reread = Resources::Load<Template>("UI/Prefab/UIDropped");
    ASSERT_TRUE(reread && reread->Form());
    EXPECT_EQ(reread->Form()->nodes.at(1).name, "B2");
    // Another spelling must lead to the new template too, and not to the one that was dropped.
    EXPECT_EQ(Resources::Load<Template>("ui/prefab/uidropped"), reread);
    EXPECT_EQ(capture->Records().size(), lines);
}

TEST(ResourcesTest, AMissingAssetsFolderIsLogged) {
    ScopedLogCapture capture;
    EngineOptions options;
    options.assetsRoot = "/nonexistent/fen/assets";
    Engine engine(std::move(options));
    Resources::Install(engine);
    EXPECT_TRUE(capture->Has("PLATFORM, Assets folder not found: /nonexistent/fen/assets"));
    // With no folder there are no files, so a load fails in the ordinary way and gives null.
    EXPECT_EQ(Resources::Load<TextAsset>("anything"), nullptr);
    EXPECT_EQ(&Resources::Install(engine), Resources::Get());
}

TEST(ResourcesTest, WithoutResourcesInstalledLoadsLog) {
    ScopedLogCapture capture;
    // An engine alone has no resources. The load must notice this and name the path it was asked
    // for.
    Engine engine;
    EXPECT_EQ(Resources::Load<TextAsset>("x"), nullptr);
    EXPECT_TRUE(capture->Has("PLATFORM, Resources are not installed; cannot load x"));
}

}  // namespace
}  // namespace fen::test

namespace fen::test {
namespace {

TEST(AssetIndexTest, RelativePathsAndExtensionsComeFromTheWalkedNames) {
    TempDir dir;
    // Six files with awkward names among them: two dots, a leading dot, a dot at the end, and a
    // folder chain deeper than the others.
    for (const char* file : {"GameData/table_text.txt", "UI/Main/UIInit.json", "Sound/a.b.txt", "Sound/.hidden",
                             "Sound/dot.", "Deep/er/and/deeper/Leaf.txt"}) {
        WriteFile(dir.Path() / "assets" / file, "x");
    }
    std::filesystem::create_directories(dir.Path() / "assets" / "Empty.txt");  // a folder is no asset
    struct Case {
        const char* path;
        std::vector<std::string> extensions;
        const char* file;  // relative to the assets folder; empty: not found
    };
    // The extension starts at the last dot, so Sound/a.b.txt is found as "Sound/a.b" with ".txt"
    // and never as "Sound/a" with ".b.txt". A name that only begins with a dot has the empty
    // extension, and one that ends in a dot has "." as its extension. Slashes, doubled or at the
    // ends, and the case of the extension do not matter.
    const Case cases[] = {
        {"gamedata/TABLE_TEXT", {".txt"}, "GameData/table_text.txt"},
        {"ui\\main\\uiinit", {".txt", ".json"}, "UI/Main/UIInit.json"},
        {"/UI//Main/UIInit/", {".JSON"}, "UI/Main/UIInit.json"},
        {"Sound/a.b", {".txt"}, "Sound/a.b.txt"},
        {"Sound/a", {".b.txt", ".txt"}, ""},
        {"Sound/.hidden", {""}, "Sound/.hidden"},
        {"Sound/dot", {"."}, "Sound/dot."},
        {"deep/er/and/deeper/leaf", {".txt"}, "Deep/er/and/deeper/Leaf.txt"},
        {"Empty", {".txt"}, ""},
        {"GameData", {""}, ""},
    };
    // The root as a person might give it: plain or with a trailing slash.
    const auto absolute = dir.Path() / "assets";
    // The paths in the index are relative to the root, so one slash more or less at its end must
    // not shift where they begin.
    for (const std::filesystem::path& root : {absolute, std::filesystem::path(absolute.string() + "/")}) {
        const AssetIndex index = AssetIndex::Build(root);
        // The six files written above; the folder named Empty.txt is not counted.
        EXPECT_EQ(index.FileCount(), 6u) << root;
        for (const Case& c : cases) {
            const auto found = index.Find(c.path, c.extensions);
            if (std::string(c.file).empty()) {
                EXPECT_FALSE(found.has_value()) << c.path << " under " << root;
            } else {
                ASSERT_TRUE(found.has_value()) << c.path << " under " << root;
                // Asks whether both paths lead to the same file instead of comparing their text,
                // which may differ with the spelling of the root.
                EXPECT_TRUE(std::filesystem::equivalent(*found, absolute / c.file)) << c.path << " under " << root;
            }
        }
    }
}

}  // namespace
}  // namespace fen::test

namespace fen::test {
namespace {

// Links in the assets folder: a link to a file counts as that file wherever it leads; a link to a folder is never
// walked into, so nothing outside the folder is reached through one; a broken link is no file.
TEST(AssetIndexTest, LinksToFilesAreFilesAndLinksToFoldersAreNotWalked) {
    TempDir dir;
    const auto root = dir.Path() / "assets";
    WriteFile(dir.Path() / "outside" / "Out.txt", "x");
    WriteFile(dir.Path() / "outside" / "Deep" / "Leaf.txt", "x");
    WriteFile(root / "Top.txt", "x");
    WriteFile(root / "A" / "a1.txt", "x");
    WriteFile(root / "A" / "a2.txt", "x");
    WriteFile(root / "B" / "b.txt", "x");
    // A relative link is resolved from the folder it lies in, so links in the root go up one level
    // to reach the outside folder and those in A go up two.
    std::filesystem::create_symlink("../outside/Out.txt", root / "TopFileLink.txt");
    std::filesystem::create_symlink("../outside", root / "TopFolderLink");
    std::filesystem::create_symlink("a1.txt", root / "A" / "Inside.txt");
    std::filesystem::create_symlink("../../outside/Out.txt", root / "A" / "OutLink.txt");
    std::filesystem::create_symlink("../../outside", root / "A" / "FolderLink");
    std::filesystem::create_symlink("../B", root / "A" / "Sibling");
    std::filesystem::create_symlink("nowhere.txt", root / "A" / "Broken.txt");
    // This link points to itself and can never be resolved. The walk has to pass over it without
    // failing.
    std::filesystem::create_symlink("Loop", root / "B" / "Loop");
    struct Case {
        const char* path;
        const char* file;  // relative to the assets folder; empty: not found
    };
    // Out.txt and Leaf.txt cannot be reached through a linked folder. Neither can b.txt through
    // A/Sibling, although it lies inside the assets; it is found only under its own folder.
    const Case cases[] = {
        {"top", "Top.txt"},
        {"topfilelink", "TopFileLink.txt"},
        {"topfolderlink/out", ""},
        {"topfolderlink/deep/leaf", ""},
        {"a/a1", "A/a1.txt"},
        {"a/a2", "A/a2.txt"},
        {"a/inside", "A/Inside.txt"},
        {"a/outlink", "A/OutLink.txt"},
        {"a/folderlink/out", ""},
        {"a/sibling/b", ""},
        {"a/broken", ""},
        {"b/b", "B/b.txt"},
        {"b/loop", ""},
    };
    ScopedLogCapture capture;
    const AssetIndex index = AssetIndex::Build(root);
    // Four real files, Top, a1, a2 and b, and three links that lead to files, TopFileLink, Inside
    // and OutLink.
    EXPECT_EQ(index.FileCount(), 7u);
    for (const Case& c : cases) {
        const auto found = index.Find(c.path, {".txt"});
        if (std::string(c.file).empty()) {
            EXPECT_FALSE(found.has_value()) << c.path;
        } else {
            ASSERT_TRUE(found.has_value()) << c.path;
            // The path found is that of the link itself, not of the file it points to.
            EXPECT_EQ(*found, root / c.file) << c.path;
        }
    }
    // Broken links and links to folders are passed over silently.
    EXPECT_TRUE(capture->Records().empty());
}

}  // namespace
}  // namespace fen::test

namespace fen::test {
namespace {

TEST(AssetIndexTest, PathsAreNormalisedToLowerCaseWithSingleForwardSlashes) {
    // A run of slashes of either kind becomes one, and those at the ends go, so "///" leaves
    // nothing. In the last case the two bytes of the non-ASCII letter stay while the Z after them
    // becomes z.
    const std::pair<const char*, const char*> cases[] = {
        {"UI\\Main/UIInit", "ui/main/uiinit"},
        {"Plain/Path/Leaf", "plain/path/leaf"},
        {"already/lower", "already/lower"},
        {"/Lead//Doubled\\\\Trail/", "lead/doubled/trail"},
        {"Trail\\", "trail"},
        {"///", ""},
        {"", ""},
        {"\xC3\x84Z.b", "\xC3\x84z.b"},  // only ASCII letters change case
    };
    for (const auto& [path, normal] : cases) {
        EXPECT_EQ(AssetIndex::NormalisePath(path), normal) << path;
    }
}

}  // namespace
}  // namespace fen::test
