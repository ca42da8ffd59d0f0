#pragma once
// Files that outlive the page. In the browser a folder of the in-memory file system is mounted on
// the page's IndexedDB: its contents are loaded once, asynchronously, before the game may open
// anything in it, and written back after every store write and whenever the page is hidden (a
// phone may kill a hidden tab without warning). On the desktop the files are on disk already and
// every call here is immediate.
#include <filesystem>

namespace eng {

// Starts loading `directory` from the browser's storage (creating it). Call once, early.
void MountPersistentDirectory(const std::filesystem::path& directory);
// True once the mounted folder holds what was saved (always true on the desktop).
bool PersistentDirectoryReady();
// Starts writing the mounted folder back; a call during a write-back queues one more after it.
void SyncPersistentDirectory();
// OpenSettingsStore calls SyncPersistentDirectory after every committed write of the SQLite store
// (SqliteStoreOptions::afterCommit): purchases and coin changes included, each once.

}  // namespace eng
