#pragma once
// Member names and values of an enumeration made by FEN_DEFINE_ENUM, for name-to-value conversion.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

struct EnumMember {
    std::string_view name;
    std::int32_t value;
};

template <class E>
struct EnumInfo;  // specialised by FEN_DEFINE_ENUM

// Member names by hash, made once per enumeration: tables read thousands of enumeration cells, and a walk over a
// long member list compared names one by one.
class EnumNameIndex {
  public:
    explicit EnumNameIndex(std::span<const EnumMember> members) : m_members(members) {
        std::size_t slots = 8;
        while (slots < members.size() * 2) {
            slots *= 2;
        }
        m_slots.assign(slots, 0);
        for (std::size_t i = 0; i < members.size(); ++i) {
            std::size_t slot = Hash(members[i].name) & (slots - 1);
            while (m_slots[slot] != 0) {
                slot = (slot + 1) & (slots - 1);
            }
            m_slots[slot] = static_cast<std::uint32_t>(i + 1);
        }
    }
    // The member named exactly `name`, or null.
    const EnumMember* Find(std::string_view name) const {
        for (std::size_t slot = Hash(name) & (m_slots.size() - 1);; slot = (slot + 1) & (m_slots.size() - 1)) {
            const std::uint32_t held = m_slots[slot];
            if (held == 0) {
                return nullptr;
            }
            if (m_members[held - 1].name == name) {
                return &m_members[held - 1];
            }
        }
    }

  private:
    // From the length and the first and last eight bytes, without a walk over the name.
    static std::size_t Hash(std::string_view name) {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        const std::size_t size = name.size();
        if (size == 0) {
            return 0;
        }
        std::memcpy(&head, name.data(), size < 8 ? size : 8);
        if (size > 8) {
            std::memcpy(&tail, name.data() + size - (size < 16 ? size - 8 : 8), size < 16 ? size - 8 : 8);
        }
        std::uint64_t hash = (head * 0x9E3779B97F4A7C15ULL) ^ (tail * 0xC2B2AE3D27D4EB4FULL) ^ size;
        hash ^= hash >> 29;
        return static_cast<std::size_t>(hash * 0xBF58476D1CE4E5B9ULL >> 32);
    }

    std::span<const EnumMember> m_members;
    std::vector<std::uint32_t> m_slots;
};

// The member of exactly this name (case-sensitive), or none.
template <class E>
std::optional<E> EnumFromName(std::string_view name) {
    static const EnumNameIndex index(EnumInfo<E>::kMembers);
    if (const EnumMember* member = index.Find(name)) {
        return static_cast<E>(member->value);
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
