#pragma once

// What the native grid screen tests share: the grid fixture with the generated bundle's grid
// pictures under the test bundle, a window holding a plain parent screen, a device, the analytics
// log and the URLs the application opened.

#include "../grid/EntriesSupport.h"
#include "../grid/GridFixture.h"

#include "marketing/grid/QZAppsGridItem.h"
#include "marketing/gridui/QZAppsGridUtils.h"
#include "marketing/gridui/QZAppsGridViewController.h"

#include "platform/testing/ShownAlerts.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/app/UrlOpener.h"
#include "platform/ui/Window.h"

#include <filesystem>

namespace gridui_test {

using namespace grid_test;
using platform::Array;
using platform::DeviceProfile;
using platform::Dictionary;

class GridUiFixture : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        std::filesystem::create_directory_symlink(std::string(TUFTIN_TEST_BUNDLE_DIR) + "/QZResources.bundle",
                                                  scratch.path() / "bundle" / "QZResources.bundle");
        opener = std::make_shared<platform::RecordingUrlOpener>();
        platform::Services::install<platform::UrlOpener>(opener);
        device(DeviceProfile::Kind::Phone);
    }
    void TearDown() override {
        window_.reset();
        auto& application = platform::Application::shared();
        application.setInstalledSchemes({"http", "https", "mailto"});
        application.setStatusBarOrientation(platform::InterfaceOrientation::portrait);
        application.setStatusBarHidden(false);
        GridFixture::TearDown();
    }
    static void device(DeviceProfile::Kind kind) { DeviceProfile::setCurrent(DeviceProfile(kind)); }

    // Parses the text as the cached document of the shared grid.
    void cached(const std::string& text) { ASSERT_TRUE(grid()->updateAppsGridWithJSONStr(text, true)); }

    // The window with a plain parent screen, made on first use for the device of the moment.
    const std::shared_ptr<platform::Window>& window() {
        if (!window_) {
            window_ = platform::Window::create();
            parent = platform::ViewController::create();
            parent->view()->setBackgroundColor(platform::Color::rgba(0.9, 0.6, 0.2, 1));
            window_->setRootViewController(parent);
            window_->makeKeyAndVisible();
            runFor(0.1);
        }
        return window_;
    }
    // The native grid opened over the parent as the scene opens it; null when it did not open.
    std::shared_ptr<QZAppsGridViewController> openGrid() {
        window();
        if (!QZAppsGridUtils::showQZGridOnViewController(parent, true, [] {}))
            return nullptr;
        runFor(0.5);
        return std::dynamic_pointer_cast<QZAppsGridViewController>(parent->presentedViewController());
    }
    // A tap on the middle of the view, through the window.
    void tapCentre(const std::shared_ptr<platform::View>& view) {
        platform::tapAt(window(), view->convertPointToView({view->bounds().size.width / 2, view->bounds().size.height / 2},
                                                           nullptr));
    }
    std::vector<std::shared_ptr<platform::AlertView>> alerts() { return platform::testing::shownAlerts(*window()); }
    std::vector<std::string> alertMessages() {
        std::vector<std::string> messages;
        for (const auto& alert : alerts())
            messages.push_back(alert->message());
        return messages;
    }
    static std::vector<std::string> eventNames(const std::string& name) {
        std::vector<std::string> names;
        for (const auto& [event, args] : analyticsEvents(name))
            names.push_back(event);
        return names;
    }

    std::shared_ptr<platform::ViewController> parent;
    std::shared_ptr<platform::RecordingUrlOpener> opener;

private:
    std::shared_ptr<platform::Window> window_;
};

} // namespace gridui_test
