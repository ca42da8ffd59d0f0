/*
 * Answers reads and writes of settings from memory at once, while a thread of its own carries the
 * changes to the SQLite file in order. confirmed_ is what the file was last known to hold, queue_
 * the changes not yet written, and memory_ the first with the second played over it, which is what
 * callers see. mutex_ guards that state and fileMutex_ the file; no thread holds both, so a slow
 * disk does not hold up integer reads and writes. Each finished write, and each change by another
 * copy of the game that Watch finds, corrects confirmed_ and rebuilds memory_.
 */
#include "platform/store/QueuedStore.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace eng {

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

// Members are initialised in the order they are declared, so path_ has to be declared ahead of
// file_, whose initialiser empties `file`.
QueuedStore::QueuedStore(std::unique_ptr<SqliteStore> file, QueuedStoreOptions options)
    : path_(file->file()), options_(options), file_(std::move(file)) {
    confirmed_ = MemoryStore(file_->ReadAll());
    dataVersion_ = file_->DataVersion();
    memory_ = confirmed_;
    // Started last: Run uses everything set above, which is filled in here without a lock.
    worker_ = std::thread([this] { Run(); });
}

QueuedStore::~QueuedStore() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        // The limit is looked at between writes; one already in progress is waited for, however
        // long it takes.
        closeBy_ = Clock::now() + options_.flushOnClose;
    }
    changed_.notify_all();
    worker_.join();
    // Read without the lock, as the worker has ended.
    if (!queue_.empty())
        Log::Error("settings store: '", path_.string(), "': ", queue_.size(),
                   " changes could not be saved before the game closed: ", refused_.detail);
}

// ---------------------------------------------------------------- the callers' side

bool QueuedStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return memory_.HasKey(key);
}

int32_t QueuedStore::GetInt(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return memory_.GetInt(key);
}

// The caller must hold mutex_, so that the change to memory_ and its place in the queue happen as
// one step. The notify wakes the worker if it is idle.
void QueuedStore::Queue(Change change) {
    queue_.push_back(std::move(change));
    changed_.notify_all();
}

void QueuedStore::SetInt(std::string_view key, int32_t value) {
    std::lock_guard lock(mutex_);
    memory_.SetInt(key, value);
    Queue({.kind = Change::Kind::Set, .key = std::string(key), .value = value});
}

int32_t QueuedStore::AddInt(std::string_view key, int32_t delta, int32_t lo, int32_t hi) {
    std::lock_guard lock(mutex_);
    const int32_t value = memory_.AddInt(key, delta, lo, hi);  // checks the bounds first
    // The delta is queued, not the sum, so the file adds it to whatever it holds by then. With 100
    // in memory and a delta of 10 the caller gets 110; if another copy has meanwhile saved 50, the
    // file ends at 60 (bounds permitting) and Rebuild brings memory_ there too.
    Queue({.kind = Change::Kind::Add, .key = std::string(key), .value = delta, .lo = lo, .hi = hi});
    return value;
}

PurchaseResult QueuedStore::Purchase(const PurchaseOrder& order) {
    std::lock_guard lock(mutex_);
    const PurchaseResult result = memory_.Purchase(order);  // checks the price first
    // A purchase refused in memory never reaches the file. One that is queued can still be refused
    // there, and Write deals with that.
    if (result == PurchaseResult::Bought) Queue({.kind = Change::Kind::Buy, .order = order});
    return result;
}

RaiseResult QueuedStore::Raise(const RaiseOrder& order) {
    std::lock_guard lock(mutex_);
    const RaiseResult result = memory_.Raise(order);  // checks the order first
    if (result.raised) Queue({.kind = Change::Kind::Raise, .raise = order});
    return result;
}

std::optional<std::string> QueuedStore::GetBlob(std::string_view table, std::string_view key) const {
    CheckBlob(table);
    {
        std::lock_guard lock(mutex_);
        auto it = queuedBlobs_.find(BlobKey(table, key));
        // A queued removal is an entry holding nullopt, so it hides the blob still in the file.
        if (it != queuedBlobs_.end()) return it->second;
    }
    // mutex_ is already released here. A blob leaves queuedBlobs_ only after its write is done, so
    // one not found there can be read from the file. This read may wait for a write in progress.
    std::lock_guard file(fileMutex_);
    return file_->GetBlob(table, key);
}

