#pragma once

// QZPuzzleGameViewController: the jigsaw game. The picture chosen in the gallery is shown darkened
// in its place, cut into 16 pieces that fly onto a shelf under it; the user drags each piece onto
// its place (a long press of 0.1 s or a pan picks up the front-most free piece under the finger)
// where it snaps in. A solved picture shows whole with a banner, and 4 s later the next completed
// picture starts; after a cycle the game offers to unlock the picture in progress or starts the
// cycle again. Closing logs the visit and runs the close block once; the opener dismisses it.
//
// Background work goes through the injected Executor: one task per picture draws the edge shapes
// and the shelf order, then cuts the pieces and draws the template with one task per piece
// helping (QZJigsawCutJob), lays out the shelf and hands the batch to the main thread in one
// post; each piece task then makes its piece's shadow and posts it, never before the batch. Only the main thread touches the
// game's pieces and views. Every batch and piece carries the picture's generation: the main thread
// raises it for each new picture and at close, and drops anything older. Main thread only,
// except the tasks it starts.

#include "minigames/puzzles/QZJigsawCutter.h"
#include "minigames/puzzles/QZPuzzleUnlockPopupDelegate.h"
#include "shell/QZViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Button;
class Executor;
class GestureRecognizer;
class Image;
class ImageView;
class LongPressGestureRecognizer;
class PanGestureRecognizer;
class ScrollView;
} // namespace platform
class QZPuzzleManager;
class QZPuzzlePiece;
class QZPuzzleUnlockHelper;
class QZPuzzleUnlockPopup;

class QZPuzzleGameViewController : public QZViewController, public QZPuzzleUnlockPopupDelegate {
public:
    static constexpr int kNumberOfPieces = 16;
    static constexpr int kPiecesPerScreen = 4;
    static constexpr double kResetDelay = 4.0;
    static constexpr const char* kSessionEvent = "PuzzleGameSession";
    static constexpr const char* kGameEvent = "PuzzleGame";
    static constexpr const char* kFinishedSound = "puzzle_finished_short";
    static constexpr const char* kResetKey = "resetPuzzle";

    static std::shared_ptr<QZPuzzleGameViewController> initWithCurrentPuzzle(unsigned currentPage,
                                                                             std::shared_ptr<QZPuzzleUnlockHelper> helper,
                                                                             std::shared_ptr<QZPuzzleManager> manager);
    ~QZPuzzleGameViewController() override;
    std::string className() const override { return "QZPuzzleGameViewController"; }

    void viewDidLoad() override;

    // Both recognizers' action.
    void puzzlePiecePressed(platform::GestureRecognizer& gesture);
    std::shared_ptr<QZPuzzlePiece> getSelectedPuzzlePiece(platform::GestureRecognizer& gesture);
    void cancelGesture(platform::GestureRecognizer& gesture);
    bool isPuzzleInEndPoint(const QZPuzzlePiece& piece) const;
    void movePuzzleToEndPoint(const std::shared_ptr<QZPuzzlePiece>& piece);
    void returnPuzzleToStartPoint(const std::shared_ptr<QZPuzzlePiece>& piece);
    void returnAllWrongPiecesPiecesToStarLocation();
    void positionPuzzlesOnScrollView();
    void removePuzzlePiecesFromSuperview();
    void puzzleIterator(const std::function<void(const std::shared_ptr<QZPuzzlePiece>&)>& block);

    void resetPuzzle();
    void unlockNext();
    void onUnlockPuzzlePopupClose(const std::shared_ptr<QZPuzzleUnlockPopup>& popup) override;
    void didUnlockPuzzlePopup(const std::shared_ptr<QZPuzzleUnlockPopup>& popup, unsigned result) override;
    // The close button's action (nullptr when the game closes itself).
    void closePressed(const std::shared_ptr<platform::Button>& sender);

    void getPuzzlePaths();
    void initialPermutation();
    void shuffleImages();
    void playPuzzleCompletedBeep();
    void playHoorayAnimation();
    void getNextImage();
    void getPuzzleImage(const std::string& path);

    // Starts the background cut of the current picture (a new generation).
    void generatePuzzlesInBackground();

    // ---- properties
    void setOnCloseBlock(std::function<void()> block) { onCloseBlock_ = std::move(block); }
    void setOnPuzzleUnlock(std::function<void()> block) { onPuzzleUnlock_ = std::move(block); }
    void setBackgroundImage(std::shared_ptr<platform::Image> image) { backgroundImage_ = std::move(image); }
    // The app's ThreadExecutor unless set before the view loads.
    void setExecutor(std::shared_ptr<platform::Executor> executor) { executor_ = std::move(executor); }

