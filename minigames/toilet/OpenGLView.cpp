/*
 * Runs a paper-roll game from a display link and shows each rendered frame as the view's layer
 * contents. Creation builds the state and renderer, resets the game, picks the paper picture, adds
 * the link to the run loop and draws one frame without stepping. After that, a tick with rendering
 * on steps the game, draws it with the strip as the physics last left it, and only then steps the
 * physics. The last frame and a copy of its strip are kept, so a snapshot can be drawn at a larger
 * scale without moving the game.
 */
#include "minigames/toilet/OpenGLView.h"

#include "minigames/MinigameStatus.h"
#include "minigames/TuftinResourceManager.h"
#include "shell/foundation/QZUtils.h"
#include "shell/VessioAppDelegate.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Terminate.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Context.h"

#include <algorithm>
#include <bit>
#include <turbojpeg.h>

namespace {

constexpr int kMaxDownloadedSide = 4096;

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

bool childMode() {
    auto app = VessioAppDelegate::getDelegate();
    return app && app->isChildModeActive();
}

std::shared_ptr<platform::Image> builtInPicture(const std::string& name) {
    // Plain names serve both device families.
    auto image = platform::Image::fromFile(platform::Bundle::main().bundlePath() + "/" + name);
    // A missing bundled picture is fatal, so callers use the result without a null check.
    if (!image) {
        platform::Log::error(platform::format("Failed to load image %@", platform::Value(name)));
        platform::terminate(1);
    }
    return image;
}

// The JPEG's size from its header, without decoding it; nothing when it is not a JPEG.
std::optional<std::pair<int, int>> jpegSize(const platform::Data& bytes) {
    tjhandle handle = tjInitDecompress();
    if (!handle)
        return std::nullopt;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    const int result = tjDecompressHeader3(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), &width,
                                           &height, &subsampling, &colorspace);
    // Freed before the result is looked at, so the failure path does not leak the handle.
    tjDestroy(handle);
    if (result != 0)
        return std::nullopt;
    return std::make_pair(width, height);
}

// A JPEG cut short lacks its end-of-image marker (the decoder only warns of a premature end).
bool endsWhole(const platform::Data& bytes) {
    // Trailing zero bytes and line breaks are skipped as padding: a file ending in FF D9 0A 00
    // still counts as whole, while an empty or all-zero one fails the length test.
    std::size_t end = bytes.size();
    while (end > 0 && (bytes[end - 1] == 0 || bytes[end - 1] == '\n' || bytes[end - 1] == '\r'))
        --end;
    return end >= 2 && bytes[end - 2] == 0xFF && bytes[end - 1] == 0xD9;
}

} // namespace

// The header only declares this type, so other code cannot construct one and has to go through
// initWithFrame(), although the constructor is public for make_shared.
struct OpenGLView::Private {};

std::shared_ptr<OpenGLView> OpenGLView::initWithFrame(const platform::Rect& frame) {
    platform::Log::info("##### init #######");
    auto view = std::make_shared<OpenGLView>(Private{}, frame);
    // Uses shared_from_this(), which works only once a shared_ptr owns the view, so it cannot be
    // called from the constructor.
    view->setUpDisplayLink();
    // The fresh roll is there when the screen first shows (the first frame also builds the
    // driver's shader code, which takes a while), without a step of the game.
    view->drawCurrentFrame();
    return view;
}

OpenGLView::OpenGLView(const Private&, const platform::Rect& frame)
    : View(frame), tablet_(isTablet()), deviceScale_(platform::DeviceProfile::current().scale()),
      state_(tablet_, childMode()),
      renderer_(RollRendererFactory::shared()->makeRenderer()) {
    setOpaque(false);
    const auto screen = platform::DeviceProfile::current().screenSize();
    renderer_->setUp(frame.size.width, frame.size.height, deviceScale_, screen.height == 568);
}

OpenGLView::~OpenGLView() {
    platform::Log::info("##### dealoc #######");
    if (displayLink_)
        displayLink_->invalidate();
    renderer_.reset();
}

