#pragma once
// How the effect components read their tuning from a template's fields.

#include <nlohmann/json.hpp>

namespace extras {

// The field's value when the template sets it; otherwise the field keeps its default.
template <class T>
void ReadField(const nlohmann::json& fields, const char* key, T& field) {
    field = fields.value(key, field);
}

}  // namespace extras
