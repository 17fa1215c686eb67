#pragma once

// StoreJournal: the store simulator's journal ("journal.json", JSON) in the store folder, which
// every run of one user shares, whatever its home: the unfinished transactions of all runs, the
// completed non-consumables, and the next transaction id.
//  - Each change is made under an exclusive lock on "journal.lock" in the folder: the journal is
//    read as saved now, the change applied to it, and the result written atomically. A run's
//    save thus keeps what another run saved meanwhile, and ids are never handed out twice.
//  - Each unfinished transaction belongs to the run that made or took it, named in the journal.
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
    };
    // The journal as this run sees it: the next id and the completed products, which every run
    // shares, and this run's own unfinished transactions (the other runs' are kept out of sight).
    struct Contents {
        std::int64_t nextTransaction = kFirstTransaction;
        std::vector<Record> unfinished;
        std::vector<Original> completed;
    };

    // Over folder ("": in memory only).
    explicit StoreJournal(std::string folder);
    ~StoreJournal();
    StoreJournal(const StoreJournal&) = delete;
    StoreJournal& operator=(const StoreJournal&) = delete;

    // At the start of a run: the journal, whose `unfinished` are the transactions this run takes
    // (those of ended runs and of this process), marked as this run's in the file; another run
    // still going keeps its own.
    Contents open();
    // Under the lock: `change` gets the journal as saved now, edits the ids and completed
    // products, and puts all of this run's unfinished transactions in (those it leaves out are
    // finished); the result, with the other runs' transactions kept, is written. Without the lock
    // nothing is written (logged) and `change` gets the journal as this run last saw it.
    void update(const std::function<void(Contents&)>& change);

    const std::string& folder() const { return folder_; }
    std::string path() const { return folder_ + "/" + kFileName; }

private:
    struct Entry {
        Record record;
        std::string owner; // the claim of the run the transaction belongs to ("" for none)
        bool mine = false; // this run's, also where it has no claim
    };
    struct Saved {
        std::int64_t nextTransaction = kFirstTransaction;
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
    FileLock claim_;
    std::string claimName_;
    Saved memory_; // in memory only, or the journal as last read or written
};

} // namespace platform
