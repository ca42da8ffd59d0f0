#pragma once
// The settings store in an SQLite file. Every write is its own transaction in WAL mode with
// synchronous=FULL, so a write that has returned survives the process being killed (and a power cut).
#include <filesystem>
#include <memory>
#include <string>

#include "platform/store/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SqliteStore final : public SettingsStore {
public:
    static constexpr const char* kFileName = "settings.db";

    // Opens (or creates) `directory`/settings.db; missing directories are created owner-only.
    // A file that cannot be opened or fails the integrity check is renamed aside with a
    // timestamp, with one error log line naming both files, and a fresh store is started.
    // Throws StoreError when even that is impossible (read-only disk, file locked by another run).
    explicit SqliteStore(const std::filesystem::path& directory);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool HasKey(std::string_view key) const override;
    int32_t GetInt(std::string_view key) const override;
    void SetInt(std::string_view key, int32_t value) override;

    const std::filesystem::path& file() const { return file_; }

private:
    // Empty on success, else why the file cannot be used; `damaged` tells a bad file from a
    // passing condition (locked, out of memory) that renaming would not cure.
    std::string TryOpen(bool& damaged);
    void Close();
    [[noreturn]] void Fail(const char* what, std::string_view key) const;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
};

// $XDG_DATA_HOME/<game>, else ~/.local/share/<game>.
std::filesystem::path DefaultDataDirectory(const std::string& game);

// The store the apps use: SQLite in `directory`, or, when that cannot work at all, a memory store
// with an error log line saying progress will not be kept.
std::unique_ptr<SettingsStore> OpenSettingsStore(const std::filesystem::path& directory);

}  // namespace eng
