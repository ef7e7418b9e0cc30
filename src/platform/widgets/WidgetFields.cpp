#include "platform/widgets/WidgetFields.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace fen {

std::string ObjectPath(const Component& component) {
    std::string path = component.GetGameObject().Name();
    for (const Transform* t = component.GetTransform().Parent(); t != nullptr; t = t->Parent()) {
        path = t->GetGameObject().Name() + "/" + path;
    }
    return path;
}

FieldReader::FieldReader(const nlohmann::json& fields, const Component& component)
    : m_fields(fields), m_component(component) {}

void FieldReader::Keep(std::string_view key, const std::exception& error) {
    m_errors.push_back(std::string("field \"") + std::string(key) + "\": " + error.what() + ", default kept");
}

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
    if (!std::isfinite(number) || number != std::floor(number) ||
        number < static_cast<double>(std::numeric_limits<int>::min()) ||
        number > static_cast<double>(std::numeric_limits<int>::max())) {
        throw std::runtime_error("\"" + std::string(key) + "\" is not a whole number");
    }
    return static_cast<int>(number);
}

int Choice(const nlohmann::json& value, std::string_view key, const std::vector<std::string_view>& names) {
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (value.is_string() && value.get_ref<const std::string&>() == names[i]) {
            return static_cast<int>(i);
        }
        list += (i == 0 ? "\"" : ", \"") + std::string(names[i]) + "\"";
    }
    throw std::runtime_error("\"" + std::string(key) + "\" is not one of " + list);
}

}  // namespace widgetjson
}  // namespace fen
