#include "marketing/QZTembrel.h"

bool QZTembrel::statusBarZeroSizeOniOS7() {
    return false;
}
