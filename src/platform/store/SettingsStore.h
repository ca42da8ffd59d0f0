#pragma once
// The persistent settings store: integers under string keys that outlive the process.
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace eng {

// Why the store cannot do something; callers pick what to tell the player from it.
enum class StoreProblem {
    None,
    ReadOnly,  // the file or its folder cannot be written: values can be read, not saved
    DiskFull,  // nothing more fits on the device; what was saved before is intact
    Busy,      // another process held the file for longer than the store waits
    Unusable,  // cannot be opened at all (no file handles, not a file, a foreign layout, ...)
    Failed,    // any other failure of a read or a write
};

// The store could not do what was asked. The message names the file and says what is wrong.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& what, StoreProblem problem = StoreProblem::Failed)
        : std::runtime_error(what), problem_(problem) {}
    StoreProblem problem() const { return problem_; }

private:
    StoreProblem problem_;
};

// How the store is doing, for a line on screen: `problem` is None while writes reach the device.
struct StoreHealth {
    StoreProblem problem = StoreProblem::None;
    std::string detail;     // one line naming the file and the cause
    int pendingWrites = 0;  // changes made that have not reached the device yet
};

// One purchase: `price` is taken from the value under `balanceKey` and the value under `goodsKey`
// (what is bought: a flag, a count, a level) changes, all or nothing.
struct PurchaseOrder {
    std::string balanceKey;
    int32_t price = 0;  // 0 or more
    std::string goodsKey;
    bool addToGoods = false;  // true: goods += goodsValue; false: goods = goodsValue
    int32_t goodsValue = 1;
    // Refused when the stored goods value is already this or more (owned, or at the top level).
    int32_t goodsLimit = std::numeric_limits<int32_t>::max();
    // When set, the price of the stored goods value, which is read inside the transaction (the
    // next level of an upgrade costs what its stored level says, whatever a screen showed); `price`
    // is then not used. A negative answer throws std::invalid_argument and changes nothing.
    std::function<int32_t(int32_t storedGoods)> priceOf = nullptr;
};

// NotEnough: the balance is below the price; AtLimit: the goods are at their limit.
enum class PurchaseResult { Bought, NotEnough, AtLimit };

// A payment that a mark keeps from being made twice: the value under `markKey` becomes `mark` and
// `creditOf(stored mark)` is added to the value under `creditKey` (kept within creditLo..creditHi),
// both or neither, and only while the stored mark is still below `mark`. The stored mark is read
// inside the transaction, so two processes raising the same mark at once pay once.
struct RaiseOrder {
    std::string markKey;
    int32_t mark = 0;
    std::string creditKey;
    // What is paid, from the mark stored before; 0 or more (a negative answer throws
    // std::invalid_argument and changes nothing). Null pays nothing.
    std::function<int32_t(int32_t storedMark)> creditOf = nullptr;
    int32_t creditLo = std::numeric_limits<int32_t>::min();
    int32_t creditHi = std::numeric_limits<int32_t>::max();
    // When set, a stored mark it accepts counts as below `mark` whatever its value (a damaged one).
    std::function<bool(int32_t storedMark)> stale = nullptr;
};

struct RaiseResult {
    bool raised = false;   // false: the stored mark was already `mark` or more; nothing changed
    int32_t before = 0;    // the stored mark (0 when absent)
    int32_t credited = 0;  // what was added to the credit key's value before its bounds
};

// Keys are arbitrary strings from game data and are stored verbatim.
class SettingsStore {
public:
    static constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    static constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

    virtual ~SettingsStore() = default;
    virtual bool HasKey(std::string_view key) const = 0;
    // An absent key reads 0.
    virtual int32_t GetInt(std::string_view key) const = 0;
    // Durable once it returns, for stores that persist at all.
    virtual void SetInt(std::string_view key, int32_t value) = 0;

    // Adds `delta` to the stored value (absent: 0) and keeps the sum within lo..hi; a stored
    // value outside lo..hi counts as the nearer bound. Returns the new value. One change that
    // no other writer can split, so two processes adding at once both count.
    virtual int32_t AddInt(std::string_view key, int32_t delta, int32_t lo = kMin, int32_t hi = kMax);
    // Checks the balance and the goods and makes both changes in one transaction. Throws
    // std::invalid_argument for a negative price.
    virtual PurchaseResult Purchase(const PurchaseOrder& order);
    // The payment of `order` when its mark is still below; see RaiseOrder.
    virtual RaiseResult Raise(const RaiseOrder& order);

    virtual StoreHealth health() const { return {}; }
    // Grows each time stored values change other than through this store's own writes (another
    // process wrote the file, or a queued write came out otherwise there): copies of values read
    // earlier are stale then. Stores that no one else writes stay at 0.
    virtual uint64_t revision() const { return 0; }

    // Byte strings under string keys, each kind in a table of its own beside the integers, for
    // records an integer cannot hold. A table name is 1 to 32 lower-case letters, digits and '_',
    // starting with a letter, and not "settings"; another name, or a value over kMaxBlobBytes,
    // throws std::invalid_argument. A table nothing was written to reads as empty. Stores that
    // keep no blobs read none and refuse (StoreError) to write one.
    static constexpr size_t kMaxBlobBytes = size_t{1} << 20;
    virtual std::optional<std::string> GetBlob(std::string_view table, std::string_view key) const;
    virtual void SetBlob(std::string_view table, std::string_view key, std::string_view bytes);
    // Nothing happens for a key that is not there.
    virtual void RemoveBlob(std::string_view table, std::string_view key);
    // Throws std::invalid_argument for a table name or a value the rules above refuse.
    static void CheckBlob(std::string_view table, std::string_view bytes = {});

protected:
    // The single-process forms of AddInt and Purchase, for stores nobody else writes.
    static int32_t ClampedSum(int32_t stored, int32_t delta, int32_t lo, int32_t hi);
    // The order's price for the stored goods value; throws std::invalid_argument when negative.
    static int32_t PriceOf(const PurchaseOrder& order, int32_t storedGoods);
    // Whether the order applies over `storedMark`, and what it pays then (throws as RaiseOrder says).
    static bool Raises(const RaiseOrder& order, int32_t storedMark);
    static int32_t CreditOf(const RaiseOrder& order, int32_t storedMark);
};

}  // namespace eng
