#pragma once
// Member names and values of an enumeration made by FEN_DEFINE_ENUM, for name-to-value conversion.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

struct EnumMember {
    std::string_view name;
    std::int32_t value;
};

template <class E>
struct EnumInfo;  // specialised by FEN_DEFINE_ENUM

// The member of exactly this name (case-sensitive), or none.
template <class E>
std::optional<E> EnumFromName(std::string_view name) {
    for (const EnumMember& member : EnumInfo<E>::kMembers) {
        if (member.name == name) {
            return static_cast<E>(member.value);
        }
    }
    return std::nullopt;
}

// The name of the member with this value; the empty text when no member has it.
template <class E>
std::string_view EnumName(E value) {
    for (const EnumMember& member : EnumInfo<E>::kMembers) {
        if (member.value == static_cast<std::int32_t>(value)) {
            return member.name;
        }
    }
    return {};
}

template <class E>
bool EnumIsDefined(std::int32_t value) {
    for (const EnumMember& member : EnumInfo<E>::kMembers) {
        if (member.value == value) {
            return true;
        }
    }
    return false;
}

template <class E>
std::span<const EnumMember> EnumMembers() {
    return EnumInfo<E>::kMembers;
}

#define FEN_ENUM_MEMBER_DECL(name, value) name = (value),
#define FEN_ENUM_MEMBER_INFO(name, value) EnumMember{#name, (value)},
#define FEN_DEFINE_ENUM(Enum, LIST)                                            \
    enum class Enum : std::int32_t { LIST(FEN_ENUM_MEMBER_DECL) };             \
    template <>                                                                \
    struct EnumInfo<Enum> {                                                    \
        static constexpr std::string_view kName = #Enum;                       \
        static constexpr EnumMember kMembers[] = {LIST(FEN_ENUM_MEMBER_INFO)}; \
    };
