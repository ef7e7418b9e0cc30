/*
 * Checks trees of nodes written in JSON, compiles them into flat lists and builds objects from
 * them. A template that passes Check is compiled once and built from its form by BuildFormAt; a
 * refused template, and a scene's roots, are built straight from the JSON by BuildNodeAt. Both
 * walks must keep the same order: parent, layer, transform, components, children, and the active
 * state last. References that components ask for during a build are collected and handed out once
 * the whole tree exists.
 */
#include "platform/resources/Template.h"

#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/JsonFile.h"

namespace fen {
namespace {

using nlohmann::json;

// Whole numbers pass too: [1, 2, 3] is accepted, [1, 2] and [1, 2, "3"] are not.
bool IsVector3(const json& value) {
    if (!value.is_array() || value.size() != 3) {
        return false;
    }
    return std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_number(); });
}

// Only for a value IsVector3 has accepted: indexing a const array past its end is undefined.
glm::vec3 ToVector3(const json& value) {
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}

// Gives the first problem found, depth first, or an empty text when the tree is in the form. A
// message names the node and its direct parent only: a bad position on Icon under Panel reads: a
// child of "Panel" "Icon": "position" is not three numbers.
std::string CheckNode(const json& node, const std::string& where, int depth) {
    if (depth > kMaxNodeDepth) {
        return where + " lies deeper than " + std::to_string(kMaxNodeDepth) + " levels";
    }
    if (!node.is_object()) {
        return where + " is not an object";
    }
    auto name = node.find("name");
    if (name == node.end() || !name->is_string()) {
        return where + " has no \"name\" text";
    }
    std::string at = where + " \"" + name->get<std::string>() + "\"";
    if (auto active = node.find("active"); active != node.end() && !active->is_boolean()) {
        return at + ": \"active\" is not true or false";
    }
    if (auto layer = node.find("layer"); layer != node.end()) {
        if (layer->is_string()) {
            if (Layers::NameToLayer(layer->get<std::string>()) < 0) {
                return at + ": no layer is named \"" + layer->get<std::string>() + "\"";
            }
        } else if (!layer->is_number_integer() || layer->get<int>() < 0 || layer->get<int>() >= Layers::kCount) {
            return at + ": \"layer\" is neither a layer name nor 0..31";
        }
    }
    if (auto transform = node.find("transform"); transform != node.end()) {
        if (!transform->is_object()) {
            return at + ": \"transform\" is not an object";
        }
        for (const char* key : {"position", "rotation", "scale"}) {
            if (auto v = transform->find(key); v != transform->end() && !IsVector3(*v)) {
                return at + ": \"" + key + "\" is not three numbers";
            }
        }
    }
    if (auto components = node.find("components"); components != node.end()) {
        if (!components->is_array()) {
            return at + ": \"components\" is not a list";
        }
        // Whether the type is registered is not asked here: an unknown one passes the check and is
        // logged and skipped at the build.
        for (const json& entry : *components) {
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                return at + ": a component has no \"type\" text";
            }
            if (auto enabled = entry.find("enabled"); enabled != entry.end() && !enabled->is_boolean()) {
                return at + ": \"enabled\" of " + entry["type"].get<std::string>() + " is not true or false";
            }
        }
    }
    if (auto children = node.find("children"); children != node.end()) {
        if (!children->is_array()) {
            return at + ": \"children\" is not a list";
        }
        for (const json& child : *children) {
            if (std::string problem = CheckNode(child, "a child of \"" + name->get<std::string>() + "\"", depth + 1);
                !problem.empty()) {
                return problem;
            }
        }
    }
    return {};
}

}  // namespace

std::string Template::Check(const json& node) {
    return CheckNode(node, "the root", 1);
}

