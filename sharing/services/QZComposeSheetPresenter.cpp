/*
 * Fills a compose sheet and shows it, with a completion handler that defers its work to the main
 * loop: there the idle timer setting is restored, the sheet dismissed if asked, and the caller
 * told last.
 */
#include "sharing/services/QZComposeSheetPresenter.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/app/Application.h"

namespace QZComposeSheetPresenter {

void fill(platform::ComposeViewController& sheet, const std::string& status,
          const std::shared_ptr<platform::Image>& image, const std::string& url) {
    sheet.removeAllImages();
    sheet.removeAllURLs();
    sheet.setInitialText(status + " ");
    if (image)
        sheet.addImage(image);
    if (!url.empty())
        sheet.addURL(url);
}

void present(const std::shared_ptr<platform::ComposeViewController>& sheet,
             const std::shared_ptr<platform::ViewController>& viewController, bool dismissWhenDone,
             Completion completion) {
    auto& app = platform::Application::shared();
    const bool wasDisabled = app.isIdleTimerDisabled();
    // The idle timer runs while the sheet is up.
    app.setIdleTimerDisabled(true);
    app.setIdleTimerDisabled(false);
    // The sheet holds this handler, so a strong pointer inside it would form a cycle and keep the
    // sheet alive.
    std::weak_ptr<platform::ComposeViewController> weak = sheet;
    sheet->setCompletionHandler([weak, wasDisabled, dismissWhenDone, completion](platform::ComposeResult result) {
        platform::RunLoop::main().post([weak, wasDisabled, dismissWhenDone, completion, result] {
            if (wasDisabled)
                platform::Application::shared().setIdleTimerDisabled(true);
            // A sheet already gone skips only the dismissal; the completion still runs. Dismissing
            // first means the caller's code runs after the dismissal has been requested.
            if (auto s = weak.lock(); s && dismissWhenDone)
                s->dismissViewControllerAnimated(false);
            if (completion)
                completion(result == platform::ComposeResult::done);
        });
    });
    viewController->presentViewController(sheet, true);
}

} // namespace QZComposeSheetPresenter
