#pragma once

// QZAnalitics: the analytics facade. Events (a CamelCase name and a dictionary of string values)
// go to the platform's analytics service; nothing is returned and no failure is reported. The
// application may install its own subclass as the shared object. Main thread.
//
//   QZAnalitics::event("AboutScreen", {{"clicked", "website"}});

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <memory>
#include <string>

class QZAnalitics : public platform::Object {
public:
    // The shared object, made on first use.
    static std::shared_ptr<QZAnalitics> sharedQZAnalitics();
    static void setSharedQZAnalitics(std::shared_ptr<QZAnalitics> analitics);
    // Test-only: no shared object; the next sharedQZAnalitics() makes a fresh one.
    static void resetForTesting();

    static void event(const std::string& name);
    static void event(const std::string& name, const platform::Dictionary& args);

    // Hooks an analytics back end may fill; they do nothing here.
    static void animStartEvent(const std::string& folderName);
    static void animFinishedEvent(const std::string& folderName);

    // Logs the application's custom statistics; until there are any, it records the call.
    void logAppStats() { ++appStatsLogCount_; }
    int appStatsLogCount() const { return appStatsLogCount_; }

    std::string className() const override { return "QZAnalitics"; }

private:
    int appStatsLogCount_ = 0;
};
