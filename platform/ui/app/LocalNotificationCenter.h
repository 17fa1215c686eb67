#pragma once

// LocalNotificationCenter: the local notifications the app has scheduled, kept the way the system
// keeps them: across runs of the program (a property list in the home's Library folder, written
// atomically on every change) and fired by the clock. The Application owns one and hands each
// notification that fires to its delegate. Main thread only.
//
// Firing: when the clock reaches a fire date, the notification is handed to `deliver`. One that
// repeats daily then moves on by one calendar day in the device's current zone, keeping its
// wall-clock time (a daylight-saving change does not move it off its hour); any other is
// dropped. A fire date not later than now fires on the next turn of the main loop. The wall
// clock is looked at again at least once a minute, so a clock or zone set by the user is
// noticed. Fire dates that passed while the program was not running are not delivered (the
// system showed them): repeating ones move on past now, the others are dropped.
//
// A file that cannot be read is moved aside (".bad") and the list starts empty.

#include "platform/core/Object.h"
#include "platform/ui/app/LocalNotification.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Timer;

class LocalNotificationCenter final : public Object {
public:
    using Delivery = std::function<void(const LocalNotification&)>;

    // Reads the kept list (settling what passed meanwhile) and arms the clock.
    static std::shared_ptr<LocalNotificationCenter> create(Delivery deliver);
    ~LocalNotificationCenter() override;

    // A notification without a fire date fires now.
    void schedule(const LocalNotification& notification);
    void cancelAll();
    // In firing order; each fire date is the next instant it fires (wall-clock notifications in
    // the device's current zone).
    std::vector<LocalNotification> scheduled() const;

    // Delivers what is due now and re-arms the clock; the timer calls it.
    void fireDue();

    // <home>/Library/LocalNotifications.plist
    static std::string storePath();

    struct Private;
    LocalNotificationCenter(const Private&, Delivery deliver);

private:
    struct Entry {
        LocalNotification notification;
        // For a wall-clock notification: its fire time as seconds since 2001 read as if the zone
        // were UTC.
        std::optional<double> wallTime;
    };

    static double fireInstant(const Entry& entry);
    // Moves a repeating entry to its next firing after `now`; false when it does not repeat.
    static bool moveOn(Entry& entry, double now);
    void sortByFireDate();
    void load();
    void save() const;
    void arm();

    Delivery deliver_;
    std::vector<Entry> entries_;
    std::shared_ptr<Timer> timer_;
    bool firePosted_ = false;
};

} // namespace platform
