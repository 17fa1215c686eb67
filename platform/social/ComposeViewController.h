#pragma once

// ComposeViewController: the system's sheet for a post to a social network (Facebook, Twitter,
// Sina Weibo), and the older generation's tweet composer. A sheet holds a text, pictures and
// links; presented, it shows them with Send (done) and Cancel (cancelled; Escape too), unless the
// compose simulator (ComposeSimulator in Services) answers for the user. A Facebook sheet closes
// itself before its completion handler runs; the others wait for their presenter to dismiss them.
// The completion handler runs on the main loop, once. Main thread only.

#include "platform/ui/controllers/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Image;

enum class ComposeServiceType { facebook = 1, twitter = 2, sinaWeibo = 3, olderTweet = 4 };
enum class ComposeResult { cancelled = 0, done = 1 };

class ComposeViewController final : public ViewController {
public:
    using CompletionHandler = std::function<void(ComposeResult)>;

    // The device offers the sheets ("socialFramework") and holds an account of that network.
    static bool isAvailableForServiceType(ComposeServiceType type);
    // The older tweet composer: offered ("twitterFramework") with a Twitter account.
    static bool canSendTweet();

    explicit ComposeViewController(ComposeServiceType type) : type_(type) {}
    static std::shared_ptr<ComposeViewController> create(ComposeServiceType type);
    std::string className() const override { return "ComposeViewController"; }

    ComposeServiceType serviceType() const { return type_; }
    bool setInitialText(std::string text);
    bool addImage(std::shared_ptr<Image> image);
    bool addURL(std::string url);
    void removeAllImages() { images_.clear(); }
    void removeAllURLs() { urls_.clear(); }
    const std::string& text() const { return text_; }
    const std::vector<std::shared_ptr<Image>>& images() const { return images_; }
    const std::vector<std::string>& urls() const { return urls_; }
    void setCompletionHandler(CompletionHandler handler) { handler_ = std::move(handler); }

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    std::string sheetTitle() const;
    void answer(ComposeResult result);

    ComposeServiceType type_;
    std::string text_;
    std::vector<std::shared_ptr<Image>> images_;
    std::vector<std::string> urls_;
    CompletionHandler handler_;
    std::size_t record_ = 0; // the simulator's record of this sheet, from 1
    bool answered_ = false;
    bool closingItself_ = false;
};

} // namespace platform
