/*
 * Walks an array with a cyclic index and, if asked, reshuffles it at the end of each round.
 * nextObject reshuffles before it moves the index on, while the element just read is still at the
 * back, which is where repermutate looks for it.
 */
#include "shell/foundation/QZPermutationGenerator.h"

#include "platform/core/Random.h"

#include <algorithm>
#include <utility>

using platform::Array;
using platform::Random;
using platform::Value;

std::shared_ptr<QZPermutationGenerator> QZPermutationGenerator::create() {
    return create(Array{Value(0)}, true, false);
}

std::shared_ptr<QZPermutationGenerator> QZPermutationGenerator::create(Array array) {
    return create(std::move(array), true, false);
}

std::shared_ptr<QZPermutationGenerator> QZPermutationGenerator::create(Array array, bool repermutate,
                                                                       bool randomStart) {
    auto generator = std::make_shared<QZPermutationGenerator>();
    generator->array_ = std::move(array);
    if (repermutate)
        generator->repermutate();
    // An empty array has no index to draw: start at 0 rather than divide by zero.
    if (randomStart && !generator->array_.empty())
        generator->lastIndex_ = static_cast<int>(Random::shared().uniform(generator->array_.size()));
    return generator;
}

std::optional<Value> QZPermutationGenerator::nextObject() {
    if (array_.empty())
        return std::nullopt;
    const int n = count();
    // setLastIndex accepts any number, so the index is clamped: with 3 elements, 7 reads index 2
    // and -1 reads index 0.
    const int index = std::clamp(lastIndex_, 0, n - 1);
    // Copied before the reshuffle, which may put another element in this slot.
    Value object = array_[static_cast<std::size_t>(index)];
    if (permutateOnRestart_ && index == n - 1)
        repermutate();
    lastIndex_ = (index + 1) % n;
    return object;
}

std::optional<Value> QZPermutationGenerator::currentObject() const {
    if (array_.empty())
        return std::nullopt;
    return array_[static_cast<std::size_t>(std::clamp(lastIndex_, 0, count() - 1))];
}

bool QZPermutationGenerator::containsObject(const Value& object) const {
    return std::find(array_.begin(), array_.end(), object) != array_.end();
}

void QZPermutationGenerator::repermutate() {
    const std::size_t n = array_.size();
    // Fewer than two elements have no other order, and an empty array has no back() to read.
    if (n < 2)
        return;
    const Value last = array_.back();
    auto& random = Random::shared();
    for (std::size_t i = 0; i < 2 * n; ++i) {
        const std::size_t a = random.uniform(n);
        const std::size_t b = random.uniform(n);
        if (a != b)
            std::swap(array_[a], array_[b]);
    }
    // If [A, B, C] was shuffled to [C, A, B], C would come twice running; the exchange gives [B,
    // A, C].
    if (array_.front() == last)
        std::swap(array_.front(), array_.back());
}
