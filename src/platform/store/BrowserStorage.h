#pragma once
// Files that outlive the page. In the browser a folder of the in-memory file system is mounted on
// the page's IndexedDB: its contents are loaded once, asynchronously, before the game may open
// anything in it, and written back after every store write and whenever the page is hidden (a
// phone may kill a hidden tab without warning). On the desktop the files are on disk already and
// every call here is immediate.
//
// One tab writes: the first tab of the game holds a Web Lock; another one reads the save but
// keeps nothing (its store's health says Busy) until the player takes over there, which turns the
// first one read-only in the same way.
#include <filesystem>
#include <memory>

#include "platform/store/SettingsStore.h"

namespace eng {

// Starts loading `directory` from the browser's storage (creating it). Call once, early.
void MountPersistentDirectory(const std::filesystem::path& directory);
// True once the mounted folder holds what was saved and the page knows whether it is the one
// that writes (always true on the desktop).
bool PersistentDirectoryReady();
// Starts writing the mounted folder back; a call during a write-back queues one more after it. A
// write-back that fails or hangs is retried every few seconds until one succeeds.
void SyncPersistentDirectory();
// True when another tab of the game holds the save (this one only reads it).
bool PersistentDirectoryHeldElsewhere();
// How the write-backs are doing: None while they reach the browser's storage; DiskFull when the
// origin's quota is used up, Unusable when the page may not store anything, Failed for an aborted
// or stalled write-back, Busy while another tab holds the save.
StoreHealth PersistentDirectoryHealth();
// Asks the browser once (ever, per origin) not to evict the page's storage: for after the
// player's first real progress, which is worth keeping.
void KeepPersistentDirectory();
// `store` with the write-back's health reported ahead of its own, and everything else passed through
// (on the desktop there is no write-back: the health is the store's).
std::unique_ptr<SettingsStore> WithPersistentHealth(std::unique_ptr<SettingsStore> store);
// OpenSettingsStore calls SyncPersistentDirectory after every committed write of the SQLite store
// (SqliteStoreOptions::afterCommit): purchases and coin changes included, each once.

}  // namespace eng
