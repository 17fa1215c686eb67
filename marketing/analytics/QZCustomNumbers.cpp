/*
 * Builds the grid's digit pictures by choosing strip and cell sizes per idiom; the tablet sizes
 * double the phone's: 36 for 18, 56 for 28, 100 for 50.
 */
#include "marketing/analytics/QZCustomNumbers.h"

#include "marketing/detail/GridScreenSupport.h"

using marketing::detail::gridImagePath;
using marketing::detail::isPadIdiom;

QZCustomNumbers::QZCustomNumbers()
    : CustomNumbers(isPadIdiom() ? gridImagePath("percents-forRaisingIpad.png") : gridImagePath("percents-forRaising.png"),
                    isPadIdiom() ? 36 : 18, isPadIdiom() ? 56 : 28, isPadIdiom() ? 100 : 50) {}

std::shared_ptr<QZCustomNumbers> QZCustomNumbers::create() { return std::make_shared<QZCustomNumbers>(); }
