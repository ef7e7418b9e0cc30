// Templates: the node form, instantiation, registered component types.

#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"
#include "support/EngineHarness.h"

namespace fen::test {
namespace {

// Stands in for the audio module's source: reads its fields, and notes what it saw when it woke.
class FakeSource : public Component {
  public:
    std::string clip;
    float volume = 1.0f;
    // An entry without "loop" ends up false, because ReadFields falls back to false and not to
    // this default. True therefore marks a source whose fields were not read.
    bool loop = true;
    bool awake = false;
    bool siblingExistedAtWake = false;
    // The list is a function-local static, so it outlives a single test. The fixture's constructor
    // empties it before the test body runs.
    static std::vector<std::string>& Wakes() {
        static std::vector<std::string> wakes;
        return wakes;
    }

    void ReadFields(const nlohmann::json& fields) override {
        // at() throws when "clip" is absent, so an entry for this type must carry it. The other
        // two fields have fallbacks.
        clip = fields.at("clip").get<std::string>();
        volume = fields.value("volume", 1.0f);
        loop = fields.value("loop", false);
    }

  protected:
    void Awake() override {
        awake = true;
        // The name is taken at wake time. The tests expect "Bow(Clone)" for a root, so the suffix
        // has to be in place before Awake runs.
        Wakes().push_back(GetGameObject().Name());
        // The search starts at the root, so a component anywhere in the tree asks the same
        // question. "Strings/Low" is the last grandchild in kBow and carries no component, which
        // makes it a good sign that building had finished.
        siblingExistedAtWake = GetTransform().Root().Find("Strings/Low") != nullptr;
    }
};

// Names another object of its layout by path; records what it was handed and whether it had woken by then.
class Pointer : public Component {
  public:
    GameObject* target = nullptr;
    // Tells a callback that delivered null from a callback that never ran; target is null in both
    // cases.
    bool assigned = false;
    bool targetAwakeWhenAssigned = false;

    void ReadFields(const nlohmann::json& fields) override {
        // The callback is stored and runs after ReadFields has returned, once the path can be
        // looked up. It captures this, so the component must still exist at that moment.
        RequestObjectReference(fields.at("target").get<std::string>(), [this](GameObject* object) {
            assigned = true;
            target = object;
            // The object is null when the path names nothing, so the check comes before
            // GetComponent. A target without a FakeSource counts as not awake.
            auto* source = object != nullptr ? object->GetComponent<FakeSource>() : nullptr;
            targetAwakeWhenAssigned = source != nullptr && source->awake;
        });
    }
};

class TemplateTest : public ::testing::Test {
  protected:
    TemplateTest() {
        // Registration is repeated for every test of the fixture, which also restores the name if
        // an earlier test bound it to another type.
        ComponentRegistry::Register<FakeSource>("FakeSource");
        FakeSource::Wakes().clear();
    }
    EngineHarness h;
};

// Holds five component entries: one on the root that builds, one of an unregistered type, one two
// levels down, one on an inactive object and one that is disabled. "Low" has neither components
// nor children. Tests below rely on these counts and names, so a change here has to be carried
// into their expectations.
constexpr const char* kBow = R"({
  "name": "Bow", "layer": "WEAPON_DEFENDER",
  "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
  "components": [{"type": "FakeSource", "clip": "Sound/Battle/Bow", "volume": 0.8, "loop": false},
                 {"type": "NoSuchType"}],
  "children": [
    {"name": "Strings", "children": [{"name": "High", "components": [{"type": "FakeSource", "clip": "a"}]},
                                     {"name": "Low"}]},
    {"name": "Spare", "active": false, "components": [{"type": "FakeSource", "clip": "b"}]},
    {"name": "Muted", "components": [{"type": "FakeSource", "enabled": false, "clip": "c"}]}
  ]
})";

