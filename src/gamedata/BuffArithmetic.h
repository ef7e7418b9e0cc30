#pragma once
// The arithmetic every buff sum shares: one running float sum over the buff lists, and conversions of a float
// result to an integer that stop at the type's limits instead of wrapping.

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "gamedata/Define/Enums.h"
#include "gamedata/tables/BuffDic.h"
#include "gamedata/tables/TableBuffManager.h"

namespace BuffArithmetic {

// Toward zero; beyond the type's range the nearest limit, NaN 0.
template <class T>
T TruncSaturated(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    // The limits as floats: max() rounds up to 2^63 (or 2^31), min() is exact.
    constexpr float kUpper = -static_cast<float>(std::numeric_limits<T>::min());
    if (value >= kUpper) {
        return std::numeric_limits<T>::max();
    }
    if (value < static_cast<float>(std::numeric_limits<T>::min())) {
        return std::numeric_limits<T>::min();
    }
    return static_cast<T>(value);
}

template <class T>
T AddSaturated(T a, T b) {
    T sum{};
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    }
    return sum;
}

// Adds to the running sum, in list order, every entry whose Table_Buff kind is the one asked; an id without a
// row counts for nothing. Sums carried across rows this way round once per entry, not once per row.
inline void AddBuffsOfKind(const BuffDic& buffs, BUFF_SORT buffSort, float& sum) {
    for (const auto& [id, value] : buffs) {
        const TableBuffData* buff = TableBuffManager::Instance().GetData(id);
        if (buff != nullptr && buff->eBUFF_SORT == buffSort) {
            sum += value;
        }
    }
}

// A few kinds' running sums gathered in one walk of the rows; each kind's sum is the one AddBuffsOfKind gives.
struct BuffSums {
    static constexpr int kMax = 4;
    std::array<BUFF_SORT, kMax> kinds{};
    std::array<float, kMax> sums{};
    int count = 0;

    // Asks for the kind; a kind already asked is asked once.
    void Ask(BUFF_SORT kind) {
        if (Index(kind) < 0 && count < kMax) {
            kinds[static_cast<std::size_t>(count++)] = kind;
        }
    }
    // The kind's sum; 0 for a kind not asked.
    float Of(BUFF_SORT kind) const {
        const int at = Index(kind);
        return at < 0 ? 0.0f : sums[static_cast<std::size_t>(at)];
    }
    int Index(BUFF_SORT kind) const {
        for (int i = 0; i < count; ++i) {
            if (kinds[static_cast<std::size_t>(i)] == kind) {
                return i;
            }
        }
        return -1;
    }
};

// AddBuffsOfKind for every asked kind at once: each entry's Table_Buff row is found once.
inline void AddBuffsOfKinds(const BuffDic& buffs, BuffSums& sums) {
    const TableBuffManager& table = TableBuffManager::Instance();
    for (const auto& [id, value] : buffs) {
        const TableBuffData* buff = table.GetData(id);
        if (buff == nullptr) {
            continue;
        }
        const int at = sums.Index(buff->eBUFF_SORT);
        if (at >= 0) {
            sums.sums[static_cast<std::size_t>(at)] += value;
        }
    }
}

// value + trunc(sum / 100 * value), all in single precision.
inline std::int64_t PercentStep(std::int64_t value, float sum) {
    const float step = (sum / 100.0f) * static_cast<float>(value);
    return AddSaturated(value, TruncSaturated<std::int64_t>(step));
}

}  // namespace BuffArithmetic
