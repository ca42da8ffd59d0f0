/*
 * Default arithmetic and purchase rules, built on the virtual GetInt and SetInt as a read followed
 * by a write.
 */
#include "platform/store/SettingsStore.h"

#include <algorithm>

namespace eng {

int32_t SettingsStore::ClampedSum(int32_t stored, int32_t delta, int32_t lo, int32_t hi) {
    if (lo > hi) throw std::invalid_argument("settings store: lower bound above the upper bound");
    // The stored value is clamped before adding: 120 with delta -5 in 0..100 gives 95. The 64-bit
    // sum cannot overflow.
    const int64_t base = std::clamp<int64_t>(stored, lo, hi);
    return static_cast<int32_t>(std::clamp<int64_t>(base + delta, lo, hi));
}

int32_t SettingsStore::AddInt(std::string_view key, int32_t delta, int32_t lo, int32_t hi) {
    const int32_t value = ClampedSum(GetInt(key), delta, lo, hi);
    SetInt(key, value);
    return value;
}

PurchaseResult SettingsStore::Purchase(const PurchaseOrder& order) {
    if (order.price < 0)
        throw std::invalid_argument("settings store: purchase of '" + order.itemKey +
                                    "' with a negative price");
    // A negative balance counts as 0, so a free item can still be bought.
    const int32_t coins = std::max(GetInt(order.coinsKey), 0);
    if (coins < order.price) return PurchaseResult::NotEnoughCoins;
    const int32_t item = GetInt(order.itemKey);
    if (item >= order.itemLimit) return PurchaseResult::AtLimit;
    // Both refusals come before this first write, so they change nothing.
    SetInt(order.coinsKey, coins - order.price);
    SetInt(order.itemKey, order.addToItem ? ClampedSum(item, order.itemValue, kMin, kMax) : order.itemValue);
    return PurchaseResult::Bought;
}

}  // namespace eng