void QueuedStore::SetBlob(std::string_view table, std::string_view key, std::string_view bytes) {
    CheckBlob(table, bytes);
    std::lock_guard lock(mutex_);
    queuedBlobs_.insert_or_assign(BlobKey(table, key), std::string(bytes));
    Queue({.kind = Change::Kind::SetBlob,
           .key = std::string(table),
           .blobKey = std::string(key),
           .bytes = std::string(bytes)});
}

void QueuedStore::RemoveBlob(std::string_view table, std::string_view key) {
    CheckBlob(table);
    std::lock_guard lock(mutex_);
    queuedBlobs_.insert_or_assign(BlobKey(table, key), std::nullopt);
    Queue({.kind = Change::Kind::RemoveBlob, .key = std::string(table), .blobKey = std::string(key)});
}

StoreHealth QueuedStore::health() const {
    std::lock_guard lock(mutex_);
    // The last refusal stays until a write succeeds. The count includes the change being written,
    // as it leaves the queue only afterwards.
    StoreHealth h = refused_;
    h.pendingWrites = static_cast<int>(queue_.size());
    return h;
}

uint64_t QueuedStore::revision() const {
    std::lock_guard lock(mutex_);
    return revision_;
}

// True as soon as the queue is empty, false if the time runs out first. It does not hurry a retry
// that is waiting out its pause.
bool QueuedStore::Flush(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return queue_.empty(); });
}

// ---------------------------------------------------------------- the queue's thread

void QueuedStore::Run() {
    // The lock is held throughout except while waiting and around Watch and Write, the two calls
    // that touch the file.
    std::unique_lock lock(mutex_);
    std::chrono::milliseconds pause = options_.retryFirst;
    Clock::time_point retryAt{};
    Clock::time_point watchAt = Clock::now() + options_.watchEvery;
    for (;;) {
        const Clock::time_point now = Clock::now();
        // Leaves with changes still queued only once closeBy_ has passed; the destructor then logs
        // how many.
        if (closing_ && (queue_.empty() || now >= closeBy_)) return;
        if (queue_.empty()) {
            if (now >= watchAt) {
                lock.unlock();
                Watch();
                lock.lock();
                watchAt = Clock::now() + options_.watchEvery;
            } else {
                changed_.wait_until(lock, watchAt, [&] { return closing_ || !queue_.empty(); });
            }
            continue;
        }
        if (now < retryAt) {
            // No condition here: a new change wakes it early, and the loop comes back to wait for
            // the rest of the pause. When closing, it wakes no later than closeBy_.
            changed_.wait_until(lock, closing_ ? std::min(retryAt, closeBy_) : retryAt);
            continue;
        }
        // A copy: callers add behind it meanwhile, and the deque may move its elements.
        const Change change = queue_.front();
        lock.unlock();
        Answer answer = Write(change);
        lock.lock();
        if (!answer.written) {
            refused_ = {answer.refusal.problem(), answer.refusal.what()};
            retryAt = Clock::now() + pause;
            // The pause doubles up to retryMost: with a first pause of 1 s and a limit of 5 s the
            // waits are 1, 2, 4, 5, 5 s. The refused change stays at the front, so later ones
            // cannot overtake it.
            pause = std::min(pause * 2, options_.retryMost);
            continue;
        }
        pause = options_.retryFirst;
        retryAt = {};
        refused_ = {};
        // Only this thread removes from the queue, so the front is still the change that was
        // copied.
        queue_.pop_front();
        for (auto& [key, value] : answer.values) confirmed_.SetInt(key, value);
        // Needed after the pop: the change now counts through confirmed_, and replaying it as well
        // would apply an Add twice.
        Rebuild();
        changed_.notify_all();
    }
}