    double sessionTime() const { return sessionTime_; }
    int piecesSolved() const { return piecesSolved_; }
    int numberOfPieces() const { return numberOfPieces_; }
    unsigned currentPage() const { return currentPage_; }
    const std::shared_ptr<platform::Image>& originalImage() const { return originalImage_; }
    const std::shared_ptr<platform::ImageView>& finalPicture() const { return finalPicture_; }
    const std::shared_ptr<platform::ImageView>& pictureFrame() const { return pictureFrame_; }
    const std::shared_ptr<platform::ScrollView>& puzzleContainer() const { return puzzleContainer_; }
    const std::shared_ptr<platform::ImageView>& pieceShelf() const { return pieceShelf_; }
    const std::shared_ptr<platform::ImageView>& hooray() const { return hooray_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }
    const std::shared_ptr<QZPuzzlePiece>& grabbedPuzzle() const { return grabbedPuzzle_; }
    const std::shared_ptr<platform::LongPressGestureRecognizer>& pressGesture() const { return pressGesture_; }
    const std::shared_ptr<platform::PanGestureRecognizer>& panGesture() const { return panGesture_; }
    const std::vector<std::shared_ptr<QZPuzzlePiece>>& unsolvedPieces() const { return unsolvedPieces_; }
    const std::vector<std::string>& imageArray() const { return imageArray_; }
    const std::vector<std::string>& originalImageArray() const { return originalImageArray_; }
    // The path of the picture being played.
    const std::string& currentPicturePath() const { return currentPath_; }
    // The picture's generation: raised for each new picture and at close.
    std::uint64_t generation() const { return generation_; }
    const std::shared_ptr<QZPuzzleUnlockPopup>& unlockPopup() const { return unlockPopup_; }
    // Every piece on screen, in subview order.
    std::vector<std::shared_ptr<QZPuzzlePiece>> piecesOnScreen() const;

private:
    struct Batch;
    // The finished cut of one picture arrives (main thread).
    void receiveBatch(const std::shared_ptr<Batch>& batch);
    // A piece's shadowed image is ready (main thread): it joins the screen.
    void processPiece(std::uint64_t generation, std::size_t index, std::shared_ptr<platform::Image> shadowed);
    // The shelf laid out again; the block gets each piece with its new slot.
    void generateStartPosition(const std::function<void(const std::shared_ptr<QZPuzzlePiece>&)>& block);
    platform::Rect shelfSlot(const QZPuzzlePiece& piece) const;
    void showDarkenedPicture();
    bool isTablet() const;
    double cornerSize() const;
    std::shared_ptr<platform::Executor> executor();

    double sessionTime_ = 0;
    int piecesSolved_ = 0;
    std::function<void()> onCloseBlock_;
    std::function<void()> onPuzzleUnlock_;
    std::shared_ptr<platform::Image> backgroundImage_;
    std::shared_ptr<platform::Image> originalImage_;
    int numberOfPieces_ = kNumberOfPieces;
    std::shared_ptr<platform::ImageView> finalPicture_;
    std::shared_ptr<platform::ImageView> pictureFrame_;
    std::shared_ptr<platform::ScrollView> puzzleContainer_;
    std::shared_ptr<platform::ImageView> pieceShelf_;
    std::shared_ptr<platform::ImageView> background_;
    std::shared_ptr<platform::ImageView> hooray_;
    std::shared_ptr<platform::Button> closeButton_;
    std::shared_ptr<QZPuzzlePiece> grabbedPuzzle_;
    std::shared_ptr<platform::LongPressGestureRecognizer> pressGesture_;
    std::shared_ptr<platform::PanGestureRecognizer> panGesture_;
    std::vector<std::shared_ptr<QZPuzzlePiece>> unsolvedPieces_;
    // The current picture's pieces in the batch's order, for the shadows that arrive by index.
    std::vector<std::shared_ptr<QZPuzzlePiece>> batchPieces_;
    std::vector<std::string> imageArray_;
    std::vector<std::string> originalImageArray_;
    std::shared_ptr<QZPuzzleUnlockHelper> galleryUnlockHelper_;
    std::shared_ptr<QZPuzzleManager> galleryManager_;
    unsigned currentPage_ = 0;
    std::string currentPath_;
    std::shared_ptr<platform::Executor> executor_;
    std::uint64_t generation_ = 0;
    // Pieces of this picture dropped on their places and still snapping in: the picture is solved
    // when the last of them is in.
    int piecesSnapping_ = 0;
    bool closed_ = false;
    std::shared_ptr<QZPuzzleUnlockPopup> unlockPopup_;
};
