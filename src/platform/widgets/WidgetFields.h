#pragma once
// Template fields of the widget components. Each field is read on its own: one of the wrong type keeps its default
// and the others are still read; the reader then throws one error naming the object's path and every bad field, which
// the template reader logs with the layout's name.

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace fen {

class Component;

class FieldReader {
  public:
    FieldReader(const nlohmann::json& fields, const Component& component);

    // Runs read on the field when present; what it throws is kept as that field's error.
    template <class ReadField>
    void Read(std::string_view key, const ReadField& read) {
        auto it = m_fields.find(key);
        if (it == m_fields.end()) {
            return;
        }
        try {
            read(*it);
        } catch (const std::exception& error) {
            Keep(key, error);
        }
    }
    // Throws the kept errors, if any.
    void Finish() const;

  private:
    void Keep(std::string_view key, const std::exception& error);

    const nlohmann::json& m_fields;
    const Component& m_component;
    std::vector<std::string> m_errors;
};

namespace widgetjson {
int Int(const nlohmann::json& value, std::string_view key);
// The index of value's text in names; throws listing them otherwise.
int Choice(const nlohmann::json& value, std::string_view key, const std::vector<std::string_view>& names);
}  // namespace widgetjson

// The object's path from its top-level ancestor ("Root/ROOT/LBTitle").
std::string ObjectPath(const Component& component);

}  // namespace fen
