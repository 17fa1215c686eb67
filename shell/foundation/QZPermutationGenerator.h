#pragma once

// QZPermutationGenerator: hands out the elements of an array in a random order, cycling, without
// handing out the same element twice in a row where a reshuffle meets a wrap. Chance comes from
// Random::shared(). Not thread-safe; one owner uses it.
//
//   auto sounds = QZPermutationGenerator::create(Array{"meow", "purr", "hiss"});
//   sounds->setPermutateOnRestart(true);
//   auto next = sounds->nextObject();

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <optional>

class QZPermutationGenerator : public platform::Object {
public:
    // Over the one-element array holding the number 0.
    static std::shared_ptr<QZPermutationGenerator> create();
    // Shuffled, starting at index 0.
    static std::shared_ptr<QZPermutationGenerator> create(platform::Array array);
    // A copy of the elements, shuffled when repermutate is set, starting at a random index when
    // randomStart is set (index 0 for an empty array).
    static std::shared_ptr<QZPermutationGenerator> create(platform::Array array, bool repermutate,
                                                          bool randomStart);

    // The element at the current index, then advances (reshuffling after the last one when
    // permutateOnRestart is set). Nothing for an empty array.
    std::optional<platform::Value> nextObject();
    // The element at the current index; nothing for an empty array.
    std::optional<platform::Value> currentObject() const;
    bool containsObject(const platform::Value& object) const;
    int count() const { return static_cast<int>(array_.size()); }

    // 2 x count random exchanges; then, if the first element is the one that was last, the
    // first and last change places, so a wrap never repeats an element.
    void repermutate();

    bool permutateOnRestart() const { return permutateOnRestart_; }
    void setPermutateOnRestart(bool permutate) { permutateOnRestart_ = permutate; }
    // The index of the element nextObject gives next.
    int lastIndex() const { return lastIndex_; }
    void setLastIndex(int index) { lastIndex_ = index; }

    std::string className() const override { return "QZPermutationGenerator"; }

private:
    int lastIndex_ = 0;
    platform::Array array_;
    bool permutateOnRestart_ = false;
};
