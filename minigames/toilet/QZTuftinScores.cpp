/*
 * Keeps two ascending lists of times in one shared object and derives a rank and a grade from
 * them. loadAndSaveScoresWithScore takes in a new time: it loads the object, places the time and
 * writes the file if place() asks for it. getRank and getFart then search the current list, so
 * they expect the time to be placed already and the child-mode setting to be unchanged since.
 */
#include "minigames/toilet/QZTuftinScores.h"

#include "minigames/MinigamesGlobals.h"
#include "shell/foundation/QZFileLib.h"
#include "shell/VessioAppDelegate.h"

#include "platform/core/ClassRegistry.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"
#include "platform/foundation/files/Sandbox.h"

#include <algorithm>
#include <mutex>

namespace {

bool childMode() {
    auto app = VessioAppDelegate::getDelegate();
    return app && app->isChildModeActive();
}

platform::Array toArray(const std::vector<int>& list) {
    platform::Array array;
    for (int value : list)
        array.emplace_back(static_cast<std::int64_t>(value));
    return array;
}

// A missing key or a value that is no array gives an empty list, so initWithCoder can report
// success either way.
std::vector<int> fromValue(const std::optional<platform::Value>& value) {
    std::vector<int> list;
    if (value && value->array())
        for (const auto& entry : *value->array())
            list.push_back(static_cast<int>(entry.asInt()));
    return list;
}

} // namespace

void QZTuftinScores::registerArchiveClasses() {
    static std::once_flag once;
    std::call_once(once, [] { platform::ClassRegistry::registerClass<QZTuftinScores>("QZTuftinScores"); });
}

std::string QZTuftinScores::filePath() {
    return platform::Sandbox::documentsPath() + "/" + kFileName;
}

std::shared_ptr<QZTuftinScores> QZTuftinScores::loadScores() {
    // A reference to the global slot, so the assignments below fill it for later calls.
    auto& shared = MinigamesGlobals::shared().scores;
    if (shared)
        return shared;
    registerArchiveClasses();
    const auto path = filePath();
    if (platform::FileSystem::exists(path)) {
        if (auto data = platform::FileSystem::readFile(path))
            if (auto unarchiver = platform::KeyedUnarchiver::create(*data)) {
                shared = unarchiver->decodeObjectOfClass<QZTuftinScores>(kRootKey);
                unarchiver->finishDecoding();
            }
        // Kept aside, so the next save cannot destroy times that may still be recovered.
        if (!shared)
            QZFileLib::setAsideUnreadableFile(path, "toilet scores");
    }
    if (!shared)
        shared = std::make_shared<QZTuftinScores>();
    return shared;
}

bool QZTuftinScores::saveScores(const std::shared_ptr<QZTuftinScores>& scores) {
    registerArchiveClasses();
    return platform::KeyedArchiver::archiveRootObject(scores, filePath(), kRootKey);
}

std::shared_ptr<QZTuftinScores> QZTuftinScores::loadAndSaveScoresWithScore(int tenths) {
    auto scores = loadScores();
    if (scores->place(tenths))
        saveScores(scores);
    return scores;
}

const std::vector<int>& QZTuftinScores::currentList() const {
    return childMode() ? scoresChild_ : scores_;
}

std::vector<int>& QZTuftinScores::mutableCurrentList() {
    return childMode() ? scoresChild_ : scores_;
}

// The first larger entry marks the insertion point, which keeps the list ascending: 176 put into
// 150, 180 gives 150, 176, 180. A time already present is not added again.
bool QZTuftinScores::place(int tenths) {
    auto& list = mutableCurrentList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] > tenths) {
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), tenths);
            return i <= 98;
        }
        if (list[i] == tenths)
            return i <= 99;
    }
    if (list.size() >= kListSize)
        return false;
    list.push_back(tenths);
    return true;
}

int QZTuftinScores::getRank(int tenths) const {
    const auto& list = currentList();
    // In ascending order the first entry not below a placed time is the time itself: 176 in 150,
    // 176, 180 gives 2.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] >= tenths)
            return static_cast<int>(i + 1);
    return list.size() < kListSize ? static_cast<int>(list.size()) : -1;
}

int QZTuftinScores::getFart(int tenths) const {
    const int rank = getRank(tenths);
    if (rank < 0)
        return 0;
    // The percentage alone would grade a first place in a short list lower: 1 of 3 is 33 %, grade
    // 2.
    if (rank == 1)
        return 3;
    const double n = static_cast<double>(std::min(kListSize, currentList().size()));
    // Rank 2 of 20 is 10 %, grade 3; rank 4 is 20 %, grade 2. As n stops at 100, rank 110 in a
    // longer list is 110 % and gives 0. An empty list has rank 0, and 0/0 fails each comparison,
    // which also ends in 0.
    const double p = 100.0 * rank / n;
    return p <= 10 ? 3 : p <= 40 ? 2 : p <= 100 ? 1 : 0;
}

void QZTuftinScores::encodeWithCoder(platform::KeyedArchiver& coder) {
    coder.encodeValue("kScores", platform::Value(toArray(scores_)));
    coder.encodeValue("kScoresChild", platform::Value(toArray(scoresChild_)));
}

bool QZTuftinScores::initWithCoder(platform::KeyedUnarchiver& coder) {
    scores_ = fromValue(coder.decodeValueForKey("kScores"));
    scoresChild_ = fromValue(coder.decodeValueForKey("kScoresChild"));
    return true;
}