namespace {

// The node must have passed Check, since most values are read here without a test. Nodes are
// appended parent first, each followed by its whole subtree. A root A with children B and C, where
// B has a child D, gives the order A, B, D, C with child counts 2, 1, 0, 0 and subtree sizes 4, 2,
// 1, 1.
void CompileNode(json& node, TemplateForm& form) {
    const std::size_t index = form.nodes.size();
    form.nodes.emplace_back();
    {
        // This reference must not outlive the block: compiling the children appends to form.nodes,
        // which can move the nodes in memory.
        TemplateForm::Node& out = form.nodes.back();
        out.name = node["name"].get<std::string>();
        if (auto active = node.find("active"); active != node.end()) {
            out.active = active->get<bool>();
        }
        if (auto layer = node.find("layer"); layer != node.end()) {
            out.layer =
                layer->is_string() ? Layers::NameToLayer(layer->get_ref<const std::string&>()) : layer->get<int>();
        }
        if (auto transform = node.find("transform"); transform != node.end()) {
            if (auto v = transform->find("position"); v != transform->end()) {
                out.hasPosition = true;
                out.position = ToVector3(*v);
            }
            if (auto v = transform->find("rotation"); v != transform->end()) {
                out.hasRotation = true;
                out.rotation = ToVector3(*v);
            }
            if (auto v = transform->find("scale"); v != transform->end()) {
                out.hasScale = true;
                out.scale = ToVector3(*v);
            }
        }
        out.firstComponent = static_cast<std::uint32_t>(form.components.size());
    }
    if (auto components = node.find("components"); components != node.end()) {
        for (json& entry : *components) {
            TemplateForm::Component& component = form.components.emplace_back();
            component.type = entry["type"].get<std::string>();
            if (auto enabled = entry.find("enabled"); enabled != entry.end()) {
                component.enabled = enabled->get<bool>();
            }
            // The entry is moved out of the tree, so type and enabled have to be read before this,
            // and the fields listed after it, because they point into the entry at its new place.
            component.entry = std::move(entry);
            component.ListFields();
        }
    }
    // A node's components lie side by side because they are all appended before any child is
    // compiled. With 5 in the list before and 7 after, the node has firstComponent 5 and a count
    // of 2.
    form.nodes[index].componentCount =
        static_cast<std::uint32_t>(form.components.size()) - form.nodes[index].firstComponent;
    std::uint32_t children = 0;
    if (auto list = node.find("children"); list != node.end()) {
        for (json& child : *list) {
            CompileNode(child, form);
            ++children;
        }
    }
    // Taken by index: the children grew the list.
    TemplateForm::Node& out = form.nodes[index];
    out.childCount = children;
    // Counts the node itself, so a leaf has 1.
    out.subtreeSize = static_cast<std::uint32_t>(form.nodes.size() - index);
}

}  // namespace

// The fields are listed anew instead of copied: they hold views of the keys and pointers to the
// values inside an entry, and copied ones would still point into the other component's tree.
TemplateForm::Component::Component(const Component& other)
    : type(other.type), enabled(other.enabled), entry(other.entry) {
    ListFields();
}

TemplateForm::Component& TemplateForm::Component::operator=(const Component& other) {
    if (this != &other) {
        type = other.type;
        enabled = other.enabled;
        entry = other.entry;
        ListFields();
    }
    return *this;
}

// Walked here, where the form is compiled (often a read-ahead thread), so that no build walks the entry's tree.
void TemplateForm::Component::ListFields() {
    fields.clear();
    fieldMask = 0;
    if (!entry.is_object()) {
        return;
    }
    fields.reserve(entry.size());
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        fields.emplace_back(std::string_view(it.key()), &*it);
        // A name whose bit is missing from the mask is certainly not in the entry; a bit that is
        // set proves less, since different names can share bits.
        fieldMask |= FieldNameBit(it.key());
    }
}

TemplateForm TemplateForm::Compile(json&& root) {
    TemplateForm form;
    CompileNode(root, form);
    return form;
}

// A refused tree is kept whole, and can still be built: BuildNodeAt passes over a transform,
// vector or list of the wrong shape.
Template::Template(std::string path, json root) : Asset(std::move(path)) {
    if (Check(root).empty()) {
        m_form = TemplateForm::Compile(std::move(root));
        m_compiled = true;
    } else {
        m_unchecked = std::move(root);
    }
}

