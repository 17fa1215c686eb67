#pragma once

// QZTuftinScores: the toilet game's best times, in tenths of a second, ascending: one list for
// regular play and one for child mode, chosen at every call by the child-mode setting. Kept as
// a keyed archive Documents/"toiletScores.plist" (root "kscoreStatus", lists "kScores" and
// "kScoresChild"), written whole and atomically. A worse time enters a list only while it holds
// fewer than 100 entries; a better one is always inserted, so a list can grow past 100.
//
// Main thread only. One shared object per run (MinigamesGlobals), made by the first load.
//
//   auto scores = QZTuftinScores::loadAndSaveScoresWithScore(176);
//   int rank = scores->getRank(176), grade = scores->getFart(176);

#include "platform/core/Object.h"
#include "platform/foundation/data/Coding.h"

#include <memory>
#include <string>
#include <vector>

class QZTuftinScores final : public platform::Object, public platform::Coding {
public:
    static constexpr const char* kFileName = "toiletScores.plist";
    static constexpr const char* kRootKey = "kscoreStatus";
    static constexpr std::size_t kListSize = 100;

    std::string className() const override { return "QZTuftinScores"; }

    // The shared object: the file's on the first call (or empty lists), then the same one.
    static std::shared_ptr<QZTuftinScores> loadScores();
    static bool saveScores(const std::shared_ptr<QZTuftinScores>& scores);
    // Places the time in the current mode's list, saving as the list's rules say.
    static std::shared_ptr<QZTuftinScores> loadAndSaveScoresWithScore(int tenths);
    static std::string filePath();
    static void registerArchiveClasses();

    // 1-based place of the time in the current list; -1 when it did not enter a full one.
    int getRank(int tenths) const;
    // 3 for the best tenth of the list (or first place), 2 up to 40 %, 1 for the rest, 0 outside.
    int getFart(int tenths) const;

    const std::vector<int>& scores() const { return scores_; }
    const std::vector<int>& scoresChild() const { return scoresChild_; }
    // The current mode's list.
    const std::vector<int>& currentList() const;

    void encodeWithCoder(platform::KeyedArchiver& coder) override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

private:
    std::vector<int>& mutableCurrentList();
    // Places the time; true when the file is to be saved.
    bool place(int tenths);

    std::vector<int> scores_;
    std::vector<int> scoresChild_;
};