// Carries out one change on the file and returns the values the file then holds for the keys
// involved. written means the change is finished with, which includes one that was refused by the
// rules or dropped; only a StoreError leaves it false and brings a retry.
QueuedStore::Answer QueuedStore::Write(const Change& c) {
    Answer a;
    std::lock_guard file(fileMutex_);
    try {
        switch (c.kind) {
            case Change::Kind::Set:
                file_->SetInt(c.key, c.value);
                a.values[c.key] = c.value;
                break;
            case Change::Kind::Add:
                a.values[c.key] = file_->AddInt(c.key, c.value, c.lo, c.hi);
                break;
            case Change::Kind::Buy:
                if (file_->Purchase(c.order) != PurchaseResult::Bought)
                    Log::Warning(
                        "settings store: '", path_.string(), "': the purchase of '", c.order.goodsKey,
                        "' was refused by the save itself (another copy of the game spent the balance "
                        "or bought it first): nothing was bought");
                // Read back after a refusal too, so Rebuild takes the purchase out of memory_
                // again. A key the file lacks is skipped, otherwise it would come into being as 0.
                for (const std::string* key : {&c.order.balanceKey, &c.order.goodsKey})
                    if (file_->HasKey(*key)) a.values[*key] = file_->GetInt(*key);
                break;
            case Change::Kind::Raise:
                if (!file_->Raise(c.raise).raised)
                    Log::Warning("settings store: '", path_.string(), "': '", c.raise.markKey,
                                 "' was raised by another copy of the game first: nothing was paid again");
                for (const std::string* key : {&c.raise.markKey, &c.raise.creditKey})
                    if (file_->HasKey(*key)) a.values[*key] = file_->GetInt(*key);
                break;
            case Change::Kind::SetBlob:
                file_->SetBlob(c.key, c.blobKey, c.bytes);
                break;
            case Change::Kind::RemoveBlob:
                file_->RemoveBlob(c.key, c.blobKey);
                break;
        }
        a.written = true;
    } catch (const StoreError& e) {
        a.refusal = e;
    } catch (const std::exception& e) {
        // No try could make it (the arguments were checked when it was queued): it is dropped
        // rather than held forever in front of every later change.
        Log::Error("settings store: '", path_.string(), "': a change was dropped: ", e.what());
        // With no values reported, confirmed_ stays as it was, and Rebuild removes the change's
        // effect from memory_.
        a.written = true;
    }
    return a;
}

void QueuedStore::Watch() {
    std::unique_lock file(fileMutex_);
    try {
        // Read before the values: a change landing between the two reads is at worst read again
        // next time, never missed.
        const int64_t version = file_->DataVersion();
        if (version == dataVersion_) return;
        MemoryStore values(file_->ReadAll());
        // Released before mutex_ is taken, so the two locks are never nested.
        file.unlock();
        std::lock_guard lock(mutex_);
        dataVersion_ = version;
        confirmed_ = std::move(values);
        // Callers may have queued changes while the file was being read; they are played over the
        // new values.
        Rebuild();
    } catch (const StoreError&) {
        // Looked at again next time.
    }
}

// Call with mutex_ held, after confirmed_ or the queue's front has changed.
void QueuedStore::Rebuild() {
    MemoryStore values = confirmed_;
    std::map<BlobKey, std::optional<std::string>> blobs;
    // A memory store plays the single-process rules: sums within bounds, purchases.
    for (const Change& c : queue_) {
        switch (c.kind) {
            case Change::Kind::Set:
                values.SetInt(c.key, c.value);
                break;
            case Change::Kind::Add:
                values.AddInt(c.key, c.value, c.lo, c.hi);
                break;
            case Change::Kind::Buy:
                values.Purchase(c.order);
                break;
            case Change::Kind::Raise:
                values.Raise(c.raise);
                break;
            case Change::Kind::SetBlob:
                blobs.insert_or_assign(BlobKey(c.key, c.blobKey), c.bytes);
                break;
            case Change::Kind::RemoveBlob:
                blobs.insert_or_assign(BlobKey(c.key, c.blobKey), std::nullopt);
                break;
        }
    }
    // Callers already saw their own changes in memory_, so a write that went as expected leaves
    // the revision alone. It rises when the file disagreed, as after a refused purchase or another
    // copy's save. Blobs do not count.
    if (values.values() != memory_.values()) ++revision_;
    memory_ = std::move(values);
    queuedBlobs_ = std::move(blobs);
}

}  // namespace eng
