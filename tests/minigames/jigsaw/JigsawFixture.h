#pragma once

// The jigsaw game's fixture: the pages' fixture (home, store, status, host screen) with a manual
// executor for the cutting, a spy scene for the toy codes, a record of the sound effects, and the
// game presented from the host with its blocks set.

#include "../pages/PagesFixture.h"

#include "minigames/puzzles/QZPuzzleGameViewController.h"
#include "minigames/puzzles/QZJigsawTile.h"
#include "scene/animation/SoundAnimation.h"
#include "scene/controller/VessioViewController.h"

#include "platform/audio/AudioStatus.h"
#include "platform/audio/SoundEffects.h"
#include "platform/core/SequenceRandom.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/ManualExecutor.h"
#include "platform/testing/media/TestAudioFiles.h"
#include "platform/testing/media/TestSignals.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/ImageView.h"

#include <filesystem>

namespace jigsaw_test {

class ToyScene : public VessioViewController {
public:
    void playVorlixSoundWithNumber(int n) override { codes.push_back(n); }
    std::vector<int> codes;
};

class JigsawFixture : public pages_test::PagesFixture {
protected:
    void SetUp() override {
        PagesFixture::SetUp();
        platform::SoundEffects::setListener([this](const platform::SoundEffects::Play& play) {
            sounds_.push_back(std::filesystem::path(play.path).stem().string());
        });
        const auto path = SoundAnimation::getSoundPath(QZPuzzleGameViewController::kFinishedSound);
        platform::FileSystem::createDirectories(std::filesystem::path(path).parent_path().string());
        ASSERT_EQ(platform::testing::writeWav16(path, platform::testing::tone(700, 0.05, 44100, 8000), 44100),
                  platform::kAudioNoError);
        scene_ = std::make_shared<ToyScene>();
        VessioAppDelegate::getDelegate()->setAppViewController(scene_);
    }
    void TearDown() override {
        game_.reset();
        VessioAppDelegate::getDelegate()->setAppViewController(nullptr);
        scene_.reset();
        platform::SoundEffects::resetForTesting();
        PagesFixture::TearDown();
    }

    // Presents the game on picture `chosen` with `completed` pictures done.
    std::shared_ptr<QZPuzzleGameViewController> openGame(unsigned chosen, unsigned completed, unsigned mask = 0) {
        setProgress(completed, mask);
        game_ = QZPuzzleGameViewController::initWithCurrentPuzzle(chosen, helper_, status_->puzzleManager());
        game_->setExecutor(runner_);
        game_->setOnCloseBlock([this] {
            ++closes_;
            host_->dismissViewControllerAnimated(false);
        });
        game_->setOnPuzzleUnlock([this] { ++unlocks_; });
        host_->presentViewController(game_, false);
        runFor(0.1);
        return game_;
    }
    // Runs the cut and every shadow, then lets the pieces fly in.
    void finishWork() {
        executor_->runAll();
        runFor(0.5);
    }
    // A pan from the piece's centre that ends with the piece's centre at `centre`, then `settle`
    // seconds.
    void dragPieceTo(const std::shared_ptr<QZPuzzlePiece>& piece, platform::Point centre,
                     double settle = 0.1) {
        const platform::Point start = piece->frame().center();
        // The grabbed piece grows to end + 25 and hangs with its bottom at the finger.
        const double h = piece->endFrame().size.height + 25;
        const platform::Point finger{centre.x, centre.y + h / 2};
        platform::dragAlong(window(), {start, {start.x, start.y - 15}, {(start.x + finger.x) / 2, (start.y + finger.y) / 2}, finger},
                            0.3);
        runFor(settle);
    }
    void placeByDrag(const std::shared_ptr<QZPuzzlePiece>& piece) {
        dragPieceTo(piece, piece->endFrame().center());
        runFor(0.5);
    }
    // Places every piece by drags, first on the shelf first.
    int solveByDrags() {
        int drags = 0;
        while (!game_->unsolvedPieces().empty() && drags < 40) {
            auto piece = game_->unsolvedPieces().front();
            placeByDrag(piece);
            ++drags;
        }
        return drags;
    }
    std::vector<std::string> eventValues(const std::string& name, const std::string& key) const {
        std::vector<std::string> values;
        for (const auto& e : events(name))
            values.push_back(e.args.find(key)->asString());
        return values;
    }

    std::shared_ptr<platform::ManualExecutor> executor_ = std::make_shared<platform::ManualExecutor>();
    // Where the game cuts: the manual executor unless a test gives real threads.
    std::shared_ptr<platform::Executor> runner_ = executor_;
    std::shared_ptr<ToyScene> scene_;
    std::shared_ptr<QZPuzzleGameViewController> game_;
    std::vector<std::string> sounds_;
    int closes_ = 0;
    int unlocks_ = 0;
};

} // namespace jigsaw_test