// m_compiled is worked out from m_form, as the parameter has been moved from by then; m_form must
// therefore stay declared before m_compiled.
Template::Template(std::string path, TemplateForm form)
    : Asset(std::move(path)), m_form(std::move(form)), m_compiled(!m_form.nodes.empty()) {}

std::string Template::Name() const {
    if (!m_compiled) {
        return m_unchecked.value("name", std::string());
    }
    return m_form.nodes.empty() ? std::string() : m_form.nodes.front().name;
}

namespace {

// The references asked for while one tree is built; builds may nest (a component that instantiates in ReadFields).
struct PendingReference {
    std::string path;
    std::function<void(GameObject*)> assign;
};
struct BuildContext {
    std::vector<PendingReference> references;
};
// A stack with the innermost build at the back. It is shared by all threads without a lock, so
// builds must not run on two threads at once. It is never deleted and so stays usable while other
// statics are destroyed.
std::vector<BuildContext>& Builds() {
    static std::vector<BuildContext>* builds = new std::vector<BuildContext>();
    return *builds;
}

void LogUnknownType(const std::string& type, const GameObject& object, const std::string& source) {
    Log::Platform(LogLevel::Error,
                  "Unknown component type '" + type + "' on " + object.Name() + " in " + source + "; skipped");
}

using FieldList = TemplateForm::FieldList;

// The entry being read on this thread and its listed fields; builds nest, so each read puts back the one before.
struct Listing {
    const json* entry = nullptr;
    const FieldList* fields = nullptr;
    std::uint64_t mask = 0;
};
thread_local Listing t_listing;

void ReadComponent(Component& component, bool enabled, const json& entry, const std::string& type,
                   const GameObject& object, const std::string& source, const FieldList* fields = nullptr,
                   std::uint64_t mask = ~std::uint64_t{0}) {
    component.SetEnabled(enabled);
    // Copies the outer listing before the next statement replaces it, and puts it back on every
    // way out, a throw included. After a nested build inside ReadFields, the outer component can
    // thus go on reading its own fields.
    struct Reading {
        Listing outer = t_listing;
        ~Reading() { t_listing = outer; }
    } reading;
    t_listing = {&entry, fields, mask};
    try {
        // A standard exception costs only the rest of this component's fields: what it had already
        // read stays, and the build goes on.
        component.ReadFields(entry);
    } catch (const std::exception& error) {
        Log::Platform(LogLevel::Error, "Fields of " + type + " on " + object.Name() + " in " + source +
                                           " could not be read: " + error.what());
    }
}

void LogTooDeep(const GameObject& object, const std::string& source) {
    Log::Platform(LogLevel::Error, "Children of " + object.Name() + " in " + source + " lie deeper than " +
                                       std::to_string(kMaxNodeDepth) + " levels; skipped");
}

// inheritLayer: the tree is made under a parent, so nodes without a layer of their own take their parent's.
GameObject& BuildNodeAt(Engine& engine, const json& node, Transform* parent, const std::string& source, int depth,
                        bool inheritLayer) {
    GameObject& object = engine.CreateObject(node.value("name", std::string()));
    Transform& t = object.GetTransform();
    if (parent != nullptr) {
        t.SetParent(parent, false);
    }
    if (auto layer = node.find("layer"); layer != node.end()) {
        object.SetLayer(layer->is_string() ? Layers::NameToLayer(layer->get<std::string>()) : layer->get<int>());
    } else if (inheritLayer && parent != nullptr) {
        // The parent already has its final layer here, so one layer runs down the tree: under a
        // parent on layer 5, a root without a layer gets 5 and so do its children, while a child
        // with layer 8 passes on 8. Without a parent for the root, no node inherits.
        object.SetLayer(parent->GetGameObject().Layer());
    }
    if (auto transform = node.find("transform"); transform != node.end() && transform->is_object()) {
        if (auto v = transform->find("position"); v != transform->end() && IsVector3(*v)) {
            t.SetLocalPosition(ToVector3(*v));
        }
        if (auto v = transform->find("rotation"); v != transform->end() && IsVector3(*v)) {
            t.SetLocalEulerAngles(ToVector3(*v));
        }
        if (auto v = transform->find("scale"); v != transform->end() && IsVector3(*v)) {
            t.SetLocalScale(ToVector3(*v));
        }
    }
    if (auto components = node.find("components"); components != node.end() && components->is_array()) {
        for (const json& entry : *components) {
            std::string type = entry.value("type", std::string());
            Component* component = ComponentRegistry::Create(type, object);
            if (component == nullptr) {
                LogUnknownType(type, object, source);
                continue;
            }
            // Read before the next component is created, so ReadFields finds only the earlier
            // components of this object and no children; other objects of the tree are reached
            // through RequestObjectReference.
            ReadComponent(*component, entry.value("enabled", true), entry, type, object, source);
        }
    }
    if (auto children = node.find("children"); children != node.end() && children->is_array()) {
        // Checked trees never reach the limit; an unchecked one is cut there rather than overflow the stack.
        if (depth >= kMaxNodeDepth && !children->empty()) {
            LogTooDeep(object, source);
        } else {
            for (const json& child : *children) {
                BuildNodeAt(engine, child, &t, source, depth + 1, inheritLayer);
            }
        }
    }
    // Last, so that nothing below wakes on the way.
    object.SetActive(node.value("active", true));
    return object;
}

// The same steps in the same order as BuildNodeAt, from the compiled form.
GameObject& BuildFormAt(Engine& engine, const TemplateForm& form,
                        std::vector<const ComponentRegistry::Factory*>& factories, std::size_t index, Transform* parent,
                        const std::string& source, int depth, bool inheritLayer) {
    const TemplateForm::Node& node = form.nodes[index];
    GameObject& object = engine.CreateObject(node.name);
    object.Reserve(node.componentCount, node.childCount);
    Transform& t = object.GetTransform();
    if (parent != nullptr) {
        t.SetParent(parent, false);
    }
    // A negative layer stands for none given; Check lets no file set one.
    if (node.layer >= 0) {
        object.SetLayer(node.layer);
    } else if (inheritLayer && parent != nullptr) {
        object.SetLayer(parent->GetGameObject().Layer());
    }
    if (node.hasPosition) {
        t.SetLocalPosition(node.position);
    }
    if (node.hasRotation) {
        t.SetLocalEulerAngles(node.rotation);
    }
    if (node.hasScale) {
        t.SetLocalScale(node.scale);
    }
    for (std::uint32_t i = node.firstComponent; i < node.firstComponent + node.componentCount; ++i) {
        const TemplateForm::Component& entry = form.components[i];
        // Looked up at the first use and kept for later builds of the template. A type that was
        // not found stays null and is searched again, so one registered later is picked up. The
        // registry must keep its factories at the same address.
        if (factories[i] == nullptr) {
            factories[i] = ComponentRegistry::Find(entry.type);
        }
        const ComponentRegistry::Factory* factory = factories[i];
        if (factory == nullptr || !*factory) {
            LogUnknownType(entry.type, object, source);
            continue;
        }
        ReadComponent((*factory)(object), entry.enabled, entry.entry, entry.type, object, source, &entry.fields,
                      entry.fieldMask);
    }
    if (depth >= kMaxNodeDepth && node.childCount > 0) {
        LogTooDeep(object, source);
    } else {
        std::size_t child = index + 1;
        for (std::uint32_t c = 0; c < node.childCount; ++c) {
            BuildFormAt(engine, form, factories, child, &t, source, depth + 1, inheritLayer);
            // Steps over the child's whole subtree to its next sibling. In the order A, B, D, C,
            // A's first child is at 1 and B's size of 2 leads to C at 3.
            child += form.nodes[child].subtreeSize;
        }
    }
    object.SetActive(node.active);
    return object;
}

// Builds the root with build, then hands out the references its components asked for.
template <class BuildRoot>
GameObject& BuildWithReferences(const std::string& source, const BuildRoot& build) {
    Builds().emplace_back();
    GameObject* root = nullptr;
    try {
        root = &build();
    } catch (...) {
        // Without this, later requests would land in the list of a build that has failed.
        Builds().pop_back();
        throw;
    }
    // The whole tree exists now and nothing has woken: hand out what the components asked for.
    std::vector<PendingReference> references = std::move(Builds().back().references);
    // Removed before any assign runs, so a request made from inside an assign goes to the
    // enclosing build, or is answered with null when there is none.
    Builds().pop_back();
    for (PendingReference& reference : references) {
        GameObject* target = nullptr;
        // The path is followed from the root of this build, not from the object that asked.
        if (Transform* found = root->GetTransform().Find(reference.path)) {
            target = &found->GetGameObject();
        } else {
            Log::Platform(LogLevel::Error,
                          "No object at \"" + reference.path + "\" in " + source + "; the field stays empty");
        }
        reference.assign(target);
    }
    return *root;
}

}  // namespace

