#pragma once

// ComposeSimulator: answers the compose sheets (done unless told otherwise) and records each
// sheet shown: its network, text, number of pictures, links, the answer, and how it went away.
// With setUserAnswers(true) only the sheets of a network given a result answer by themselves; the
// others wait for the user's Send (done) or Cancel (cancelled). Installed through Services; main
// thread only.

#include "platform/core/Object.h"
#include "platform/social/ComposeViewController.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ComposeSimulator final : public Object {
public:
    struct Sheet {
        ComposeServiceType type = ComposeServiceType::twitter;
        std::string text;
        std::size_t imageCount = 0;
        std::vector<std::string> urls;
        ComposeResult result = ComposeResult::done;
        bool closedItself = false;
        bool dismissedByPresenter = false;
    };

    static std::shared_ptr<ComposeSimulator> shared();
    std::string className() const override { return "ComposeSimulator"; }

    void setResult(ComposeServiceType type, ComposeResult result) { results_[type] = result; }
    // The answer a sheet of the network gives by itself; nothing: the user answers.
    std::optional<ComposeResult> resultFor(ComposeServiceType type) const;
    void setUserAnswers(bool userAnswers) { userAnswers_ = userAnswers; }

    const std::vector<Sheet>& sheets() const { return sheets_; }
    // The record's number, from 1.
    std::size_t record(Sheet sheet);
    Sheet& sheet(std::size_t record) { return sheets_.at(record - 1); }

private:
    std::map<ComposeServiceType, ComposeResult> results_;
    bool userAnswers_ = false;
    std::vector<Sheet> sheets_;
};

} // namespace platform
