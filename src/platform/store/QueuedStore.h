#pragma once
// A settings store whose callers never wait for the file. Every value is read once when it opens;
// from then on reads answer from memory and writes change that memory at once and go into a queue
// that a thread of its own writes to the SQLite file, in order, each in its own transaction. A
// write the file refuses for now (another copy of the game holds it, a full disk) stays at the
// head of the queue and is tried again a little later, and health() says so, with the number of
// changes still waiting, until it goes through.
//
// The file stays the judge between processes: an addition is made to the value in the file, a
// purchase is checked against the file's balance and goods inside its transaction, and what the
// file then holds replaces what was assumed. Other processes' writes are read in every
// `watchEvery`; either kind of change raises revision().
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"

namespace eng {

struct QueuedStoreOptions {
    // Pause after a refused write before the next try: doubled at each refusal up to retryMost.
    std::chrono::milliseconds retryFirst{250};
    std::chrono::milliseconds retryMost{2000};
    // How often the file is looked at for writes of other processes.
    std::chrono::milliseconds watchEvery{500};
    // How long closing waits for the queue to reach the file.
    std::chrono::milliseconds flushOnClose{3000};
};

class QueuedStore final : public SettingsStore {
public:
    // Takes `file` over: reads all of it here, and from then on only the queue's thread uses it.
    // `file` should wait briefly for locks (SqliteStoreOptions), as the queue does the waiting.
    explicit QueuedStore(std::unique_ptr<SqliteStore> file, QueuedStoreOptions options = {});
    // Waits up to flushOnClose for what is queued; what still cannot be written is logged.
    ~QueuedStore() override;
    QueuedStore(const QueuedStore&) = delete;
    QueuedStore& operator=(const QueuedStore&) = delete;

    bool HasKey(std::string_view key) const override;
    int32_t GetInt(std::string_view key) const override;
    void SetInt(std::string_view key, int32_t value) override;
    int32_t AddInt(std::string_view key, int32_t delta, int32_t lo = kMin, int32_t hi = kMax) override;
    // Answers from memory; a purchase memory finds affordable is queued, and the file checks it
    // again when it is written.
    PurchaseResult Purchase(const PurchaseOrder& order) override;
    // Likewise: answered from memory, and the file checks the stored mark again when it is written
    // (another copy of the game may have raised it first; then nothing is paid twice).
    RaiseResult Raise(const RaiseOrder& order) override;
    StoreHealth health() const override;
    uint64_t revision() const override;
    // Blob writes are queued like the rest; a read answers from the queue, else from the file
    // (and so may wait for the queue's current write).
    std::optional<std::string> GetBlob(std::string_view table, std::string_view key) const override;
    void SetBlob(std::string_view table, std::string_view key, std::string_view bytes) override;
    void RemoveBlob(std::string_view table, std::string_view key) override;

    // Waits until every change made so far has reached the file, or `timeout`; true when it has.
    bool Flush(std::chrono::milliseconds timeout);
    const std::filesystem::path& file() const { return path_; }

private:
    using BlobKey = std::pair<std::string, std::string>;
    struct Change {
        enum class Kind { Set, Add, Buy, Raise, SetBlob, RemoveBlob } kind = Kind::Set;
        std::string key{};  // the blob's table for blob changes
        int32_t value = 0, lo = 0, hi = 0;
        PurchaseOrder order{};
        RaiseOrder raise{};
        std::string blobKey{}, bytes{};
    };
    // What the file said after a change: the values it now holds for the keys the change touched.
    struct Answer {
        bool written = false;
        StoreError refusal{""};
        MemoryStore::Values values;
    };

    void Run();
    Answer Write(const Change& change);
    void Watch();
    // memory_ = confirmed_ with every queued change made again on top; raises revision_ when the
    // result differs from what the callers saw. Called with mutex_ held.
    void Rebuild();
    void Queue(Change change);

    std::filesystem::path path_;
    QueuedStoreOptions options_;
    std::unique_ptr<SqliteStore> file_;
    mutable std::mutex fileMutex_;  // the file's connection: the queue's writes, blob reads

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    MemoryStore confirmed_;  // what the file held after the last write or look
    MemoryStore memory_;     // confirmed_ and the queue: what callers see
    std::map<BlobKey, std::optional<std::string>> queuedBlobs_;
    std::deque<Change> queue_;
    StoreHealth refused_;  // why the head of the queue waits; problem None while writes go through
    uint64_t revision_ = 0;
    int64_t dataVersion_ = 0;
    bool closing_ = false;
    std::chrono::steady_clock::time_point closeBy_{};
    std::thread worker_;
};

}  // namespace eng
