/*
 * Keeps the store simulator's transactions in one JSON file that several runs and homes may share.
 * open() and update() lock the folder, read the whole file, change it in memory and write it back
 * under the same lock, so one run's save does not lose another's. A run also holds a locked claim
 * file, and its entries name that claim: once the lock is free the run has ended, and open() may
 * take its entries over. memory_ keeps the last state and stands in for the file when there is no
 * folder or no lock.
 */
#include "platform/store/StoreJournal.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/files/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <set>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Indexed by the state's number, so the order must follow PaymentTransactionState. The words are
// also what the journal holds: renaming one makes saved journals unreadable.
constexpr const char* kStateNames[] = {"purchasing", "purchased", "failed", "restored"};
constexpr const char* kClaimPrefix = "run-";
constexpr const char* kClaimSuffix = ".lock";

std::optional<PaymentTransactionState> stateNamed(const std::string& name) {
    for (int i = 0; i < 4; ++i)
        if (name == kStateNames[i])
            return static_cast<PaymentTransactionState>(i);
    return std::nullopt;
}

// Code and delay are written for both kinds; read() uses the code only for a failed outcome.
Dictionary outcomeValue(const PaymentOutcome& outcome) {
    Dictionary d;
    d.set("outcome", outcome.kind == PaymentOutcome::Kind::Failed ? "failed" : "purchased");
    d.set("code", outcome.code);
    d.set("delay", outcome.delay);
    return d;
}

// An empty id or product counts as missing, and read() then treats the whole journal as
// unreadable.
std::optional<std::pair<std::string, std::string>> idAndProduct(const Value& entry) {
    const auto* id = entry["id"].string();
    const auto* product = entry["product"].string();
    if (!id || !product || id->empty() || product->empty())
        return std::nullopt;
    return std::pair{*id, *product};
}

std::string randomName() {
    std::random_device random;
    return format("%08x%08x", random(), random());
}

// A random name for this process, made again in a forked child: claims of this process carry it.
std::string processName() {
    static std::mutex mutex;
    static pid_t madeIn = 0;
    static std::string name;
    std::lock_guard lock(mutex);
    // A forked child inherits the name but has another process id. If it kept the name,
    // isRunGoing() would take the parent's live claims for the child's own and call them ended.
    if (madeIn != ::getpid()) {
        name = randomName();
        madeIn = ::getpid();
    }
    return name;
}