TEST_F(TemplateTest, InstantiateBuildsTheTreeAndWakesItBeforeReturning) {
    ScopedLogCapture capture;
    h.WriteAsset("Sound/Battle/Bow.json", kBow);
    h.Start();
    // The asset was written as "Sound/Battle/Bow.json" and is asked for in lower case, so the
    // lookup must ignore case. The log line checked below repeats the path as it was requested.
    auto bow = Resources::Load<Template>("sound/battle/bow");
    ASSERT_TRUE(bow);
    GameObject* root = Instantiate(bow);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Bow(Clone)");
    EXPECT_EQ(root->Layer(), Layers::NameToLayer("WEAPON_DEFENDER"));
    EXPECT_EQ(root->GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    // The angle is compared with a tolerance, while position and scale must come through exactly.
    EXPECT_NEAR(root->GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(root->GetTransform().LocalScale(), glm::vec3(2));

    auto* source = root->GetComponent<FakeSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip, "Sound/Battle/Bow");
    EXPECT_FLOAT_EQ(source->volume, 0.8f);
    EXPECT_FALSE(source->loop);
    EXPECT_TRUE(source->awake);
    EXPECT_TRUE(source->siblingExistedAtWake);  // the tree was complete before anything woke
    // The root lists two entries, but the one of unknown type leaves no component behind, not even
    // an empty one.
    EXPECT_EQ(root->Components().size(), 1u);
    EXPECT_TRUE(capture->Has("PLATFORM, Unknown component type 'NoSuchType' on Bow in sound/battle/bow; skipped"));

    Transform& t = root->GetTransform();
    ASSERT_NE(t.Find("Strings/High"), nullptr);
    // "High" names no layer and the tree was built at the top level, so it gets 0 and not the
    // root's WEAPON_DEFENDER.
    EXPECT_EQ(t.Find("Strings/High")->GetGameObject().Layer(), 0);
    EXPECT_EQ(t.ChildCount(), 3u);
    EXPECT_FALSE(t.Find("Spare")->GetGameObject().ActiveSelf());
    EXPECT_FALSE(t.Find("Spare")->GetGameObject().GetComponent<FakeSource>()->awake);  // woken at first activation
    auto* muted = t.Find("Muted")->GetGameObject().GetComponent<FakeSource>();
    // Disabling a component does not hold back its Awake; an inactive object does, as "Spare"
    // shows.
    EXPECT_FALSE(muted->Enabled());
    EXPECT_TRUE(muted->awake);
    // Waking goes parent first, then children in listed order. The suffix is added to the root's
    // name alone, so "High" and "Muted" stay as written.
    EXPECT_THAT(FakeSource::Wakes(), ::testing::ElementsAre("Bow(Clone)", "High", "Muted"));

    // Activation wakes the object within the call: its name is at the end of the list right after
    // SetActive returns.
    t.Find("Spare")->GetGameObject().SetActive(true);
    EXPECT_THAT(FakeSource::Wakes(), ::testing::ElementsAre("Bow(Clone)", "High", "Muted", "Spare"));
}

// Covers the two ways of placing an instance: under a parent the template's transform is kept as
// local values, while an explicit place overrides it.
TEST_F(TemplateTest, InstantiateUnderAParentOrAtAPlace) {
    h.WriteAsset("Fx/Spark.json", R"({"name": "Spark", "transform": {"position": [0, 1, 0]}})");
    Engine& engine = h.Start();
    auto spark = Resources::Load<Template>("Fx/Spark");
    GameObject& holder = engine.CreateObject("Holder");
    holder.GetTransform().SetPosition({10, 0, 0});
    GameObject* child = Instantiate(spark, &holder.GetTransform());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetTransform().Parent(), &holder.GetTransform());
    // The holder stands at (10, 0, 0) and the template says (0, 1, 0), which gives (10, 1, 0) in
    // the world.
    EXPECT_EQ(child->GetTransform().Position(), glm::vec3(10, 1, 0));  // the template's values are local
    // The given position replaces the template's. Were the two added, y would be 1 and not 0.
    GameObject* placed = Instantiate(*spark, glm::vec3(5, 0, 5), Math::Euler(0, 180, 0));
    EXPECT_EQ(placed->GetTransform().Parent(), nullptr);
    EXPECT_EQ(placed->GetTransform().Position(), glm::vec3(5, 0, 5));
    EXPECT_NEAR(placed->GetTransform().EulerAngles().y, 180.0f, 1e-3f);
    // Lookup by name must follow a rename made after the object was built.
    placed->SetName("Renamed");
    EXPECT_EQ(GameObject::Find("Renamed"), placed);
    // A null template yields a null object and no crash, so the result of a failed Load can be
    // passed straight on.
    EXPECT_EQ(Instantiate(std::shared_ptr<const Template>(), nullptr), nullptr);
}

