/*
 * Keeps integers and blobs in two ordered maps and reports a health fixed at construction. AddInt,
 * Purchase and Raise are not overridden, so they run as SettingsStore defines them. QueuedStore
 * holds two of these, copies them whole and compares their values() to see whether anything
 * changed.
 */
#pragma once
// A settings store that lives in memory only: tests, tools that keep nothing, and the read-only
// copy of a save that cannot be written (its health says why).
#include <map>
#include <utility>

#include "platform/store/SettingsStore.h"

namespace eng {

class MemoryStore final : public SettingsStore {
public:
    using Values = std::map<std::string, int32_t, std::less<>>;

    explicit MemoryStore(StoreHealth health = {}) : health_(std::move(health)) {}
    explicit MemoryStore(Values values) : values_(std::move(values)) {}

    bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    int32_t GetInt(std::string_view key) const override {
        auto it = values_.find(key);
        // A missing key reads as 0, just like a stored 0; only HasKey tells them apart.
        return it == values_.end() ? 0 : it->second;
    }
    void SetInt(std::string_view key, int32_t value) override {
        values_.insert_or_assign(std::string(key), value);
    }
    StoreHealth health() const override { return health_; }
    size_t size() const { return values_.size(); }
    // Integers only: blobs are in neither this map nor size().
    const Values& values() const { return values_; }

    std::optional<std::string> GetBlob(std::string_view table, std::string_view key) const override {
        CheckBlob(table);
        auto it = blobs_.find(BlobKey(table, key));
        if (it == blobs_.end()) return std::nullopt;
        return it->second;
    }
    void SetBlob(std::string_view table, std::string_view key, std::string_view bytes) override {
        CheckBlob(table, bytes);
        blobs_.insert_or_assign(BlobKey(table, key), std::string(bytes));
    }
    void RemoveBlob(std::string_view table, std::string_view key) override {
        CheckBlob(table);
        // Removing a blob that is not there does nothing.
        blobs_.erase(BlobKey(table, key));
    }

private:
    // A pair rather than joined text, so ("ab", "c") and ("a", "bc") stay different blobs.
    static std::pair<std::string, std::string> BlobKey(std::string_view table, std::string_view key) {
        return {std::string(table), std::string(key)};
    }
    Values values_;
    std::map<std::pair<std::string, std::string>, std::string> blobs_;
    StoreHealth health_;
};

}  // namespace eng