const std::vector<std::pair<std::string_view, const json*>>* ListedFields(const json& entry, std::uint64_t* mask) {
    // Compared by address: only the very entry being read has a list, not a copy of it or an
    // object nested in it. The mask is then left unwritten. A build straight from JSON also gives
    // null, with all bits set in the mask.
    if (t_listing.entry != &entry) {
        return nullptr;
    }
    if (mask != nullptr) {
        *mask = t_listing.mask;
    }
    return t_listing.fields;
}

void RequestObjectReference(const std::string& path, std::function<void(GameObject*)> assign) {
    // Outside a build there is no tree to search, so null is assigned at once. Otherwise assign
    // runs after the tree is built, and what it captures must live until then.
    if (Builds().empty()) {
        assign(nullptr);
        return;
    }
    Builds().back().references.push_back({path, std::move(assign)});
}

GameObject& BuildNode(Engine& engine, const json& node, Transform* parent, const std::string& source) {
    return BuildWithReferences(
        source, [&]() -> GameObject& { return BuildNodeAt(engine, node, parent, source, 1, parent != nullptr); });
}

GameObject& Template::Build(Engine& engine, Transform* parent) const {
    if (!m_compiled) {
        return BuildNode(engine, m_unchecked, parent, Path());
    }
    // Sized at the first build only. A component that builds the same template again from
    // ReadFields finds the size right, so the list the outer build is using is not reset.
    if (m_factories.size() != m_form.components.size()) {
        m_factories.assign(m_form.components.size(), nullptr);
    }
    return BuildWithReferences(Path(), [&]() -> GameObject& {
        return BuildFormAt(engine, m_form, m_factories, 0, parent, Path(), 1, parent != nullptr);
    });
}