// Checks two things that depend on the surrounding tree: references by path, which are looked up
// from the root of the layout, and the layer a node falls back to.
TEST_F(TemplateTest, FieldsNameObjectsOfTheirLayoutAndRowsTakeTheirParentsLayer) {
    ComponentRegistry::Register<Pointer>("Pointer");
    // "Row" points to an object two levels below itself, which does not exist yet when Row's own
    // fields are read. "Lost" names a path that matches nothing, and "Own" sets a layer that
    // differs from the parent's.
    h.WriteAsset("UI/Row.json", R"({"name": "Row", "components": [{"type": "Pointer", "target": "Body/Label"}],
      "children": [{"name": "Body", "children": [{"name": "Label", "components": [{"type": "FakeSource", "clip": "x"}]}]},
                   {"name": "Lost", "components": [{"type": "Pointer", "target": "Nowhere"}]},
                   {"name": "Own", "layer": "Water"}]})");
    ScopedLogCapture capture;
    Engine& engine = h.Start();
    auto row = Resources::Load<Template>("UI/Row");
    GameObject& list = engine.CreateObject("List");
    // Set before instantiating, because the new nodes take the layer their parent has while they
    // are built.
    list.SetLayer(Layers::NameToLayer("UI"));
    GameObject* made = Instantiate(row, &list.GetTransform());
    ASSERT_NE(made, nullptr);

    // Resolved once the whole tree existed, before anything woke.
    auto* pointer = made->GetComponent<Pointer>();
    ASSERT_TRUE(pointer->assigned);
    EXPECT_EQ(pointer->target, &made->GetTransform().Find("Body/Label")->GetGameObject());
    // "Label" does carry a FakeSource, so false here means that it had not woken, not that it was
    // missing.
    EXPECT_FALSE(pointer->targetAwakeWhenAssigned);
    auto* lost = made->GetTransform().Find("Lost")->GetGameObject().GetComponent<Pointer>();
    // A path that finds nothing still runs the callback, with null, and the miss is logged.
    EXPECT_TRUE(lost->assigned);
    EXPECT_EQ(lost->target, nullptr);
    EXPECT_TRUE(capture->Has("PLATFORM, No object at \"Nowhere\" in UI/Row; the field stays empty"));

    // Made under a parent: nodes without a layer take their parent's; one with its own keeps it.
    EXPECT_EQ(made->Layer(), Layers::NameToLayer("UI"));
    // "Label" is two levels below Row, so UI has to pass from List through Row and Body.
    EXPECT_EQ(made->GetTransform().Find("Body/Label")->GetGameObject().Layer(), Layers::NameToLayer("UI"));
    EXPECT_EQ(made->GetTransform().Find("Own")->GetGameObject().Layer(), Layers::NameToLayer("Water"));
    // Made at the top level: layer 0 as before.
    EXPECT_EQ(Instantiate(row)->Layer(), 0);
}

