/*
 * Keeps coins, levels, switches, items and upgrades in the settings store and mirrors the global
 * values in fields. A change is written through TryWrite, which turns a store failure into a log
 * line and `false`; the matching load then refreshes the field, so it shows what is stored and not
 * what was asked for. A reward that fails waits in pending_ until OnFrame gets it written, while a
 * failed spend or switch is not retried. PayOnce instead lets the store's error reach its caller.
 * OnStart creates missing keys before the first loads, because an absent key reads 0.
 */
#include "progress/PlayerPrefsController.h"

#include <algorithm>

#include "platform/store/BrowserStorage.h"

namespace {

// What the player is told while saving does not work, by the store's problem.
const char* ProblemLine(eng::StoreProblem problem) {
    // There is no default case, so a compiler can warn of a problem left out; the return after the
    // switch covers a value outside the enum.
    switch (problem) {
        case eng::StoreProblem::None:
            return "";
        case eng::StoreProblem::ReadOnly:
            return "存档只能读取：本次的进度不会保存";
        case eng::StoreProblem::DiskFull:
            return "磁盘已满：进度停在上次存档";
        case eng::StoreProblem::Busy:
            return "存档正被另一个游戏使用";
        case eng::StoreProblem::Unusable:
        case eng::StoreProblem::Failed:
            return "存档失败：进度停在上次存档";
    }
    return "";
}

// 'key', for messages (built by appending: g++ 12 misreads the operator+ form as an overlap).
std::string Quoted(std::string_view key) {
    std::string q;
    q.reserve(key.size() + 2);
    q += '\'';
    q += key;
    q += '\'';
    return q;
}

}  // namespace

PlayerPrefsController::PlayerPrefsController() {
    using Self = PlayerPrefsController;
    // Methods without a parameter go in this table, those taking one int32_t in the next. The
    // names are plain strings, so renaming a method leaves its string as it was.
    ExposeMembers(this, {{"PlayerPrefRateUs", &Self::PlayerPrefRateUs},
                         {"PlayerPrefMusicOn", &Self::PlayerPrefMusicOn},
                         {"PlayerPrefSoundOn", &Self::PlayerPrefSoundOn},
                         {"PlayerPrefTotalCoin", &Self::PlayerPrefTotalCoin},
                         {"PlayerPrefTotalLevelsUnlocked1", &Self::PlayerPrefTotalLevelsUnlocked1},
                         {"PlayerPrefTotalLevelsUnlocked2", &Self::PlayerPrefTotalLevelsUnlocked2},
                         {"SetRateUs", &Self::SetRateUs},
                         {"UnSetRateUs", &Self::UnSetRateUs},
                         {"SetMusicOn", &Self::SetMusicOn},
                         {"SetMusicOff", &Self::SetMusicOff},
                         {"SetSoundOn", &Self::SetSoundOn},
                         {"SetSoundOff", &Self::SetSoundOff},
                         {"UnlockNextLevel1", &Self::UnlockNextLevel1},
                         {"UnlockNextLevel2", &Self::UnlockNextLevel2}});
    ExposeNumberMembers(this, {{"AddTotalCoins", &Self::AddTotalCoins},
                               {"SubtractTotalCoins", &Self::SubtractTotalCoins},
                               {"PlayerPrefPlayerData", &Self::PlayerPrefPlayerData},
                               {"PlayerPrefAnimalData", &Self::PlayerPrefAnimalData},
                               {"SetPlayerData", &Self::SetPlayerData},
                               {"SetAnimalData", &Self::SetAnimalData},
                               {"SetSpeedUpgrade", &Self::SetSpeedUpgrade},
                               {"SetBrakingUpgrade", &Self::SetBrakingUpgrade},
                               {"SetHandlingUpgrade", &Self::SetHandlingUpgrade}});
}

void PlayerPrefsController::OnCreate() {
    // The first instance registers itself and is kept across scenes. A later one finds it,
    // destroys its own object and leaves the reference alone; if the reference is empty, the
    // newcomer takes its place.
    eng::Ref<PlayerPrefsController>& live = instance(engine());
    if (live && live.get() != this) {
        engine().Destroy(object());
    } else {
        live = this;
    }
    engine().DontDestroyOnLoad(object());
}