GameObject* Instantiate(const Template& original, Transform* parent) {
    Engine& engine = Engine::Get();
    GameObject* root = nullptr;
    {
        ConstructionScope scope(engine);
        root = &original.Build(engine, parent);
        root->SetName(original.Name() + "(Clone)");
    }
    // Asked only after the scope has closed; a root no longer alive by then is given as null, so
    // callers must test the result.
    return root->IsAlive() ? root : nullptr;
}

GameObject* Instantiate(const Template& original, glm::vec3 position, glm::quat rotation) {
    Engine& engine = Engine::Get();
    GameObject* root = nullptr;
    {
        ConstructionScope scope(engine);
        root = &original.Build(engine, nullptr);
        root->SetName(original.Name() + "(Clone)");
        // Set after the build, replacing the position and rotation the template gave its root; the
        // template's scale stays.
        root->GetTransform().SetPosition(position);
        root->GetTransform().SetRotation(rotation);
    }
    return root->IsAlive() ? root : nullptr;
}

// A null template gives null, so the result of a failed load can be passed in directly.
GameObject* Instantiate(const std::shared_ptr<const Template>& original, Transform* parent) {
    return original ? Instantiate(*original, parent) : nullptr;
}

GameObject* Instantiate(const std::shared_ptr<const Template>& original, glm::vec3 position, glm::quat rotation) {
    return original ? Instantiate(*original, position, rotation) : nullptr;
}

}  // namespace fen
