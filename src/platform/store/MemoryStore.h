#pragma once
// A settings store that lives in memory only: tests, and the fallback when no file can be used.
#include <map>

#include "platform/store/SettingsStore.h"

namespace eng {

class MemoryStore final : public SettingsStore {
public:
    bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
    int32_t GetInt(std::string_view key) const override {
        auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }
    void SetInt(std::string_view key, int32_t value) override {
        values_.insert_or_assign(std::string(key), value);
    }
    size_t size() const { return values_.size(); }

private:
    std::map<std::string, int32_t, std::less<>> values_;
};

}  // namespace eng
