/*
 * Reads a component's template fields by name and gathers failures instead of stopping at the
 * first. The constructor picks the look-up route: a list supplied with the template, a small list
 * of its own, or a search of the entry. Read goes through Find and stores what a callback throws;
 * Finish has to come last, since it alone raises the stored errors. Int and Choice are strict
 * converters whose exceptions can feed that store.
 */
#include "platform/widgets/WidgetFields.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/resources/Template.h"

namespace fen {

std::string ObjectPath(const Component& component) {
    std::string path = component.GetGameObject().Name();
    for (const Transform* t = component.GetTransform().Parent(); t != nullptr; t = t->Parent()) {
        path = t->GetGameObject().Name() + "/" + path;
    }
    return path;
}

FieldReader::FieldReader(const nlohmann::json& fields, const Component& component)
    : m_fields(fields), m_component(component) {
    // A component reads a handful of fields from an entry of about as many: one walk and short comparisons cost less
    // than a search of the entry's tree for each. A template's entry comes listed already.
    std::uint64_t mask = 0;
    // The reader copies no names or values: the list and the entry must stay alive and unchanged
    // for as long as it is used.
    if (const auto* listed = ListedFields(fields, &mask); listed != nullptr && listed->size() <= kListed) {
        m_list = listed->data();
        m_listedCount = listed->size();
        m_mask = mask;
        return;
    }
    // Anything but an object lands here too; the search then finds no match, so every field keeps
    // its default.
    if (!fields.is_object() || fields.size() > kListed) {
        m_searched = true;
        return;
    }
    m_mask = 0;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        m_listed[m_listedCount++] = {std::string_view(it.key()), &*it};
        m_mask |= FieldNameBit(it.key());
    }
}

const nlohmann::json* FieldReader::Find(std::string_view key) const {
    // A clear bit proves the name absent; a set bit proves nothing, since different names can
    // share one, so the look-up goes on.
    if ((m_mask & FieldNameBit(key)) == 0) {
        return nullptr;
    }
    if (m_searched) {
        auto it = m_fields.find(key);
        return it != m_fields.end() ? &*it : nullptr;
    }
    const auto* list = m_list != nullptr ? m_list : m_listed.data();
    for (std::size_t i = 0; i < m_listedCount; ++i) {
        // Most names differ in length or in their first letter: only the rest is compared.
        const std::string_view name = list[i].first;
        if (name.size() == key.size() && (key.empty() || name[0] == key[0]) && name == key) {
            return list[i].second;
        }
    }
    return nullptr;
}

void FieldReader::Keep(std::string_view key, const std::exception& error) {
    m_errors.push_back(std::string("field \"") + std::string(key) + "\": " + error.what() + ", default kept");
}

// Fields that read well have been applied by now; throwing reports the others without undoing
// them.
void FieldReader::Finish() const {
    if (m_errors.empty()) {
        return;
    }
    std::string text = "at " + ObjectPath(m_component) + ": ";
    for (std::size_t i = 0; i < m_errors.size(); ++i) {
        text += (i == 0 ? "" : "; ") + m_errors[i];
    }
    throw std::runtime_error(text);
}

namespace widgetjson {

int Int(const nlohmann::json& value, std::string_view key) {
    if (!value.is_number()) {
        throw std::runtime_error("\"" + std::string(key) + "\" is not a number");
    }
    const double number = value.get<double>();
    // The range is tested before the cast, which is undefined for a double outside int: 3.0 passes
    // as 3, while 2.5 and 3e9 throw.
    if (!std::isfinite(number) || number != std::floor(number) ||
        number < static_cast<double>(std::numeric_limits<int>::min()) ||
        number > static_cast<double>(std::numeric_limits<int>::max())) {
        throw std::runtime_error("\"" + std::string(key) + "\" is not a whole number");
    }
    return static_cast<int>(number);
}

// A value that is not a string, or differs from a name only in case, ends in the same error.
int Choice(const nlohmann::json& value, std::string_view key, std::initializer_list<std::string_view> names) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        int index = 0;
        for (std::string_view name : names) {
            if (text == name) {
                return index;
            }
            ++index;
        }
    }
    // The list is spelled out only for the error.
    std::string list;
    for (std::string_view name : names) {
        list += (list.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    }
    throw std::runtime_error("\"" + std::string(key) + "\" is not one of " + list);
}

}  // namespace widgetjson
}  // namespace fen
