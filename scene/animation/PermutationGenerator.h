#pragma once

// PermutationGenerator: hands out the elements of a list in shuffled cycles. Shuffling a list of
// n >= 2 elements makes 2n random exchanges and then, if the element that was last has come
// first, swaps the first and the last, so that a reshuffled cycle never starts with the element
// that ended the previous one. Chance comes from Random::shared(). Main thread.
//
//   auto sounds = PermutationGenerator<SoundPath>::create(paths);   // shuffled, index 0
//   sounds->setPermutateOnRestart(true);
//   SoundPath next = sounds->nextObject().value_or(std::nullopt);
//
// Elements are sound paths or animations; over animations, checkIfBetweenOtherAnimation() is
// forwarded to every element.

#include "platform/core/Object.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

template <class T>
class PermutationGenerator : public platform::Object {
public:
    // Over the one-element list holding a default element, at index 0.
    static std::shared_ptr<PermutationGenerator> create() {
        return create(std::vector<T>{T{}}, false, false);
    }
    // Shuffled, starting at index 0.
    static std::shared_ptr<PermutationGenerator> create(std::vector<T> array) {
        return create(std::move(array), true, false);
    }
    // A copy of the list, shuffled when repermutate is set, starting at a uniformly random index
    // when randomStart is set.
    static std::shared_ptr<PermutationGenerator> create(std::vector<T> array, bool repermutate, bool randomStart) {
        auto generator = std::make_shared<PermutationGenerator>();
        generator->array_ = std::move(array);
        if (repermutate)
            permutate(generator->array_);
        if (randomStart && !generator->array_.empty())
            generator->lastIndex_ = static_cast<int>(platform::Random::shared().uniform(generator->array_.size()));
        return generator;
    }

    // A shuffled copy by the same rule.
    static std::vector<T> permutateArray(std::vector<T> array) {
        permutate(array);
        return array;
    }

    // The element at lastIndex, then advances (reshuffling after the last element when
    // permutateOnRestart is set); nothing for an empty list.
    std::optional<T> nextObject() {
        if (array_.empty())
            return std::nullopt;
        const int n = count();
        const int index = std::clamp(lastIndex_, 0, n - 1);
        T object = array_[static_cast<std::size_t>(index)];
        if (permutateOnRestart_ && index == n - 1)
            permutate(array_);
        lastIndex_ = (index + 1) % n;
        return object;
    }
    std::optional<T> currentObject() const {
        if (array_.empty())
            return std::nullopt;
        return array_[static_cast<std::size_t>(std::clamp(lastIndex_, 0, count() - 1))];
    }
    bool containsObject(const T& object) const {
        return std::find(array_.begin(), array_.end(), object) != array_.end();
    }
    int count() const { return static_cast<int>(array_.size()); }

    // Tells every element that `other` is played in their group.
    template <class Animation>
    void checkIfBetweenOtherAnimation(const Animation& other)
        requires requires(const T& element) { element->checkIfBetweenOtherAnimation(other); }
    {
        for (const auto& element : array_) {
            if (element)
                element->checkIfBetweenOtherAnimation(other);
        }
    }

    int lastIndex() const { return lastIndex_; }
    void setLastIndex(int index) { lastIndex_ = index; }
    const std::vector<T>& array() const { return array_; }
    bool permutateOnRestart() const { return permutateOnRestart_; }
    void setPermutateOnRestart(bool permutate) { permutateOnRestart_ = permutate; }

    std::string className() const override { return "PermutationGenerator"; }

private:
    static void permutate(std::vector<T>& array) {
        const std::size_t n = array.size();
        if (n < 2)
            return;
        const T last = array.back();
        auto& random = platform::Random::shared();
        for (std::size_t i = 0; i < 2 * n; ++i) {
            const std::size_t a = random.uniform(n);
            const std::size_t b = random.uniform(n);
            if (a != b)
                std::swap(array[a], array[b]);
        }
        if (array.front() == last)
            std::swap(array.front(), array.back());
    }

    int lastIndex_ = 0;
    std::vector<T> array_;
    bool permutateOnRestart_ = false;
};
