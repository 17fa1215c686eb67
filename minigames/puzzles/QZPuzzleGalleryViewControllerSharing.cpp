// The gallery's picture sharing and its captions.

#include "minigames/puzzles/QZPuzzleGalleryViewController.h"

#include "minigames/QZPuzzleData.h"
#include "minigames/QZPuzzleManager.h"
#include "minigames/puzzles/QZPuzzleGalleryButton.h"
#include "minigames/puzzles/QZPuzzleGallerySharingFactory.h"
#include "scene/animation/SoundAnimation.h"
#include "shell/foundation/QZJSONArrayExt.h"
#include "shell/foundation/QZLocalizationLib.h"
#include "shell/VessioAppDelegate.h"
#include "sharing/core/QZSharingViewController.h"

#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/views/ImageView.h"

// A tap while the strip is scrolling is dropped, not queued: the caption, path and picture are all
// taken from currentPage(), which should be settled by then.
void QZPuzzleGalleryViewController::touchShare() {
    if (isScrollingInProgress_)
        return;
    openSharing();
}

// Composes the shared picture in a bitmap of the screen's size: the background view first, then
// the current page over it. If the page is not loaded, the result holds the background alone.
std::shared_ptr<platform::Image> QZPuzzleGalleryViewController::createPuzzleImage() {
    const auto screen = platform::DeviceProfile::current().screenSize();
    // The scale is either 1 or 2, so a 3x screen is drawn at 2.
    const double scale = platform::DeviceProfile::current().scale() >= 2 ? 2 : 1;
    platform::Context context(platform::Size{screen.width, screen.height}, scale);
    if (backgroundView_)
        platform::Compositor::drawView(context, *backgroundView_);
    auto page = puzzleView(currentPage());
    if (page && scrollView_) {
        // The page without its PLAY button, drawn at its place on the screen.
        const bool playHidden = page->btnGame()->isHidden();
        // The button belongs to the live page, so its earlier state is put back after rendering; a
        // page whose button was already hidden keeps it hidden.
        page->btnGame()->setHidden(true);
        if (auto drawn = platform::Compositor::renderView(*page, scale)) {
            const platform::Size size = page->bounds().size;
            // The page is rendered by itself, so the strip's scroll offset plays no part: it goes
            // at x = 0, lowered by the top edge of the scroll view.
            context.drawImage(*drawn, platform::Rect::make(0, scrollView_->frame().minY(), size.width, size.height));
        }
        page->btnGame()->setHidden(playHidden);
    }
    return context.makeImage();
}

// Gathers caption, picture path and snapshot for the current page before presenting. The page is
// read here and again in createPuzzleImage(), so it must not change between the two.
void QZPuzzleGalleryViewController::openSharing() {
    if (!sharingFactory_ || !puzzleManager_)
        return;
    const unsigned page = currentPage();
    const std::string message = getCaptionForPage(page);
    const std::string path = puzzleManager_->getPuzzlePath(page).value_or("");
    auto snapshot = createPuzzleImage();
    auto sharing = sharingFactory_->createSharingViewControllerWithMessage(message, path);
    if (!sharing)
        return;
    // The sharing controller stores this block, so a strong capture of it would form a cycle and
    // keep it alive. The gallery is held weakly too, and a close after it is gone does nothing.
    std::weak_ptr<QZPuzzleGalleryViewController> weak = self();
    std::weak_ptr<QZSharingViewController> weakSharing = sharing;
    sharing->setCloseBlock([weak, weakSharing] {
        if (auto gallery = weak.lock())
            gallery->onSharingViewClose(weakSharing.lock());
    });
    sharing->addBackgroundImage(snapshot, backgroundView_ ? backgroundView_->contentMode()
                                                          : platform::ContentMode::scaleToFill);
    sharing->setModalTransitionStyle(platform::ModalTransitionStyle::crossDissolve);
    presentViewController(sharing, true);
    // A share that leaves for a sign-on comes back to this page.
    saveLastPageSeen();
}

void QZPuzzleGalleryViewController::onSharingViewClose(const std::shared_ptr<QZSharingViewController>&) {
    // Holds the gallery alive until the dismissal below has returned.
    auto keep = self();
    if (auto delegate = VessioAppDelegate::getDelegate(); delegate && delegate->isSingleSignOnStart())
        delegate->setIsSingleSignOnStart(false);
    dismissViewControllerAnimated(true);
}

// ---- captions

std::optional<std::string> QZPuzzleGalleryViewController::getPathForCaption(unsigned pack) const {
    // The first existing file wins: downloaded, then bundled, then the pack's temporary folder.
    // The pack number is padded to four digits, so pack 7 is looked up under puzzles/0007.
    const std::string downloaded = platform::format("%@/puzzles/%@/labels.json", SoundAnimation::getAnimationsFolderFullPath(),
                                                    platform::format("%.4d", static_cast<int>(pack)));
    if (platform::FileSystem::exists(downloaded))
        return downloaded;
    if (auto bundled = platform::Bundle::main().pathForResource("labels", "json", QZPuzzleManager::bundlePathForPuzzles(pack));
        bundled && platform::FileSystem::exists(*bundled))
        return bundled;
    const std::string placed = QZPuzzleManager::tempPathForPack(pack) + "/labels.json";
    if (platform::FileSystem::exists(placed))
        return placed;
    return std::nullopt;
}

// Matches by prefix: "pt-BR" gives "pt" and "zh-Hans" gives "zh". Other codes pass unchanged, so
// "en-GB" needs a key of exactly that name.
std::string QZPuzzleGalleryViewController::captionLanguage(const std::string& language) {
    if (language.starts_with("pt"))
        return "pt";
    if (language.starts_with("zh"))
        return "zh";
    return language;
}

// For {"labels":[{"en":"Cat"},{"en":"Dog"}]}, image 1 and "en" give "Dog"; image 2 is out of range
// and gives "". A missing language gives "" as well, with no fallback to another one.
std::string QZPuzzleGalleryViewController::captionFromText(const std::string& text, unsigned image,
                                                           const std::string& language) {
    // Every level is checked for its type: a file of another shape gives no caption rather than
    // a wrapped or misread value.
    const auto root = QZJSONArrayExt::getDictionaryFromJSONStr(platform::Value(text));
    if (!root || !root->dictionary())
        return {};
    const platform::Value* labels = root->dictionary()->find("labels");
    if (!labels || !labels->array() || image >= labels->array()->size())
        return {};
    const platform::Value& entry = (*labels->array())[image];
    if (!entry.dictionary())
        return {};
    const platform::Value* caption = entry.dictionary()->find(language);
    if (!caption || !caption->isString())
        return {};
    return caption->asString();
}

std::string QZPuzzleGalleryViewController::getCaptionForPage(unsigned page) const {
    if (!puzzleManager_)
        return {};
    // The manager splits the gallery page into a pack, which selects the file, and an image, which
    // indexes its labels.
    const auto path = getPathForCaption(puzzleManager_->getPackForPuzzle(page));
    if (!path)
        return {};
    // If the chosen file cannot be read the caption is empty; the remaining locations are not
    // tried.
    const auto text = platform::FileSystem::readText(*path);
    if (!text)
        return {};
    return captionFromText(*text, puzzleManager_->getImageForPuzzle(page),
                           captionLanguage(QZLocalizationLib::getUserLanguageSetting()));
}