// Each malformed template must give a null Load and a log line that names the template, the node
// and the fault. A node without a name cannot be named itself, so the message for T5 points to its
// parent "B".
TEST_F(TemplateTest, TemplatesOutOfFormDoNotLoad) {
    struct Case {
        const char* json;
        // A part of the expected line, matched with Contains. The first case stops where the JSON
        // parser's own wording would begin.
        const char* log;
    };
    // A case's position is its asset name: the first is Bad/T0, the second Bad/T1. The expected
    // texts repeat that number, so a case inserted in the middle means renumbering those after it.
    const Case cases[] = {
        {R"({"name": "A",)", "PLATFORM, Template Bad/T0 is not valid JSON: "},
        {R"({"active": true})", "PLATFORM, Template Bad/T1 is not valid: the root has no \"name\" text"},
        {R"({"name": "A", "layer": "Nowhere"})",
         "PLATFORM, Template Bad/T2 is not valid: the root \"A\": no layer is named \"Nowhere\""},
        {R"({"name": "A", "transform": {"position": [1, 2]}})",
         "PLATFORM, Template Bad/T3 is not valid: the root \"A\": \"position\" is not three numbers"},
        {R"({"name": "A", "components": [{"clip": "x"}]})",
         "PLATFORM, Template Bad/T4 is not valid: the root \"A\": a component has no \"type\" text"},
        {R"({"name": "A", "children": [{"name": "B", "children": [{"name": 3}]}]})",
         "PLATFORM, Template Bad/T5 is not valid: a child of \"B\" has no \"name\" text"},
        {R"({"name": "A", "active": "yes"})",
         "PLATFORM, Template Bad/T6 is not valid: the root \"A\": \"active\" is not true or false"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        h.WriteAsset("Bad/T" + std::to_string(i) + ".json", cases[i].json);
    }
    ScopedLogCapture capture;
    h.Start();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Resources::Load<Template>("Bad/T" + std::to_string(i)), nullptr) << i;
        EXPECT_TRUE(capture->Contains(cases[i].log)) << cases[i].log;
    }
}

// Its ReadFields throws for any entry without a "missing" key, which is how the tests below
// provoke a failure while fields are being read.
class ThrowingFields : public Component {
  public:
    void ReadFields(const nlohmann::json& fields) override { (void)fields.at("missing").get<int>(); }
};

// One line per object of the tree, in build order: what a template leaves on it.
std::vector<std::string> Describe(GameObject& root) {
    // The result is plain text so that two trees can be compared as lists, and a mismatch shows
    // which object differs and how.
    std::vector<std::string> lines;
    // A lambda cannot refer to itself by name, so it is passed to itself as the first argument.
    auto walk = [&](auto& self, Transform& t, const std::string& path) -> void {
        GameObject& o = t.GetGameObject();
        const glm::vec3 p = t.LocalPosition();
        const glm::vec3 e = t.LocalEulerAngles();
        const glm::vec3 s = t.LocalScale();
        // std::to_string prints floats with six decimals, so differences smaller than that do not
        // show up in a comparison.
        std::string line = path + " layer " + std::to_string(o.Layer()) + (o.ActiveSelf() ? " on" : " off") + " at " +
                           std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z) + " turned " +
                           std::to_string(e.x) + "," + std::to_string(e.y) + "," + std::to_string(e.z) + " sized " +
                           std::to_string(s.x) + "," + std::to_string(s.y) + "," + std::to_string(s.z);
        for (const auto& c : o.Components()) {
            line += " " + c->TypeName() + (c->Enabled() ? "" : "(off)");
            // Components are held through their base class, so the cast picks out the sources.
            // Printing the clip proves that the fields were read, not merely that the component
            // was made.
            if (auto* source = dynamic_cast<FakeSource*>(c.get())) {
                line += "[" + source->clip + "]";
            }
        }
        // Pushed before the children are visited, so a parent's line comes before theirs. For the
        // bow, "Strings" is followed by "Strings/High", then "Strings/Low", then "Spare".
        lines.push_back(line);
        for (std::size_t i = 0; i < t.ChildCount(); ++i) {
            self(self, *t.GetChild(i), path + "/" + t.GetChild(i)->GetGameObject().Name());
        }
    };
    walk(walk, root.GetTransform(), root.Name());
    return lines;
}