void PlayerPrefsController::OnStart() {
    // A first launch gets these; later launches keep what the player has.
    CreateIfAbsent(totalCoins, 0);
    CreateIfAbsent(rateUs, 0);
    // Each key is tried separately, so one failed write does not stop the rest. If this one fails
    // on a first launch, the load below reads 0 and music starts switched off.
    CreateIfAbsent(musicOn, 1);
    CreateIfAbsent(soundOn, 1);
    CreateIfAbsent(levelsUnlocked1, 1);
    CreateIfAbsent(levelsUnlocked2, 1);
    // These three are the bare names; the levels of each vehicle are under the same names with its
    // number appended, made by PlayerPrefPlayerData.
    CreateIfAbsent(speedUpgrade, 0);
    CreateIfAbsent(brakingUpgrade, 0);
    CreateIfAbsent(handlingUpgrade, 0);

    PlayerPrefRateUs();
    PlayerPrefMusicOn();
    PlayerPrefSoundOn();
    PlayerPrefTotalCoin();
    PlayerPrefTotalLevelsUnlocked1();
    PlayerPrefTotalLevelsUnlocked2();
    LoadSettings();
}

void PlayerPrefsController::OnFrame() {
    // Another copy of the game changed the save, or a queued write came out otherwise there: the
    // copies the screens read follow (coins raise coinsChanged for the labels).
    if (const eng::SettingsStore* s = engine().TryService<eng::SettingsStore>();
        s && s->revision() != seenRevision_) {
        // Several changes since the last frame cost one reload, as only a difference counts. The
        // switches and the last-checked upgrade values are not refreshed here.
        seenRevision_ = s->revision();
        PlayerPrefTotalCoin();
        PlayerPrefTotalLevelsUnlocked1();
        PlayerPrefTotalLevelsUnlocked2();
    }
    if (pending_.empty()) return;
    // Real time: a paused race (time scale 0) must not hold a reward back.
    sinceRetry_ += engine().time().unscaledFrameTime();
    if (sinceRetry_ < kRetrySeconds) return;
    // Reset whether or not the retry succeeds, which keeps attempts at least kRetrySeconds apart
    // instead of one per frame.
    sinceRetry_ = 0;
    RetryPending();
}

eng::SettingsStore& PlayerPrefsController::store() const {
    // A missing store throws std::logic_error, which TryWrite does not catch: it passes through
    // even from inside a write, unlike a failure of the store itself. OnFrame and SaveStatus ask
    // the engine directly and so work without a store.
    if (eng::SettingsStore* s = engine().TryService<eng::SettingsStore>()) return *s;
    throw std::logic_error("PlayerPrefsController: no settings store is installed in the engine");
}

bool PlayerPrefsController::ReadFlag(std::string_view key) const {
    return store().GetInt(key) != 0;
}

int32_t PlayerPrefsController::ReadWithin(std::string_view key, int32_t lo, int32_t hi) {
    const int32_t stored = store().GetInt(key);
    // Needs lo <= hi, as std::clamp does. Stored coins of -50 count as 0, and a level count of 0
    // as 1. The insert is reached only for a value out of range, so a key is marked at its first
    // bad read and stays quiet afterwards.
    const int32_t counted = std::clamp(stored, lo, hi);
    if (counted != stored && reported_.insert(std::string(key)).second) {
        // An absent key reads 0 too, but nothing stored it: the start-up's write did not get through.
        if (!store().HasKey(key))
            eng::Log::Warning("progress: '", key, "' is not in the save; counted as ", counted,
                              " until it is written");
        else
            eng::Log::Warning("progress: '", key, "' is stored as ", stored, ", outside ", lo, "..", hi,
                              "; counted as ", counted, " until it next changes");
    }
    return counted;
}

bool PlayerPrefsController::TryWrite(const std::string& what, const std::function<void()>& write,
                                     bool quiet) {
    // Only store errors become `false`; any other exception goes on to the caller. The callback
    // may read the store too, and a store error thrown by such a read is handled the same way.
    try {
        write();
        return true;
    } catch (const eng::StoreError& e) {
        if (!quiet) eng::Log::Error("progress: ", what, " was not saved: ", e.what());
        return false;
    }
}

void PlayerPrefsController::CreateIfAbsent(std::string_view key, int32_t value) {
    TryWrite(Quoted(key), [&] {
        // Asks HasKey instead of comparing with 0, because a stored 0, such as music switched off,
        // must not be replaced by the default.
        if (!store().HasKey(key)) store().SetInt(key, value);
    });
}

std::string PlayerPrefsController::ItemKey(std::string_view base, int32_t number) {
    return std::string(base) + std::to_string(number);
}

// ---- loads ----