void OpenGLView::setUpDisplayLink() {
    // On the first call there is no link yet; setRenderScene() allows for that and just sets the
    // flag.
    restart();
    setPaperTexture();
    if (displayLink_)
        displayLink_->invalidate();
    // The link's callback holds the view weakly, because the view owns the link and a strong
    // reference would form a cycle.
    std::weak_ptr<Object> weak = shared_from_this();
    displayLink_ = platform::DisplayLink::create([weak](platform::DisplayLink&) {
        if (auto self = weak.lock())
            static_cast<OpenGLView&>(*self).render();
    });
    displayLink_->setFrameInterval(kFrameInterval);
    displayLink_->addToRunLoop(platform::RunLoop::current());
}

void OpenGLView::drawCurrentFrame() {
    RollFrame frame{state_.currentRotation(), state_.paperRollHeight(), state_.draggedPaper(),
                    state_.fallDownPosition(), &physics_.vertices()};
    lastFrame_ = frame;
    // The frame only points at the physics' vertices, which the next step overwrites, so the strip
    // itself is copied too.
    lastStrip_ = physics_.vertices();
    if (auto image = renderer_->drawFrame(frame))
        setLayerContents(image);
}

void OpenGLView::setVelocity(float velocity) {
    state_.setVelocity(velocity, platform::Clock::shared().now());
}

void OpenGLView::restart() {
    state_.restart();
    setRenderScene(true);
    physics_.rebuild();
}

void OpenGLView::stop() {
    // The pointer is kept afterwards but the link is invalid; restart() resets the game without
    // making a new one.
    if (displayLink_) {
        displayLink_->removeFromRunLoop(platform::RunLoop::current());
        displayLink_->invalidate();
    }
}

double OpenGLView::drawingScale() const {
    // No larger than a screenshot of the device: a bigger window scales the roll up like the rest.
    if (auto shown = window()) {
        const double scale = platform::ScaledContents::presentationScale(*shown);
        if (scale > 0 && scale < deviceScale_)
            return scale;
    }
    return deviceScale_;
}

std::shared_ptr<platform::Image> OpenGLView::contentsAtScale(double scale) {
    const auto& shown = layerContents();
    const double wanted = std::min(scale, deviceScale_);
    // Drawn smaller than asked (a snapshot of a window that shows it smaller): the last frame again
    // at the snapshot's size. Within rounding of the pixel size counts as the same.
    if (!shown || !lastFrame_ || wanted * bounds().size.width <= shown->pixelWidth() + 0.5)
        return shown;
    // Kept until the next frame: a snapshot asks once for each canvas it draws.
    if (!scaledContents_ || scaledContents_->scale() != wanted) {
        // The renderer is left at this scale; the next render() sees that it differs from
        // drawingScale() and sets it back.
        renderer_->setScale(wanted);
        RollFrame frame = *lastFrame_;
        // The stored frame still points at the live strip, which has moved on since; the saved
        // copy makes the redraw match what is shown.
        frame.paper = &lastStrip_;
        scaledContents_ = renderer_->drawFrame(frame);
    }
    return scaledContents_ ? scaledContents_ : shown;
}

void OpenGLView::setRenderScene(bool render) {
    // render() checks this flag as well as the link being paused, so a direct call draws nothing
    // while the scene is off.
    renderScene_ = render;
    if (displayLink_)
        displayLink_->setPaused(!render);
}

void OpenGLView::render() {
    if (!renderScene_)
        return;
    if (const double scale = drawingScale(); scale != renderer_->scale())
        renderer_->setScale(scale);
    const double dt = platform::DisplayLink::kRefreshPeriod * kFrameInterval;
    state_.step(dt, platform::Clock::shared().now());
    RollFrame frame{state_.currentRotation(), state_.paperRollHeight(), state_.draggedPaper(),
                    state_.fallDownPosition(), &physics_.vertices()};
    lastFrame_ = frame;
    lastStrip_ = physics_.vertices();
    // The cached snapshot shows the previous frame and would otherwise be handed out again for the
    // same scale.
    scaledContents_.reset();
    if (auto image = renderer_->drawFrame(frame)) {
        // Only the part that changed is drawn again in the window.
        const platform::Rect changed = renderer_->lastChangedPixels();
        // The changed area comes in pixels and is passed on in points: at scale 2, a change 100
        // pixels wide becomes 50 points.
        const double s = image->scale();
        if (changed.isNull())
            setLayerContents(image);
        else
            setLayerContents(image, platform::Rect::make(changed.origin.x / s, changed.origin.y / s,
                                                         changed.size.width / s, changed.size.height / s));
    }
    // Stepped after the drawing, so the new strip positions show in the next frame.
    physics_.step(static_cast<float>(dt));
}