// Builds the same JSON twice, once straight from the parsed tree with BuildNode and once from a
// compiled Template, and requires the same objects and the same log lines in the same order. A
// rule changed in one of the two builders must be changed in the other.
TEST_F(TemplateTest, ATemplateBuildsWhatItsTreeBuilds) {
    ComponentRegistry::Register<Pointer>("Pointer");
    struct Case {
        const char* what;
        const char* json;
        bool underParent;
    };
    const Case cases[] = {
        {"bow", kBow, false},
        {"bow under a parent", kBow, true},
        {"row", R"({"name": "Row", "components": [{"type": "Pointer", "target": "Body/Label"}],
          "children": [{"name": "Body", "children": [{"name": "Label", "transform": {"scale": [1, 3, 1]},
                                                     "components": [{"type": "FakeSource", "clip": "x"}]}]},
                       {"name": "Lost", "layer": 5, "components": [{"type": "Pointer", "target": "Nowhere"}]},
                       {"name": "Own", "layer": "Water", "active": false,
                        "components": [{"type": "FakeSource", "clip": "y"}, {"type": "FakeSource", "clip": "z"}]}]})",
         true},
        {"deep and wide", R"({"name": "A", "children": [
            {"name": "B", "children": [{"name": "C", "children": [{"name": "D",
                "components": [{"type": "FakeSource", "clip": "d"}]}]}]},
            {"name": "E", "components": [{"type": "FakeSource", "clip": "e"}]},
            {"name": "F", "children": [{"name": "G"}, {"name": "H", "components": [{"type": "Missing"}]}]}]})",
         false},
    };
    Engine& engine = h.Start();
    GameObject& list = engine.CreateObject("List");
    // Gives the parent a layer other than 0, so that the cases built under it also compare how
    // layers are inherited.
    list.SetLayer(Layers::NameToLayer("UI"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Transform* parent = c.underParent ? &list.GetTransform() : nullptr;
        const nlohmann::json tree = nlohmann::json::parse(c.json);
        const Template compiled("Made/T", tree);
        ASSERT_NE(compiled.Form(), nullptr);

        std::vector<std::string> fromTree;
        std::vector<std::string> fromTemplate;
        std::vector<std::string> treeLog;
        std::vector<std::string> templateLog;
        for (int way = 0; way < 2; ++way) {
            // Made anew for each way, so the messages of the two builds can be compared
            // separately.
            ScopedLogCapture capture;
            GameObject* built = nullptr;
            {
                // The inner block ends the scope before the tree is described and the log is read,
                // so work left until the scope closes is part of the comparison.
                ConstructionScope scope(engine);
                built = way == 0 ? &BuildNode(engine, tree, parent, "Made/T") : &compiled.Build(engine, parent);
            }
            ASSERT_NE(built, nullptr);
            (way == 0 ? fromTree : fromTemplate) = Describe(*built);
            (way == 0 ? treeLog : templateLog) = capture->Texts();
        }
        EXPECT_EQ(fromTemplate, fromTree);
        EXPECT_EQ(templateLog, treeLog);
    }
}

