#pragma once
// Template fields of the widget components. Each field is read on its own: one of the wrong type keeps its default
// and the others are still read; the reader then throws one error naming the object's path and every bad field, which
// the template reader logs with the layout's name.

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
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
        const nlohmann::json* value = Find(key);
        if (value == nullptr) {
            return;
        }
        try {
            read(*value);
        } catch (const std::exception& error) {
            Keep(key, error);
        }
    }
    // Throws the kept errors, if any.
    void Finish() const;

  private:
    // An entry of at most this many fields is walked once into a list that each look-up runs through; a larger one
    // is searched.
    static constexpr std::size_t kListed = 24;

    const nlohmann::json* Find(std::string_view key) const;
    void Keep(std::string_view key, const std::exception& error);

    const nlohmann::json& m_fields;
    std::array<std::pair<std::string_view, const nlohmann::json*>, kListed> m_listed;
    // The entry's fields as its template listed them; else m_listed, or a search when there are too many.
    const std::pair<std::string_view, const nlohmann::json*>* m_list = nullptr;
    std::size_t m_listedCount = 0;
    // The FieldNameBit of every listed name; all set for a searched entry.
    std::uint64_t m_mask = ~std::uint64_t{0};
    bool m_searched = false;
    const Component& m_component;
    std::vector<std::string> m_errors;
};

namespace widgetjson {
int Int(const nlohmann::json& value, std::string_view key);
// The index of value's text in names; throws listing them otherwise.
int Choice(const nlohmann::json& value, std::string_view key, std::initializer_list<std::string_view> names);
}  // namespace widgetjson

// The object's path from its top-level ancestor ("Root/ROOT/LBTitle").
std::string ObjectPath(const Component& component);

}  // namespace fen