std::string OpenGLView::builtInPictureName(unsigned index) {
    // The names come in groups of ten: index 0 gives ToiletPaper_01_1.jpg, 23 gives
    // ToiletPaper_04_3.jpg and 49 gives ToiletPaper_10_5.jpg.
    return platform::format("ToiletPaper_%02d_%d.jpg", static_cast<int>(index % 10 + 1), static_cast<int>(index / 10 + 1));
}

unsigned OpenGLView::pictureIndex(unsigned unlockedPuzzles, unsigned revealedParts) {
    // Three unlocked puzzles and a mask with two bits set give 2 + 27 = 29; six puzzles and an
    // empty mask give 54, which wraps to 4.
    return (static_cast<unsigned>(std::popcount(revealedParts)) + 9u * unlockedPuzzles) % kBuiltInPictureCount;
}

std::shared_ptr<platform::Image> OpenGLView::loadDownloadedPicture(const std::string& path, int side) {
    auto bytes = platform::FileSystem::readFile(path);
    if (!bytes)
        return nullptr;
    // A JPEG is judged by its header and last bytes, so an oversized or cut-off one is refused
    // before any decoding.
    if (auto size = jpegSize(*bytes)) {
        if (size->first > kMaxDownloadedSide || size->second > kMaxDownloadedSide || !endsWhole(*bytes))
            return nullptr;
    } else if (bytes->size() > 8 && (*bytes)[0] == 0x89 && (*bytes)[1] == 'P') {
        // A PNG: its header gives the size.
        auto be32 = [&](std::size_t at) {
            return ((*bytes)[at] << 24) | ((*bytes)[at + 1] << 16) | ((*bytes)[at + 2] << 8) | (*bytes)[at + 3];
        };
        if (bytes->size() < 24 || be32(16) > kMaxDownloadedSide || be32(20) > kMaxDownloadedSide)
            return nullptr;
    } else {
        return nullptr;
    }
    auto image = platform::Image::decode(*bytes);
    if (!image)
        return nullptr;
    platform::Context square(platform::Size{static_cast<double>(side), static_cast<double>(side)});
    // The picture is stretched to fill the square; its own proportions are not kept.
    square.drawImage(*image, platform::Rect::make(0, 0, side, side));
    return square.makeImage();
}

void OpenGLView::setPaperTexture() {
    // Without a status both stay 0, which gives index 0, an even one, so the downloaded picture is
    // still tried first.
    unsigned unlocked = 0, mask = 0;
    if (auto status = MinigameStatus::current()) {
        unlocked = status->unlockedPuzzles();
        mask = status->revealedPuzzleParts();
    }
    const unsigned index = pictureIndex(unlocked, mask);
    std::shared_ptr<platform::Image> paper;
    if (index % 2 == 0) {
        if (auto path = TuftinResourceManager::getToiletPaperPathOrNil()) {
            paper = loadDownloadedPicture(*path, tablet_ ? 512 : 256);
            if (paper)
                paperPictureName_ = *path;
        }
    }
    // Reached for odd indexes, when there is no downloaded path, and when the file was refused.
    if (!paper) {
        paperPictureName_ = builtInPictureName(index);
        paper = builtInPicture(paperPictureName_);
    }
    auto cap = builtInPicture(tablet_ ? "rola_vrh_512.jpg" : "rola_vrh_256.jpg");
    platform::Context context(cap->size(), cap->scale());
    // The cap has to go down first, so that the paper picture drawn after it burns into the cap
    // and not the other way round.
    context.setBlendMode(platform::BlendMode::colorBurn);
    context.drawImage(*cap, platform::Rect::make(0, 0, cap->size().width, cap->size().height));
    context.drawImage(*paper, platform::Rect::make(0, 0, paper->size().width, paper->size().height));
    renderer_->setPictures(paper, context.makeImage());
}
