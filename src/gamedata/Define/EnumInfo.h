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
        m_slots.assign(slots, Slot{});
        for (std::size_t i = 0; i < members.size(); ++i) {
            const Key key = KeyOf(members[i].name);
            std::size_t slot = Hash(key) & (slots - 1);
            while (m_slots[slot].member != 0) {
                slot = (slot + 1) & (slots - 1);
            }
            m_slots[slot] = Slot{key, static_cast<std::uint32_t>(i + 1)};
        }
    }
    // The member named exactly `name`, or null.
    const EnumMember* Find(std::string_view name) const {
        const Key key = KeyOf(name);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = Hash(key) & mask;; slot = (slot + 1) & mask) {
            const Slot& held = m_slots[slot];
            if (held.member == 0) {
                return nullptr;
            }
            if (held.key == key) {
                const EnumMember& member = m_members[held.member - 1];
                // Up to sixteen bytes the key is the whole name; a longer one is checked in full.
                if (name.size() <= 16 || member.name == name) {
                    return &member;
                }
            }
        }
    }

  private:
    // The length and the first and last eight bytes (overlapping for shorter names), read with fixed-size loads
    // so that no library call is made: for a name of up to sixteen bytes they tell it from any other.
    struct Key {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::uint64_t size = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Slot {
        Key key;
        std::uint32_t member = 0;  // member index + 1; 0 for a free slot
    };
    static std::uint64_t Load8(const char* at) {
        std::uint64_t value;
        std::memcpy(&value, at, 8);
        return value;
    }
    static std::uint64_t Load4(const char* at) {
        std::uint32_t value;
        std::memcpy(&value, at, 4);
        return value;
    }
    static Key KeyOf(std::string_view name) {
        const char* const at = name.data();
        const std::size_t size = name.size();
        Key key;
        key.size = size;
        if (size >= 8) {
            key.head = Load8(at);
            key.tail = Load8(at + size - 8);
        } else if (size >= 4) {
            key.head = Load4(at) | (Load4(at + size - 4) << 32);
        } else if (size > 0) {
            key.head = static_cast<unsigned char>(at[0]) |
                       (std::uint64_t{static_cast<unsigned char>(at[size / 2])} << 8) |
                       (std::uint64_t{static_cast<unsigned char>(at[size - 1])} << 16);
        }
        return key;
    }
    static std::size_t Hash(const Key& key) {
        std::uint64_t hash = (key.head * 0x9E3779B97F4A7C15ULL) ^ (key.tail * 0xC2B2AE3D27D4EB4FULL) ^ key.size;
        hash ^= hash >> 29;
        return static_cast<std::size_t>(hash * 0xBF58476D1CE4E5B9ULL >> 32);
    }

    std::span<const EnumMember> m_members;
    std::vector<Slot> m_slots;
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