TEST(TemplateFormTest, EveryCopyOfAFormListsItsOwnEntriesFields) {
    // A reader is handed the listed values of the entry it reads: a copied form's must be its own, not the original's.
    auto original = std::make_unique<TemplateForm>(TemplateForm::Compile(nlohmann::json::parse(kBow)));
    // Copy construction, copy assignment and move are tried separately, since each could leave the
    // listed pointers aimed at the source's entries.
    TemplateForm copied = *original;
    TemplateForm assigned;
    assigned = *original;
    TemplateForm moved = std::move(*original);
    // The source is destroyed before the checks, so nothing in the three forms may still depend on
    // it.
    original.reset();
    const TemplateForm fresh = TemplateForm::Compile(nlohmann::json::parse(kBow));
    for (const TemplateForm* form : {&copied, &assigned, &moved}) {
        EXPECT_EQ(*form, fresh);
        // The unregistered "NoSuchType" counts too: compiling keeps the entry, and the type is
        // looked up when building.
        ASSERT_EQ(form->components.size(), 5u);
        for (const TemplateForm::Component& component : form->components) {
            // Equal sizes are asserted first because the loop below advances the entry's iterator
            // once per listed field, and must not run past the end.
            ASSERT_EQ(component.fields.size(), component.entry.size());
            auto value = component.entry.begin();
            std::uint64_t mask = 0;
            for (const auto& [name, listed] : component.fields) {
                EXPECT_EQ(name, value.key());
                // Compares addresses, not values: an equal value inside another form's entry would
                // not do.
                EXPECT_EQ(listed, &*value);
                mask |= FieldNameBit(name);
                ++value;
            }
            // A name missing from the mask would never be read.
            EXPECT_EQ(component.fieldMask, mask);
        }
    }
}

// One Template is instantiated twice while the registry changes in between, which shows that a
// type found, or not found, at the first build is not fixed for later ones.
TEST_F(TemplateTest, ATypeRegisteredAfterAFirstBuildIsMadeAtTheNext) {
    // Names are never unregistered: a fresh one for each run of the test.
    static int runs = 0;
    // With a repeated run in one process, a constant name would already be registered and the
    // first build would not skip it.
    const std::string late = "LateType" + std::to_string(runs++);
    ScopedLogCapture capture;
    h.Start();
    const Template made("Made/Late", nlohmann::json::parse(R"({"name": "L", "components": [{"type": ")" + late +
                                                           R"("}, {"type": "FakeSource", "clip": "a"}]})"));
    GameObject* first = Instantiate(made);
    ASSERT_NE(first, nullptr);
    // Two entries are listed, but the late type is still unknown, so FakeSource alone is made.
    EXPECT_EQ(first->Components().size(), 1u);
    EXPECT_TRUE(capture->Has("PLATFORM, Unknown component type '" + late + "' on L in Made/Late; skipped"));
    ComponentRegistry::Register<Pointer>(late);
    // Registered again, a name makes the new type at the next build.
    ComponentRegistry::Register<ThrowingFields>("FakeSource");
    GameObject* second = Instantiate(made);
    // Restored before the assertions, because a failing ASSERT leaves the test at once and would
    // skip it.
    ComponentRegistry::Register<FakeSource>("FakeSource");
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->Components().size(), 2u);
    EXPECT_NE(second->GetComponent<Pointer>(), nullptr);
    // Reading its fields throws, yet the component stays on the object.
    EXPECT_NE(second->GetComponent<ThrowingFields>(), nullptr);
}

// A throw while one component reads its fields must not stop the build: the component is kept, the
// child "C" is still made, and the failure is logged.
TEST_F(TemplateTest, FieldsThatCannotBeReadAreLoggedAndTheRestIsBuilt) {
    ComponentRegistry::Register<ThrowingFields>("ThrowingFields");
    h.WriteAsset("T.json", R"({"name": "T", "components": [{"type": "ThrowingFields"}], "children": [{"name": "C"}]})");
    ScopedLogCapture capture;
    h.Start();
    GameObject* t = Instantiate(Resources::Load<Template>("t"));
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->GetComponent<ThrowingFields>(), nullptr);
    EXPECT_NE(t->GetTransform().Find("C"), nullptr);
    // Matched by its beginning, since the text of the exception follows.
    EXPECT_TRUE(capture->Contains("PLATFORM, Fields of ThrowingFields on T in t could not be read: "));
}

}  // namespace
}  // namespace fen::test