void PlayerPrefsController::PlayerPrefRateUs() {
    isRateUs = ReadFlag(rateUs);
}
void PlayerPrefsController::PlayerPrefMusicOn() {
    isMusicOn = ReadFlag(musicOn);
}
void PlayerPrefsController::PlayerPrefSoundOn() {
    isSoundOn = ReadFlag(soundOn);
}
void PlayerPrefsController::PlayerPrefTotalCoin() {
    const int32_t before = totalCoinsValue;
    totalCoinsValue = ReadWithin(totalCoins, 0, kMaxCoins);
    // Raised after the field is set, so a listener reads the new balance, and only on a real
    // change, so reloading an unchanged balance is silent.
    if (totalCoinsValue != before) coinsChanged();
}
void PlayerPrefsController::PlayerPrefTotalLevelsUnlocked1() {
    totalLevelsUnlocked1 = ReadWithin(levelsUnlocked1, kFirstLevel, eng::SettingsStore::kMax);
}
void PlayerPrefsController::PlayerPrefTotalLevelsUnlocked2() {
    totalLevelsUnlocked2 = ReadWithin(levelsUnlocked2, kFirstLevel, eng::SettingsStore::kMax);
}

// ---- switches ----

void PlayerPrefsController::WriteFlag(std::string_view key, bool on,
                                      void (PlayerPrefsController::*reload)()) {
    // The reload follows a failed write too: the switch then goes back to the stored state instead
    // of showing one that would be gone at the next start.
    TryWrite(Quoted(key), [&] { store().SetInt(key, on ? 1 : 0); });
    (this->*reload)();
}

// ---- coins and levels ----

void PlayerPrefsController::AddReward(std::string_view key, int32_t delta, int32_t lo, int32_t hi) {
    eng::KeepPersistentDirectory();  // earned progress: worth asking the browser not to evict it
    if (TryWrite("a reward to " + Quoted(key), [&] { store().AddInt(key, delta, lo, hi); })) return;
    // Kept with its bounds, so the later write is the same saturating addition to whatever is
    // stored by then. Until that write the coin and level copies do not include it; only
    // PendingCoins and SaveStatus tell of it.
    pending_.push_back({std::string(key), delta, lo, hi});
    // The first retry comes a full kRetrySeconds after this failure. Another failed reward
    // restarts the wait for those already queued.
    sinceRetry_ = 0;
}

eng::RaiseResult PlayerPrefsController::PayOnce(const std::string& markKey, int32_t mark,
                                                std::function<int32_t(int32_t)> coinsFor,
                                                std::function<bool(int32_t)> damaged) {
    eng::KeepPersistentDirectory();
    // Called without TryWrite, so a store error leaves before the coin copy is reloaded, and
    // nothing is put in pending_: a queued amount would be added later without looking at the mark
    // again. The designated initialisers have to follow the order in which the struct declares its
    // fields.
    const eng::RaiseResult paid = store().Raise({.markKey = markKey,
                                                 .mark = mark,
                                                 .creditKey = totalCoins,
                                                 .creditOf = std::move(coinsFor),
                                                 .creditLo = 0,
                                                 .creditHi = kMaxCoins,
                                                 .stale = std::move(damaged)});
    PlayerPrefTotalCoin();
    return paid;
}

void PlayerPrefsController::RetryPending() {
    while (!pending_.empty()) {
        const PendingChange& p = pending_.front();
        // Oldest first, stopping at the first failure, so the rest wait for the next round. Quiet,
        // because AddReward has already logged the failure and a lasting problem would otherwise
        // fill the log every two seconds.
        if (!TryWrite(
                p.key, [&] { store().AddInt(p.key, p.delta, p.lo, p.hi); }, true))
            break;
        eng::Log::Info("progress: a reward to '", p.key, "' was saved on a later try");
        // Removed only once the write went through, so a failure loses nothing. `p` refers to this
        // element and is invalid after the erase, which is why the log line comes before it.
        pending_.erase(pending_.begin());
    }
    // All three are loaded whatever was written, as the queue can hold coins and unlocks of either
    // list.
    PlayerPrefTotalCoin();
    PlayerPrefTotalLevelsUnlocked1();
    PlayerPrefTotalLevelsUnlocked2();
}

int32_t PlayerPrefsController::PendingCoins() const {
    // Summed in 64 bits, since two waiting rewards near the limit already exceed 32: 2147483647
    // twice is 4294967294, reported as 2147483647. Waiting level unlocks are left out.
    int64_t coins = 0;
    for (const PendingChange& p : pending_)
        if (p.key == totalCoins) coins += p.delta;
    return static_cast<int32_t>(std::clamp<int64_t>(coins, 0, kMaxCoins));
}

