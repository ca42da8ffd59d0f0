/*
 * Forwards settings calls to an in-memory store and lets a test make the writing ones throw by
 * setting one public field. Writes pass a shared gate before the inner store is touched, so a
 * refused write changes nothing, while reads skip the gate and keep working.
 */
#pragma once
// A memory store whose writes fail on demand, as they would on a full disk or a locked file; its
// health says so while they fail.
#include "platform/store/MemoryStore.h"

namespace test {

class FlakyStore final : public eng::SettingsStore {
public:
    // Calls made directly on this member bypass the gate, even while `failing` is set.
    eng::MemoryStore inner;
    eng::StoreProblem failing = eng::StoreProblem::None;
    int failedWrites = 0;

    bool HasKey(std::string_view key) const override { return inner.HasKey(key); }
    int32_t GetInt(std::string_view key) const override { return inner.GetInt(key); }
    void SetInt(std::string_view key, int32_t value) override {
        Refuse();
        inner.SetInt(key, value);
    }
    int32_t AddInt(std::string_view key, int32_t delta, int32_t lo, int32_t hi) override {
        Refuse();
        return inner.AddInt(key, delta, lo, hi);
    }
    // A refused order leaves by exception, not as a PurchaseResult.
    eng::PurchaseResult Purchase(const eng::PurchaseOrder& order) override {
        Refuse();
        return inner.Purchase(order);
    }
    std::optional<std::string> GetBlob(std::string_view table, std::string_view key) const override {
        return inner.GetBlob(table, key);
    }
    void SetBlob(std::string_view table, std::string_view key, std::string_view bytes) override {
        Refuse();
        inner.SetBlob(table, key, bytes);
    }
    void RemoveBlob(std::string_view table, std::string_view key) override {
        Refuse();
        inner.RemoveBlob(table, key);
    }
    eng::StoreHealth health() const override {
        if (failing == eng::StoreProblem::None) return {};
        return {failing, "settings.db: the test made it fail"};
    }

private:
    // Must run before the forwarding call. With `failing` set, two SetInt calls and one Purchase
    // add 3 to `failedWrites`.
    void Refuse() {
        if (failing == eng::StoreProblem::None) return;
        ++failedWrites;
        throw eng::StoreError("settings.db: the test made it fail", failing);
    }
};

}  // namespace test
