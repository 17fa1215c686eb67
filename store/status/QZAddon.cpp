/*
 * Orders add-ons by comparing positions; subtracting them could overflow int.
 */
#include "store/status/QZAddon.h"

int QZAddon::comparePositions(const QZAddon& other) const {
    return position_ < other.position_ ? -1 : position_ > other.position_ ? 1 : 0;
}