void PlayerPrefsController::AddTotalCoins(int32_t value) {
    // Only a gain is kept for a retry. Zero or a negative amount is a plain write that is logged
    // and dropped on failure; taking 30 from a balance of 20 leaves 0.
    if (value > 0) {
        AddReward(totalCoins, value, 0, kMaxCoins);
    } else {
        TryWrite("a change of the coins", [&] { store().AddInt(totalCoins, value, 0, kMaxCoins); });
    }
    PlayerPrefTotalCoin();
}
void PlayerPrefsController::SubtractTotalCoins(int32_t value) {
    // An addition of the negated amount; INT32_MIN has no 32-bit negation, and 2^31 saturates anyway.
    const int32_t negated = value == eng::SettingsStore::kMin ? eng::SettingsStore::kMax : -value;
    // Does not ask whether the balance covers the amount: 50 from 30 leaves 0. A purchase that
    // must be refused when coins are short goes through Buy. A negative `value` adds coins.
    TryWrite("a change of the coins", [&] { store().AddInt(totalCoins, negated, 0, kMaxCoins); });
    PlayerPrefTotalCoin();
}
void PlayerPrefsController::UnlockNextLevel1() {
    // Each call adds one, whichever level was played, and the upper bound is the store's limit and
    // not the length of a level list. Deciding whether an unlock is due is up to the caller.
    AddReward(levelsUnlocked1, 1, kFirstLevel, eng::SettingsStore::kMax);
    PlayerPrefTotalLevelsUnlocked1();
}
void PlayerPrefsController::UnlockNextLevel2() {
    AddReward(levelsUnlocked2, 1, kFirstLevel, eng::SettingsStore::kMax);
    PlayerPrefTotalLevelsUnlocked2();
}

std::string PlayerPrefsController::SaveStatus() const {
    const eng::SettingsStore* s = engine().TryService<eng::SettingsStore>();
    if (!s) return {};
    const eng::StoreHealth health = s->health();
    // Two queues are reported: the store's own writes, mentioned only beside a problem, and the
    // rewards in pending_, mentioned even when the store reports none. With a full disk, three
    // waiting writes and 200 unpaid coins the line has three parts, set apart by two spaces.
    std::string line = ProblemLine(health.problem);
    // Changes waiting in the store's own queue for the file; said only while it refuses them, as
    // every write waits there for a moment.
    if (health.problem != eng::StoreProblem::None && health.pendingWrites > 0)
        line += "  " + std::to_string(health.pendingWrites) + " 项改动尚未存档，正在重试";
    if (!pending_.empty()) {
        if (!line.empty()) line += "  ";
        const int32_t coins = PendingCoins();
        // PendingCoins is 0 when only level unlocks wait, which gives the wording without an
        // amount. When both wait, only the coins are named.
        line += coins > 0 ? "奖励 +" + std::to_string(coins) + " 金币尚未存档，正在重试"
                          : "奖励尚未存档，正在重试";
    }
    return line;
}

// ---- items ----

// The garage passes its list length and reads by 0-based index, so these create keys 1..count:
// key 0 is never created and key count is never read. Harmless, as an absent key reads 0 too.
void PlayerPrefsController::PlayerPrefPlayerData(int32_t value) {
    for (temp = 1; temp <= value; ++temp) {
        // `temp` is a member, so the callback works with a local copy of the number. Every vehicle
        // has its own TryWrite, and a failure at one still lets the next be tried.
        const int32_t n = temp;
        TryWrite("the keys of vehicle " + std::to_string(n), [&] {
            // The ownership key stands for all four: once it exists nothing here is written, so an
            // owned vehicle and its upgrade levels survive every later call.
            if (store().HasKey(ItemKey(player, n))) return;
            store().SetInt(ItemKey(player, n), 0);
            store().SetInt(ItemKey(speedUpgrade, n), 0);
            store().SetInt(ItemKey(brakingUpgrade, n), 0);
            store().SetInt(ItemKey(handlingUpgrade, n), 0);
        });
    }
}

void PlayerPrefsController::PlayerPrefAnimalData(int32_t value) {
    for (temp = 1; temp <= value; ++temp) {
        const int32_t n = temp;
        TryWrite("the key of animal " + std::to_string(n), [&] {
            if (!store().HasKey(ItemKey(animal, n))) store().SetInt(ItemKey(animal, n), 0);
        });
    }
}

