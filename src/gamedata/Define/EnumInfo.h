#pragma once
// Member names and values of an enumeration made by FEN_DEFINE_ENUM, for name-to-value conversion.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

struct EnumMember {
    std::string_view name;
    std::int32_t value;
};

template <class E>
struct EnumInfo;  // specialised by FEN_DEFINE_ENUM

namespace enum_detail {

// The length and the first and last eight bytes of a name (overlapping for shorter names): for a name of up to
// sixteen bytes they tell it from any other.
struct NameKey {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    std::uint64_t size = 0;
};

// `count` bytes from `at` as a little-endian number: fixed-size loads at run time, so no library call is made, and
// the same number byte by byte when the index is built at compile time.
constexpr std::uint64_t LoadBytes(const char* at, std::size_t count) {
    if (!std::is_constant_evaluated()) {
        if (count == 8) {
            std::uint64_t value;
            std::memcpy(&value, at, 8);
            return value;
        }
        if (count == 4) {
            std::uint32_t value;
            std::memcpy(&value, at, 4);
            return value;
        }
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        value |= std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
    }
    return value;
}

constexpr NameKey KeyOf(std::string_view name) {
    const char* const at = name.data();
    const std::size_t size = name.size();
    NameKey key;
    key.size = size;
    if (size >= 8) {
        key.head = LoadBytes(at, 8);
        key.tail = LoadBytes(at + size - 8, 8);
    } else if (size >= 4) {
        key.head = LoadBytes(at, 4) | (LoadBytes(at + size - 4, 4) << 32);
    } else if (size > 0) {
        key.head = static_cast<unsigned char>(at[0]) | (std::uint64_t{static_cast<unsigned char>(at[size / 2])} << 8) |
                   (std::uint64_t{static_cast<unsigned char>(at[size - 1])} << 16);
    }
    return key;
}

// A slot of the index: the member's key and value; kFree as the size marks a free slot (no name is that long).
inline constexpr std::uint32_t kFree = ~std::uint32_t{0};
struct Slot {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    std::uint32_t size = kFree;
    std::int32_t value = 0;
    const char* name = nullptr;
};

// Slots for `members`: at most a quarter full, so a lookup almost always ends at its first slot.
constexpr unsigned SlotBits(std::size_t members) {
    unsigned bits = 4;
    while ((std::size_t{1} << bits) < members * 4) {
        ++bits;
    }
    return bits;
}

// The top bits of a multiplied mix: two independent multiplies, no chain of shifts.
constexpr std::size_t SlotOf(const NameKey& key, unsigned bits) {
    const std::uint64_t hash = key.head * 0x9E3779B97F4A7C15ULL + key.tail * 0xC2B2AE3D27D4EB4FULL + key.size;
    return static_cast<std::size_t>(hash >> (64 - bits));
}

template <std::size_t Bits, std::size_t N>
constexpr std::array<Slot, std::size_t{1} << Bits> BuildSlots(const EnumMember (&members)[N]) {
    std::array<Slot, std::size_t{1} << Bits> slots{};
    constexpr std::size_t kMask = (std::size_t{1} << Bits) - 1;
    for (const EnumMember& member : members) {
        const NameKey key = KeyOf(member.name);
        std::size_t slot = SlotOf(key, Bits);
        while (slots[slot].size != kFree) {
            slot = (slot + 1) & kMask;
        }
        slots[slot] = Slot{key.head, key.tail, static_cast<std::uint32_t>(key.size), member.value, member.name.data()};
    }
    return slots;
}

template <std::size_t N>
constexpr std::size_t Longest(const EnumMember (&members)[N]) {
    std::size_t longest = 0;
    for (const EnumMember& member : members) {
        longest = std::max(longest, member.name.size());
    }
    return longest;
}

// A name longer than sixteen bytes is checked in full where its key matches; apart, so the usual lookup makes no
// call.
[[gnu::noinline]] inline const std::int32_t* FindLong(const Slot* slots, unsigned bits, std::string_view name) {
    const NameKey key = KeyOf(name);
    const std::size_t mask = (std::size_t{1} << bits) - 1;
    for (std::size_t slot = SlotOf(key, bits);; slot = (slot + 1) & mask) {
        const Slot& held = slots[slot];
        if (held.head == key.head && held.tail == key.tail && held.size == key.size &&
            std::memcmp(held.name, name.data(), key.size) == 0) {
            return &held.value;
        }
        if (held.size == kFree) {
            return nullptr;
        }
    }
}

// Member names by hash, built at compile time for each enumeration: tables read thousands of enumeration cells, and
// a walk over a long member list compared names one by one.
template <class E>
struct NameIndex {
    static constexpr unsigned kBits = SlotBits(std::size(EnumInfo<E>::kMembers));
    static constexpr auto kSlots = BuildSlots<kBits>(EnumInfo<E>::kMembers);
    static constexpr std::size_t kLongest = Longest(EnumInfo<E>::kMembers);

    // The value of the member named exactly `name`, or null.
    static const std::int32_t* Find(std::string_view name) {
        // No member has an empty name or one longer than the longest.
        if (name.size() - 1 >= kLongest) {
            return nullptr;
        }
        if (name.size() > 16) {
            return FindLong(kSlots.data(), kBits, name);
        }
        // Up to sixteen bytes the key is the whole name.
        const NameKey key = KeyOf(name);
        constexpr std::size_t kMask = kSlots.size() - 1;
        for (std::size_t slot = SlotOf(key, kBits);; slot = (slot + 1) & kMask) {
            const Slot& held = kSlots[slot];
            if (held.head == key.head && held.tail == key.tail && held.size == key.size) {
                return &held.value;
            }
            if (held.size == kFree) {
                return nullptr;
            }
        }
    }
};

}  // namespace enum_detail

// The member of exactly this name (case-sensitive), or none.
template <class E>
std::optional<E> EnumFromName(std::string_view name) {
    if (const std::int32_t* value = enum_detail::NameIndex<E>::Find(name)) {
        return static_cast<E>(*value);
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