// Claims are named by us: letters, digits and dashes. Anything else in a journal names no claim.
bool isClaimName(const std::string& owner) {
    // Without '/' and '.', a name read from a journal still gives a file inside the folder when
    // isRunGoing() builds a path from it.
    return !owner.empty() && owner.size() <= 64 && std::all_of(owner.begin(), owner.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

// The number an id starts with ("1000000001" or "1000000001-<identity>").
std::string numberOf(const std::string& id) {
    // An id that does not start with a digit gives "", which sorts before every number.
    const auto end = std::find_if(id.begin(), id.end(), [](char c) { return c < '0' || c > '9'; });
    return std::string(id.begin(), end);
}

// Transactions in the order they were made (numbers count up; a longer number is a later one).
bool madeBefore(const std::string& a, const std::string& b) {
    // Compared as text, so no number is too large. The length decides first: "999" comes before
    // "1000", though plain text order would turn them round. Equal numbers fall back on the whole
    // id, which keeps the order definite.
    const std::string x = numberOf(a), y = numberOf(b);
    return x.size() != y.size() ? x.size() < y.size() : x != y ? x < y : a < b;
}

} // namespace

// A home name that is not a valid claim name becomes "". Entries saved under "" carry no home, and
// open() lets any home take those.
StoreJournal::StoreJournal(std::string folder, std::string home)
    : folder_(std::move(folder)), home_(isClaimName(home) ? std::move(home) : std::string()) {}

// Number 1000000001 with identity "ab12" gives "1000000001-ab12", so equal numbers from two
// journals stay apart.
std::string StoreJournal::transactionIdentifier(std::int64_t number, const std::string& identity) {
    return identity.empty() ? std::to_string(number) : std::to_string(number) + "-" + identity;
}

StoreJournal::~StoreJournal() {
    // The name goes first: a run that finds it missing takes this run's transactions at once.
    if (claim_.isLocked())
        ::unlink((folder_ + "/" + kClaimPrefix + claimName_ + kClaimSuffix).c_str());
    claim_.unlock();
}

// The caller owns the lock object, so the folder stays locked after this returns. open() passes
// create as false: looking into a store should not make its folder.
bool StoreJournal::lockFolder(FileLock& lock, bool create) {
    Error error;
    if (create && !FileSystem::createDirectories(folder_, &error)) {
        Log::error("store simulator: cannot make " + folder_ + ": " + error.localizedDescription());
        return false;
    }
    if (!lock.lock(folder_ + "/" + kLockFileName, &error)) {
        Log::error("store simulator: " + error.localizedDescription());
        return false;
    }
    return true;
}

// Answers what this run may work on: the counter, the identity, all completed purchases, and those
// unfinished transactions it could take over. A missing folder, or one that cannot be locked,
// gives the default contents.
StoreJournal::Contents StoreJournal::open() {
    Contents taken;
    if (folder_.empty() || !FileSystem::isDirectory(folder_))
        return taken;
    FileLock lock;
    if (!lockFolder(lock, false))
        return taken;
    // Under the lock no save is under way: a temporary file is a killed run's.
    if (const std::size_t removed = FileSystem::removeStaleTemporaryFiles(folder_); removed > 0)
        Log::info(format("store simulator: removed %zu temporary files of interrupted saves", removed));
    removeEndedClaims();
    Saved saved = read();
    bool changed = false;
    std::map<std::string, bool> going; // by claim, each looked at once
    for (auto& entry : saved.unfinished) {
        // Another home's payment waits for that home, whether its run is going or not.
        if (!entry.home.empty() && entry.home != home_)
            continue;
        // try_emplace tells whether this claim is new here, so its lock is probed once however
        // many entries it owns. An entry without an owner counts as ended and is taken.
        auto [known, fresh] = going.try_emplace(entry.owner, false);
        if (fresh)
            known->second = isRunGoing(entry.owner);
        if (known->second)
            continue;
        // Without a claim of its own the run takes nothing: a later run will.
        if (!claim())
            break;
        // An entry that already carries this claim and home needs no new save.
        changed = changed || entry.owner != claimName_ || entry.home != home_;
        entry.owner = claimName_;
        entry.home = home_;
        // Marks the entry as this run's in memory_, so that an update() working from memory_
        // replaces it instead of keeping it twice.
        entry.mine = true;
        taken.unfinished.push_back(entry.record);
    }
    if (changed)
        write(saved);
    memory_ = saved;
    taken.nextTransaction = saved.nextTransaction;
    taken.identity = saved.identity;
    // Completed purchases are not divided by home or run, unlike the unfinished ones.
    taken.completed = saved.completed;
    return taken;
}

// Runs `change` on the journal's current contents and saves the result. `change` gets the counter,
// the identity and the completed list, but an empty unfinished list: it must put in every
// unfinished transaction this run still has, because entries of this run that it leaves out
// disappear from the journal. It runs while the folder is locked, if the lock could be had.
void StoreJournal::update(const std::function<void(Contents&)>& change) {
    FileLock lock;
    const bool locked = !folder_.empty() && lockFolder(lock, true);
    Saved saved = locked ? read() : memory_;
    // Without a claim the records are saved with no owner, so a later open() of this home can take
    // them.
    const bool owned = locked && claim();
    // Made once, with the first save: every id handed out in this journal carries it.
    if (saved.identity.empty() && !folder_.empty())
        saved.identity = randomName();
    Contents contents;
    contents.nextTransaction = saved.nextTransaction;
    contents.identity = saved.identity;
    contents.completed = std::move(saved.completed);
    change(contents);

    Saved result;
    result.nextTransaction = contents.nextTransaction;
    // The identity comes from the saved state, so a change made to contents.identity has no
    // effect.
    result.identity = saved.identity;
    result.completed = std::move(contents.completed);
    std::set<std::string> mine;
    for (const auto& record : contents.unfinished)
        mine.insert(record.identifier);
    // Keeps other runs' entries. With A of this run and B of another in the file, and A and C in
    // the new list, the result is B from the file and A and C from the list.
    for (auto& entry : saved.unfinished) {
        // This run's as saved before are replaced by its own now; another's with an id of this
        // run's is one this run took over (a relaunch in this process) and is this run's too.
        const bool replaced = entry.mine || (!claimName_.empty() && entry.owner == claimName_) ||
                              mine.count(entry.record.identifier) > 0;
        if (!replaced)
            result.unfinished.push_back(std::move(entry));
    }
    for (auto& record : contents.unfinished)
        result.unfinished.push_back({std::move(record), owned ? claimName_ : "", home_, true});
    // This run's records were appended last; sorting puts them back among the others in the order
    // they were made.
    std::stable_sort(result.unfinished.begin(), result.unfinished.end(), [](const Entry& a, const Entry& b) {
        return madeBefore(a.record.identifier, b.record.identifier);
    });
    // Set whether or not the file can be written, as the next update() that gets no lock starts
    // from it.
    memory_ = result;
    if (locked)
        write(result);
    else if (!folder_.empty())
        Log::error("store simulator: " + path() + " not written");
}

// Call it with the folder locked, since it may move the journal away. A missing file is a fresh
// store and not an error. One bad entry condemns the whole file: dropping just that entry would
// lose a payment at the next save.
StoreJournal::Saved StoreJournal::read() {
    Saved saved;
    const std::string file = path();
    if (!FileSystem::exists(file))
        return saved;
    const auto text = FileSystem::readText(file);
    const auto value = text ? Json::parse(*text) : std::nullopt;
    // The order matters: the value has to exist and be a dictionary before its keys are looked up.
    // A file that exists but gives no text fails here too.
    bool readable = value && value->isDictionary() && (*value)["nextTransaction"].isInt() &&
                    (*value)["unfinished"].isArray() && (*value)["completed"].isArray();
    if (readable) {
        for (const auto& entry : *(*value)["unfinished"].array()) {
            const auto ids = idAndProduct(entry);
            const auto* stateName = entry["state"].string();
            const auto state = stateName ? stateNamed(*stateName) : std::nullopt;
            if (!ids || !state) {
                readable = false;
                break;
            }
            Record r;
            r.identifier = ids->first;
            r.product = ids->second;
            r.state = *state;
            r.date = entry["date"].asDouble();
            r.errorCode = entry["code"].asInt();
            // Absent for most states, but when given it needs an id and a product like the entry
            // itself.
            if (entry["original"].isDictionary()) {
                const auto original = idAndProduct(entry["original"]);
                if (!original) {
                    readable = false;
                    break;
                }
                r.original =
                    Original{original->first, original->second, entry["original"]["date"].asDouble()};
            }
            // Any outcome other than "failed" is read as a purchase.
            if (const auto& due = entry["due"]; due.isDictionary())
                r.due = due["outcome"].asString() == "failed"
                            ? PaymentOutcome::failed(due["code"].asInt(), due["delay"].asDouble())
                            : PaymentOutcome::purchased(due["delay"].asDouble());
            r.credited = entry["credited"].asBool();
            const std::string home = entry["home"].asString();
            // The entry is not marked as this run's; update() recognizes its own by the owner or
            // the id. A home that is no valid name is read as none.
            saved.unfinished.push_back(
                {std::move(r), entry["owner"].asString(), isClaimName(home) ? home : ""});
        }
        for (const auto& entry : *(*value)["completed"].array()) {
            // The loop above may already have found a bad entry; there is no point in reading on.
            if (!readable)
                break;
            const auto ids = idAndProduct(entry);
            if (!ids) {
                readable = false;
                break;
            }
            saved.completed.push_back({ids->first, ids->second, entry["date"].asDouble()});
        }
    }
    if (!readable) {
        // Kept for a look rather than overwritten; the latest bad journal wins.
        const std::string bad = folder_ + "/" + kBadFileName;
        // The older bad journal goes first, to leave its name free for the move.
        FileSystem::removeItem(bad);
        FileSystem::moveItem(file, bad);
        Log::warning("store simulator: unreadable journal " + file + " set aside as " + bad +
                     "; the store starts empty");
        // Drops the entries read so far, and the identity with them. The next save makes a new
        // identity, so ids counted afresh still differ from those handed out before.
        return {};
    }
    // A saved 0 or -5 becomes 1, so numbers stay positive.
    saved.nextTransaction = std::max<std::int64_t>((*value)["nextTransaction"].asInt(), 1);
    // A journal saved before identities were kept gets one at its next save.
    if (const auto* identity = (*value)["identity"].string(); identity && isClaimName(*identity))
        saved.identity = *identity;
    return saved;
}

// Writes the whole journal in the form read() expects; a key added here needs its counterpart
// there. Keys with nothing to say are left out: no owner, no home, not credited, or an error code
// on a transaction that did not fail.
bool StoreJournal::write(const Saved& saved) {
    Array unfinished;
    for (const auto& stored : saved.unfinished) {
        const Record& r = stored.record;
        Dictionary entry;
        entry.set("id", r.identifier);
        entry.set("product", r.product);
        entry.set("state", kStateNames[static_cast<int>(r.state)]);
        entry.set("date", r.date);
        if (r.state == PaymentTransactionState::Failed)
            entry.set("code", r.errorCode);
        if (r.original)
            entry.set("original", Dictionary{{"id", r.original->identifier},
                                             {"product", r.original->product},
                                             {"date", r.original->date}});
        if (r.due)
            entry.set("due", outcomeValue(*r.due));
        if (r.credited)
            entry.set("credited", true);
        if (!stored.owner.empty())
            entry.set("owner", stored.owner);
        if (!stored.home.empty())
            entry.set("home", stored.home);
        unfinished.push_back(std::move(entry));
    }
    Array completed;
    for (const auto& c : saved.completed)
        completed.push_back(Dictionary{{"id", c.identifier}, {"product", c.product}, {"date", c.date}});
    Dictionary journal;
    if (!saved.identity.empty())
        journal.set("identity", saved.identity);
    journal.set("nextTransaction", saved.nextTransaction);
    journal.set("unfinished", std::move(unfinished));
    journal.set("completed", std::move(completed));
    Error error;
    if (FileSystem::writeTextAtomically(path(), Json::serialize(journal, true) + "\n", &error))
        return true;
    Log::error("store simulator: cannot write " + path() + ": " + error.localizedDescription());
    return false;
}

// Makes this run's claim at the first need and keeps it; later calls find it locked and answer at
// once. Call it with the folder locked.
bool StoreJournal::claim() {
    if (claim_.isLocked())
        return true;
    std::string file = folder_ + "/" + kClaimPrefix + processName() + "-XXXXXX" + kClaimSuffix;
    // mkostemps must be told how many characters follow the six X's: ".lock" has 5.
    const int suffix = static_cast<int>(std::string(kClaimSuffix).size());
    // Creates the file under a name no other file has and writes that name back into `file`. The
    // descriptor is not needed, as tryLock() works from the path.
    const int fd = ::mkostemps(file.data(), suffix, O_CLOEXEC);
    if (fd < 0) {
        Log::error("store simulator: cannot make a claim in " + folder_);
        return false;
    }
    ::close(fd);
    // Made and locked under the journal's lock, so no other run sees it unlocked and removes it.
    if (!claim_.tryLock(file)) {
        ::unlink(file.c_str());
        Log::error("store simulator: cannot lock the claim " + file);
        return false;
    }
    // Cuts folder, slash, "run-" and ".lock" away: "run-0a1b2c3d4e5f6071-Ab12Cd.lock" gives the
    // claim "0a1b2c3d4e5f6071-Ab12Cd".
    const std::size_t start = folder_.size() + 1 + std::string(kClaimPrefix).size();
    claimName_ = file.substr(start, file.size() - start - suffix);
    return true;
}

// Claims that start with this process's name count as ended, so a store started again in the same
// process can take over the earlier one's entries. An invalid or empty name belongs to no run.
bool StoreJournal::isRunGoing(const std::string& owner) const {
    if (!isClaimName(owner) || owner.starts_with(processName() + "-"))
        return false;
    FileLock probe;
    bool busy = false;
    // Only `busy` decides: whether the lock was gained does not matter, and the probe gives it up
    // on return.
    probe.tryLock(folder_ + "/" + kClaimPrefix + owner + kClaimSuffix, &busy);
    return busy;
}

// Clears away claim files left by runs that ended without removing them. It needs the folder's
// lock, because claim() creates its file a moment before locking it.
void StoreJournal::removeEndedClaims() {
    for (const auto& name : FileSystem::contentsOfDirectory(folder_)) {
        // Prefix and suffix cannot overlap, so the length below is never negative; "run-.lock"
        // gives an empty owner, which is skipped as no claim name.
        if (!name.starts_with(kClaimPrefix) || !name.ends_with(kClaimSuffix))
            continue;
        const std::string owner =
            name.substr(std::string(kClaimPrefix).size(),
                        name.size() - std::string(kClaimPrefix).size() - std::string(kClaimSuffix).size());
        // This run's own claim must stay, and files whose names only resemble a claim are not ours
        // to delete.
        if (owner == claimName_ || !isClaimName(owner))
            continue;
        FileLock probe;
        // Getting the lock shows that no run holds the claim; the file is removed while the probe
        // still has it.
        if (probe.tryLock(folder_ + "/" + name))
            ::unlink((folder_ + "/" + name).c_str());
    }
}

} // namespace platform
