#pragma once
// Files that outlive the page. In the browser a folder of the in-memory file system is mounted on
// the page's IndexedDB: its contents are loaded once, asynchronously, before the game may open
// anything in it, and written back after every store write and whenever the page is hidden (a
// phone may kill a hidden tab without warning). On the desktop the files are on disk already and
// every call here is immediate.
#include <filesystem>
#include <memory>

#include "platform/store/SettingsStore.h"

namespace eng {

// Starts loading `directory` from the browser's storage (creating it). Call once, early.
void MountPersistentDirectory(const std::filesystem::path& directory);
// True once the mounted folder holds what was saved (always true on the desktop).
bool PersistentDirectoryReady();
// Starts writing the mounted folder back; a call during a write-back queues one more after it.
void SyncPersistentDirectory();

// In the browser, a store that writes the folder back after each of its writes; on the desktop
// `store` itself (its writes are durable when they return).
std::unique_ptr<SettingsStore> SyncAfterWrites(std::unique_ptr<SettingsStore> store);

}  // namespace eng
