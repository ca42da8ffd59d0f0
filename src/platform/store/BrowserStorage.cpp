#include "platform/store/BrowserStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <string>
#include <utility>

namespace eng {

#ifdef __EMSCRIPTEN__

namespace {

// State lives on Module.kartStorage. A write-back that fails is a console error and a problem
// code the game's store reports (its red status line), never silent; one that neither finishes
// nor fails (IDBFS misses an aborted transaction, whose callback then never comes) counts as
// failed once it has stalled for kStall ms twice in a row. Either way another one runs a few seconds later,
// so the next write is saved once there is room again. The page hears of every change as a "kart-storage"
// event. (clang-format would split JavaScript's === into two C++ tokens.)
// clang-format off
EM_JS(void, kart_mount_storage, (const char* dir), {
    var path = UTF8ToString(dir);
    var kStall = 1500, kRetry = 2500, kLock = "kart-progress";
    var state = Module.kartStorage = {
        loaded: false, decided: false, syncing: false, again: false, path: path,
        problem: 0, detail: "", elsewhere: false, generation: 0, retry: 0, stalls: 0,
    };
    var PROBLEM = {none: 0, full: 1, failed: 2, blocked: 3, elsewhere: 4};
    function tell() {
        window.dispatchEvent(new CustomEvent("kart-storage", {detail: {
            problem: state.problem, detail: state.detail, elsewhere: state.elsewhere}}));
    }
    function setProblem(code, detail) {
        if (state.elsewhere) code = PROBLEM.elsewhere;
        if (state.problem === code && state.detail === detail) return;
        state.problem = code;
        state.detail = detail;
        tell();
    }
    function problemOf(err) {
        var name = err && (err.name || String(err));
        if (/Quota/.test(name)) return PROBLEM.full;
        return state.opened ? PROBLEM.failed : PROBLEM.blocked;
    }
    function scheduleRetry() {
        if (state.retry) return;
        state.retry = setTimeout(function() {
            state.retry = 0;
            state.sync();
        }, kRetry);
    }
    // One write-back ends once: the first of its callback, an abort or error of its transaction,
    // or the stall timer. Later news of an ended one is dropped.
    function finish(generation, err) {
        if (generation !== state.generation || !state.syncing) return;
        state.syncing = false;
        clearTimeout(state.stall);
        // A phone busy drawing can keep IndexedDB's answer past the stall time: the first stall
        // in a row is tried again quietly, a second one is shown.
        if (err && err.name === "TimeoutError" && ++state.stalls < 2) {
            console.warn("kart: the browser's storage is slow to answer; the save is tried again");
            scheduleRetry();
        } else if (err) {
            console.error("kart: saving progress to the browser's storage failed: " + (err.name || err) +
                          (err.message ? " (" + err.message + ")" : ""));
            setProblem(problemOf(err), String(err.name || err));
            scheduleRetry();
        } else {
            setProblem(PROBLEM.none, "");
            state.opened = true;
            state.stalls = 0;
        }
        if (state.again) {
            state.again = false;
            state.sync();
        } else if (state.onIdle) {
            var idle = state.onIdle;
            state.onIdle = null;
            idle();
        }
    }
    state.sync = function() {
        if (!state.loaded || state.elsewhere) return;
        if (state.syncing) {
            state.again = true;
            return;
        }
        state.syncing = true;
        var generation = ++state.generation;
        state.stall = setTimeout(function() {
            finish(generation, {name: "TimeoutError", message: "no answer from IndexedDB in " + kStall + " ms"});
        }, kStall);
        try {
            // The mount's own write-back, not FS.syncfs: that counts operations in flight, and
            // one IDBFS never answers would stay counted (and warned about) for good.
            IDBFS.syncfs(state.mount, false, function(err) { finish(generation, err); });
        } catch (e) {
            finish(generation, e);
        }
    };
    // IDBFS watches its transactions' errors only: report aborts (a full quota) too.
    var getDB = IDBFS.getDB;
    IDBFS.getDB = function(name, callback) {
        getDB(name, function(err, db) {
            if (db && !db.kartWatched) {
                db.kartWatched = true;
                var transaction = db.transaction;
                db.transaction = function() {
                    var tx = transaction.apply(db, arguments);
                    var generation = state.generation;
                    var failed = function() {
                        finish(generation, tx.error || {name: "AbortError", message: "transaction aborted"});
                    };
                    tx.addEventListener("abort", failed);
                    tx.addEventListener("error", failed);
                    return tx;
                };
            }
            callback(err, db);
        });
    };
    state.keep = function() {
        try {
            if (localStorage.getItem("kart-persist-asked")) return;
            localStorage.setItem("kart-persist-asked", "1");
        } catch (e) {
            return;
        }
        if (navigator.storage && navigator.storage.persist)
            navigator.storage.persist().then(function(granted) {
                console.log("kart: the browser " + (granted ? "keeps" : "may still evict") + " the saved progress");
            }, function() {});
    };

    // One writer per origin. The writer holds the lock until another tab asks for the save: it
    // finishes its write-back, turns read-only and lets go; the asking tab then starts afresh
    // from what was saved.
    var channel = typeof BroadcastChannel === "function" ? new BroadcastChannel(kLock) : null;
    function becomeElsewhere() {
        state.elsewhere = true;
        setProblem(PROBLEM.elsewhere, "the game is open in another tab");
    }
    function holdLock(lock) {
        if (!lock) {
            becomeElsewhere();
            state.decided = true;
            return undefined;
        }
        state.decided = true;
        return new Promise(function(release) { state.release = release; });
    }
    if (navigator.locks && navigator.locks.request) {
        navigator.locks.request(kLock, {ifAvailable: true}, holdLock).catch(function() {
            // Taken away (steal) by a tab that found this one unresponsive.
            if (!state.elsewhere) becomeElsewhere();
        });
    } else {
        state.decided = true;  // no Web Locks: every tab writes, as before
    }
    if (channel) {
        channel.onmessage = function(e) {
            if (!e.data || e.data.type !== "take-over" || !state.release) return;
            var release = state.release;
            state.release = null;
            var letGo = function() {
                becomeElsewhere();
                release();
            };
            if (state.syncing) state.onIdle = letGo; else letGo();
        };
    }
    // From a tab that only reads: asks the writer to let go (a writer that does not answer in a
    // few seconds, a frozen background tab, loses the lock anyway), then reloads as the writer.
    state.takeOver = function() {
        if (!state.elsewhere || !navigator.locks) return;
        if (channel) channel.postMessage({type: "take-over"});
        var reload = function() { location.reload(); };
        var timer = setTimeout(function() {
            navigator.locks.request(kLock, {steal: true}, function() {}).then(reload, reload);
        }, 3000);
        navigator.locks.request(kLock, function() { clearTimeout(timer); }).then(reload, function() {});
    };

    try {
        FS.mkdirTree(path);
        state.mount = FS.mount(IDBFS, {}, path).mount;
        IDBFS.syncfs(state.mount, true, function(err) {
            if (err) {
                console.error("kart: reading saved progress from the browser's storage failed: " + (err.name || err));
                setProblem(PROBLEM.blocked, String(err.name || err));
            } else {
                state.opened = true;
            }
            state.loaded = true;
        });
    } catch (e) {
        console.error("kart: the browser's storage cannot be used: " + e);
        setProblem(PROBLEM.blocked, String(e));
        state.loaded = true;
    }
    document.addEventListener("visibilitychange", function() {
        if (document.visibilityState === "hidden") state.sync();
    });
    window.addEventListener("pagehide", function() { state.sync(); });
});

EM_JS(int, kart_storage_ready, (), {
    var s = Module.kartStorage;
    return s && s.loaded && s.decided ? 1 : 0;
});

EM_JS(void, kart_sync_storage, (), {
    if (Module.kartStorage) Module.kartStorage.sync();
});

EM_JS(int, kart_storage_problem, (), { return Module.kartStorage ? Module.kartStorage.problem : 0; });

EM_JS(int, kart_storage_elsewhere, (), { return Module.kartStorage && Module.kartStorage.elsewhere ? 1 : 0; });

EM_JS(void, kart_keep_storage, (), {
    if (Module.kartStorage) Module.kartStorage.keep();
});
// clang-format on

StoreHealth HealthOf(int code) {
    switch (code) {
        case 1:
            return {StoreProblem::DiskFull, "the browser's storage for this page is full"};
        case 2:
            return {StoreProblem::Failed, "writing to the browser's storage failed; retrying"};
        case 3:
            return {StoreProblem::Unusable, "this browser does not let the page store anything"};
        case 4:
            return {StoreProblem::Busy, "the game is open in another tab, which keeps the progress"};
        default:
            return {};
    }
}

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

bool PersistentDirectoryHeldElsewhere() {
    return kart_storage_elsewhere() != 0;
}

StoreHealth PersistentDirectoryHealth() {
    return HealthOf(kart_storage_problem());
}

void KeepPersistentDirectory() {
    kart_keep_storage();
}

#else

void MountPersistentDirectory(const std::filesystem::path&) {}

bool PersistentDirectoryReady() {
    return true;
}

void SyncPersistentDirectory() {}

bool PersistentDirectoryHeldElsewhere() {
    return false;
}

StoreHealth PersistentDirectoryHealth() {
    return {};
}

void KeepPersistentDirectory() {}

#endif

namespace {

// Reads and writes go to the store underneath; its health is the write-back's while that has a
// problem (the SQLite file in memory is always writable, the browser's storage behind it not).
class PersistentHealthStore final : public SettingsStore {
public:
    explicit PersistentHealthStore(std::unique_ptr<SettingsStore> inner) : inner_(std::move(inner)) {}
    bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
    int32_t GetInt(std::string_view key) const override { return inner_->GetInt(key); }
    void SetInt(std::string_view key, int32_t value) override { inner_->SetInt(key, value); }
    int32_t AddInt(std::string_view key, int32_t delta, int32_t lo, int32_t hi) override {
        return inner_->AddInt(key, delta, lo, hi);
    }
    PurchaseResult Purchase(const PurchaseOrder& order) override { return inner_->Purchase(order); }
    RaiseResult Raise(const RaiseOrder& order) override { return inner_->Raise(order); }
    uint64_t revision() const override { return inner_->revision(); }
    // Without these the base's answer, "keeps no blobs", lost every ghost in the browser.
    std::optional<std::string> GetBlob(std::string_view table, std::string_view key) const override {
        return inner_->GetBlob(table, key);
    }
    void SetBlob(std::string_view table, std::string_view key, std::string_view bytes) override {
        inner_->SetBlob(table, key, bytes);
    }
    void RemoveBlob(std::string_view table, std::string_view key) override { inner_->RemoveBlob(table, key); }
    StoreHealth health() const override {
        StoreHealth page = PersistentDirectoryHealth();
        return page.problem != StoreProblem::None ? page : inner_->health();
    }

private:
    std::unique_ptr<SettingsStore> inner_;
};

}  // namespace

std::unique_ptr<SettingsStore> WithPersistentHealth(std::unique_ptr<SettingsStore> store) {
    return std::make_unique<PersistentHealthStore>(std::move(store));
}

}  // namespace eng