void PlayerPrefsController::SetPlayerData(int32_t value) {
    // 1 means owned, and no coins are taken here; BuyPlayerData is the way that charges for it.
    TryWrite("vehicle " + std::to_string(value), [&] { store().SetInt(ItemKey(player, value), 1); });
}
void PlayerPrefsController::SetAnimalData(int32_t value) {
    TryWrite("animal " + std::to_string(value), [&] { store().SetInt(ItemKey(animal, value), 1); });
}
bool PlayerPrefsController::CheckPlayerData(int32_t value) {
    return store().GetInt(ItemKey(player, value)) == 0;
}
bool PlayerPrefsController::CheckAnimalData(int32_t value) {
    return store().GetInt(ItemKey(animal, value)) == 0;
}

int32_t PlayerPrefsController::CheckSpeedUpgrade(int32_t playerNumber) {
    // Returns the stored number as it is, without bounds, and overwrites the one shared copy. That
    // copy therefore belongs to the vehicle asked about last, and the braking and handling checks
    // work alike.
    return speedUpgradeValue = store().GetInt(ItemKey(speedUpgrade, playerNumber));
}
int32_t PlayerPrefsController::CheckBrakingUpgrade(int32_t playerNumber) {
    return brakingUpgradeValue = store().GetInt(ItemKey(brakingUpgrade, playerNumber));
}
int32_t PlayerPrefsController::CheckHandlingUpgrade(int32_t playerNumber) {
    return handlingUpgradeValue = store().GetInt(ItemKey(handlingUpgrade, playerNumber));
}

upgrades::Levels PlayerPrefsController::UpgradeLevels(int32_t playerNumber) const {
    auto level = [&](std::string_view base) {
        // Each level passes through upgrades::Counted, so a stored number out of range does not
        // reach the caller, as it would from the Check methods.
        return upgrades::Counted(store().GetInt(ItemKey(base, playerNumber)));
    };
    return {level(speedUpgrade), level(brakingUpgrade), level(handlingUpgrade)};
}

void PlayerPrefsController::RaiseUpgrade(std::string_view base, int32_t playerNumber,
                                         int32_t (PlayerPrefsController::*check)(int32_t)) {
    const std::string key = ItemKey(base, playerNumber);
    // Takes no coins and passes no top level, unlike BuyUpgrade. The check afterwards runs even if
    // the write failed, so the copy holds the level really stored.
    TryWrite(Quoted(key), [&] { store().AddInt(key, 1); });
    (this->*check)(playerNumber);
}

// ---- purchases ----

PlayerPrefsController::BuyResult PlayerPrefsController::Buy(std::string itemKey, int32_t price, bool addLevel,
                                                            int32_t limit, int32_t (*priceOf)(int32_t)) {
    // Stays NotSaved when Purchase throws, since none of the assignments below is reached;
    // TryWrite's own answer is not needed.
    BuyResult result = BuyResult::NotSaved;
    eng::PurchaseOrder order{totalCoins, price, std::move(itemKey), addLevel, 1, limit};
    if (priceOf) order.priceOf = priceOf;
    // Uses order.goodsKey because itemKey was moved into the order above and no longer holds the
    // name.
    TryWrite("the purchase of " + Quoted(order.goodsKey), [&] {
        switch (store().Purchase(order)) {
            case eng::PurchaseResult::Bought:
                result = BuyResult::Bought;
                break;
            case eng::PurchaseResult::NotEnough:
                result = BuyResult::NotEnoughCoins;
                break;
            case eng::PurchaseResult::AtLimit:
                result = BuyResult::AlreadyHave;
                break;
        }
    });
    // Reloaded after a refusal as well: the balance may be short because another copy of the game
    // spent it, and the labels then show the amount that decided.
    PlayerPrefTotalCoin();
    return result;
}

PlayerPrefsController::BuyResult PlayerPrefsController::BuyPlayerData(int32_t value, int32_t price) {
    // A limit of 1 makes a second purchase of the same vehicle come back as AlreadyHave. The price
    // is the caller's, unlike that of an upgrade.
    return Buy(ItemKey(player, value), price, false, 1);
}
PlayerPrefsController::BuyResult PlayerPrefsController::BuyAnimalData(int32_t value, int32_t price) {
    return Buy(ItemKey(animal, value), price, false, 1);
}

PlayerPrefsController::BuyResult PlayerPrefsController::BuyUpgrade(
    std::string_view base, int32_t n, int32_t (PlayerPrefsController::*check)(int32_t)) {
    // The 0 is not what is charged: UpgradePrice works out the price from the stored level, so
    // level 1 costs (1 + 1) x 1000 = 2000. The result is held while the check refreshes the level
    // copy, which happens after a refusal or a failed write too.
    const BuyResult result = Buy(ItemKey(base, n), 0, true, kTopUpgradeLevel, &UpgradePrice);
    (this->*check)(n);
    return result;
}
