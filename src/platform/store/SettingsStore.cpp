/*
 * Builds adding, buying and raising out of the virtual GetInt and SetInt, so a store that supplies
 * those two gets the rest. Each is a read, a decision and then separate writes, with nothing here
 * to hold off another writer in between. The static helpers carry the arithmetic and the order
 * rules. They throw on a bad order before the first SetInt, so such an order changes nothing.
 */
#include "platform/store/SettingsStore.h"

#include <algorithm>

namespace eng {

// The stored value is clamped before the addition: 150 with delta -20 in 0..100 counts as 100 and
// gives 80. The sum is taken in 64 bits, so kMax + 1 is cut to the bound instead of overflowing.
int32_t SettingsStore::ClampedSum(int32_t stored, int32_t delta, int32_t lo, int32_t hi) {
    if (lo > hi) throw std::invalid_argument("settings store: lower bound above the upper bound");
    const int64_t base = std::clamp<int64_t>(stored, lo, hi);
    return static_cast<int32_t>(std::clamp<int64_t>(base + delta, lo, hi));
}

int32_t SettingsStore::AddInt(std::string_view key, int32_t delta, int32_t lo, int32_t hi) {
    const int32_t value = ClampedSum(GetInt(key), delta, lo, hi);
    SetInt(key, value);
    return value;
}

int32_t SettingsStore::PriceOf(const PurchaseOrder& order, int32_t storedGoods) {
    const int32_t price = order.priceOf ? order.priceOf(storedGoods) : order.price;
    if (price < 0)
        throw std::invalid_argument("settings store: purchase of '" + order.goodsKey +
                                    "' with a negative price");
    return price;
}

PurchaseResult SettingsStore::Purchase(const PurchaseOrder& order) {
    // A fixed price needs no stored value, so a negative one throws even when the goods are at
    // their limit. A priceOf price waits until after the limit check, so priceOf is not asked
    // about goods at or past the limit.
    if (!order.priceOf) PriceOf(order, 0);  // refused before anything is read
    const int32_t goods = GetInt(order.goodsKey);
    if (goods >= order.goodsLimit) return PurchaseResult::AtLimit;
    const int32_t price = PriceOf(order, goods);
    // A negative balance counts as 0: with -5 stored, a price of 0 still buys and leaves 0 behind.
    const int32_t balance = std::max(GetInt(order.balanceKey), 0);
    if (balance < price) return PurchaseResult::NotEnough;
    SetInt(order.balanceKey, balance - price);
    SetInt(order.goodsKey,
           order.addToGoods ? ClampedSum(goods, order.goodsValue, kMin, kMax) : order.goodsValue);
    return PurchaseResult::Bought;
}

bool SettingsStore::Raises(const RaiseOrder& order, int32_t storedMark) {
    // With mark 5, a stored 9 is refused unless `stale` accepts it; the mark then drops to 5.
    return storedMark < order.mark || (order.stale && order.stale(storedMark));
}

int32_t SettingsStore::CreditOf(const RaiseOrder& order, int32_t storedMark) {
    const int32_t credit = order.creditOf ? order.creditOf(storedMark) : 0;
    // Negated in 64 bits for the message, since -kMin does not fit in 32.
    if (credit < 0)
        throw std::invalid_argument("settings store: raising '" + order.markKey + "' would take " +
                                    std::to_string(-int64_t{credit}) + " from '" + order.creditKey + "'");
    return credit;
}

RaiseResult SettingsStore::Raise(const RaiseOrder& order) {
    // Checked up front because AddInt would throw on these bounds only after the mark was written.
    if (order.creditLo > order.creditHi)
        throw std::invalid_argument("settings store: lower bound above the upper bound");
    RaiseResult r;
    r.before = GetInt(order.markKey);
    if (!Raises(order, r.before)) return r;
    r.credited = CreditOf(order, r.before);
    SetInt(order.markKey, order.mark);
    // A credit of 0 leaves the credit key untouched, neither created nor pulled into its bounds.
    if (r.credited > 0) AddInt(order.creditKey, r.credited, order.creditLo, order.creditHi);
    r.raised = true;
    return r;
}

std::optional<std::string> SettingsStore::GetBlob(std::string_view table, std::string_view) const {
    CheckBlob(table);
    return std::nullopt;
}

void SettingsStore::SetBlob(std::string_view table, std::string_view, std::string_view bytes) {
    // Comes first so that a bad name or size throws std::invalid_argument, as in any store, rather
    // than StoreError.
    CheckBlob(table, bytes);
    throw StoreError("this settings store keeps no blobs (table '" + std::string(table) + "')");
}

void SettingsStore::RemoveBlob(std::string_view table, std::string_view) {
    CheckBlob(table);
}

void SettingsStore::CheckBlob(std::string_view table, std::string_view bytes) {
    // The name goes into SQL as an identifier, so only these characters may reach it.
    const bool named = !table.empty() && table.size() <= 32 && table[0] >= 'a' && table[0] <= 'z' &&
                       std::all_of(table.begin(), table.end(), [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
                       });
    // "settings" passes the character rules but is the integers' own table.
    if (!named || table == "settings")
        throw std::invalid_argument("settings store: '" + std::string(table) +
                                    "' cannot name a blob table (1-32 of a-z, 0-9 and _, from a letter, "
                                    "not settings)");
    if (bytes.size() > kMaxBlobBytes)
        throw std::invalid_argument("settings store: a blob of " + std::to_string(bytes.size()) +
                                    " bytes for table '" + std::string(table) + "' is over the limit of " +
                                    std::to_string(kMaxBlobBytes));
}

}  // namespace eng
