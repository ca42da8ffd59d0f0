/*
 * Connects a folder of the in-memory file system to the browser's storage through small JavaScript
 * functions, and does nothing on other hosts. Mounting starts the load, readiness is polled, and
 * syncs write back. They share one state object, so mounting has to come first.
 */
#include "platform/store/BrowserStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace eng {

#ifdef __EMSCRIPTEN__

namespace {

// State lives on Module.kartStorage: { ready, syncing, again }. A sync finishing with an error is
// a console error (progress may be lost), never silent. (clang-format would split JavaScript's
// === into two C++ tokens.)
// clang-format off
EM_JS(void, kart_mount_storage, (const char* dir), {
    var path = UTF8ToString(dir);
    var state = Module.kartStorage = {ready: false, syncing: false, again: false, path: path};
    state.sync = function() {
        // Write-back makes the storage match the folder, so running it before the load is done
        // could delete saved files.
        if (!state.ready) return;
        if (state.syncing) {
            // One flag holds any number of requests: three calls during a write-back cause one
            // further pass.
            state.again = true;
            return;
        }
        state.syncing = true;
        FS.syncfs(false, function(err) {
            state.syncing = false;
            if (err) console.error("kart: saving progress to the browser's storage failed: " + err);
            if (state.again) {
                state.again = false;
                state.sync();
            }
        });
    };
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(err) {
        if (err) console.error("kart: reading saved progress from the browser's storage failed: " + err);
        // Set after a failed read too, so a caller polling for readiness does not wait forever.
        state.ready = true;
    });
    document.addEventListener("visibilitychange", function() {
        if (document.visibilityState === "hidden") state.sync();
    });
    window.addEventListener("pagehide", function() { state.sync(); });
});

// Before mounting there is no state object, and the answer is 0.
EM_JS(int, kart_storage_ready, (), { return Module.kartStorage && Module.kartStorage.ready ? 1 : 0; });

EM_JS(void, kart_sync_storage, (), {
    if (Module.kartStorage) Module.kartStorage.sync();
});
// clang-format on

}  // namespace

void MountPersistentDirectory(const std::filesystem::path& directory) {
    kart_mount_storage(directory.c_str());
}

bool PersistentDirectoryReady() {
    return kart_storage_ready() != 0;
}

void SyncPersistentDirectory() {
    kart_sync_storage();
}

#else

void MountPersistentDirectory(const std::filesystem::path&) {}

bool PersistentDirectoryReady() {
    return true;
}

void SyncPersistentDirectory() {}

#endif

}  // namespace eng
