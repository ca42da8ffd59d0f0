#pragma once
// The persistent settings store: integers under string keys that outlive the process.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace eng {

// The store could not do what was asked (disk error, file in use by another process, ...).
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& what) : std::runtime_error(what) {}
};

// Keys are arbitrary strings from game data and are stored verbatim.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool HasKey(std::string_view key) const = 0;
    // An absent key reads 0.
    virtual int32_t GetInt(std::string_view key) const = 0;
    // Durable once it returns, for stores that persist at all.
    virtual void SetInt(std::string_view key, int32_t value) = 0;
};

}  // namespace eng
