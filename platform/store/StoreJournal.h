#pragma once

// StoreJournal: the store simulator's journal ("journal.json", JSON) in the store folder, which
// every run of one user shares, whatever its home: the unfinished transactions of all runs, the
// completed non-consumables, the next transaction id and the journal's identity.
//  - The identity is random, made when the journal is first saved. Transaction ids carry it
//    ("1000000001-<identity>"), so an id never comes back in another store folder or after a
//    reset one; ids saved before it (plain numbers) stay as they are, and the count goes on.
//  - Each change is made under an exclusive lock on "journal.lock" in the folder: the journal is
//    read as saved now, the change applied to it, and the result written atomically. A run's
//    save thus keeps what another run saved meanwhile, and ids are never handed out twice.
//  - Each unfinished transaction belongs to the home that made it (its store-home identity, named
//    in the journal): no run of another home takes it, whether its own run still goes or not.
//    Transactions saved before homes were named belong to the first home that takes them.
//  - Within its home each unfinished transaction belongs to the run that made or took it.
//    A run holds a claim (a locked "run-<id>.lock" in the folder) while its journal lives; the
//    kernel frees it when the run ends, a kill included. A new journal takes the transactions of
//    runs that ended (and those of its own process, as a relaunch in one process does), so each
//    one is delivered by one run at a time: another run still going keeps its own.
//  - An unreadable journal is set aside as "journal.json.bad" (the latest kept), logged, and
//    read as empty. Temporary files of saves a killed run left, and claims of ended runs, are
//    removed when a journal is opened.
// Without a folder the journal lives in memory only. Main thread; one StoreJournal per simulator.

#include "platform/core/Error.h"
#include "platform/foundation/files/FileLock.h"
#include "platform/store/PaymentTransaction.h"
#include "platform/store/StoreSimulatorConfig.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class StoreJournal {
public:
    static constexpr const char* kFileName = "journal.json";
    static constexpr const char* kBadFileName = "journal.json.bad";
    static constexpr const char* kLockFileName = "journal.lock";
    static constexpr std::int64_t kFirstTransaction = 1000000001;

    struct Original {
        std::string identifier;
        std::string product;
        double date = 0;
    };
    struct Record {
        std::string identifier;
        std::string product;
        PaymentTransactionState state = PaymentTransactionState::Purchasing;
        double date = 0;
        std::int64_t errorCode = 0;
        std::optional<Original> original;  // restored ones
        std::optional<PaymentOutcome> due; // purchasing ones with a scheduled outcome
        bool credited = false;             // the app said it gave what was paid for
    };
    // The journal as this run sees it: the next id and the completed products, which every run
    // shares, and this run's own unfinished transactions (the other runs' are kept out of sight).
    struct Contents {
        std::int64_t nextTransaction = kFirstTransaction;
        std::string identity; // "" for a journal in memory only (plain ids)
        std::vector<Record> unfinished;
        std::vector<Original> completed;
    };

    // Over folder ("": in memory only), for the runs of the home with that store-home identity
    // ("": a run that takes only transactions no home was named for).
    explicit StoreJournal(std::string folder, std::string home = {});
    ~StoreJournal();
    StoreJournal(const StoreJournal&) = delete;
    StoreJournal& operator=(const StoreJournal&) = delete;

    // At the start of a run: the journal, whose `unfinished` are the transactions this run takes
    // (this home's of ended runs and of this process), marked as this run's in the file; another
    // run still going keeps its own, and another home's stay where they are.
    Contents open();
    // Under the lock: `change` gets the journal as saved now, edits the ids and completed
    // products, and puts all of this run's unfinished transactions in (those it leaves out are
    // finished); the result, with the other runs' transactions kept, is written. Without the lock
    // nothing is written (logged) and `change` gets the journal as this run last saw it.
    void update(const std::function<void(Contents&)>& change);

    // The id of the transaction numbered `number` in a journal with that identity.
    static std::string transactionIdentifier(std::int64_t number, const std::string& identity);

    const std::string& folder() const { return folder_; }
    const std::string& home() const { return home_; }
    std::string path() const { return folder_ + "/" + kFileName; }

private:
    struct Entry {
        Record record;
        std::string owner; // the claim of the run the transaction belongs to ("" for none)
        std::string home;  // the store-home identity of its home ("" for none)
        bool mine = false; // this run's, also where it has no claim
    };
    struct Saved {
        std::int64_t nextTransaction = kFirstTransaction;
        std::string identity;
        std::vector<Entry> unfinished;
        std::vector<Original> completed;
    };

    bool lockFolder(FileLock& lock, bool create);
    Saved read();
    bool write(const Saved& saved);
    // Makes this run's claim when it has none; false when it cannot.
    bool claim();
    // Whether the run of a claim is still going (this process's claims are never counted).
    bool isRunGoing(const std::string& owner) const;
    void removeEndedClaims();

    std::string folder_;
    std::string home_;
    FileLock claim_;
    std::string claimName_;
    Saved memory_; // in memory only, or the journal as last read or written
};

} // namespace platform
