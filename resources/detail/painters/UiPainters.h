#pragma once

// Painters of the interface images. Each draws one family; a row's `param` and `text` pick the
// variant. All draw in points on a canvas already scaled to the device.

#include "resources/ResourceTables.h"

namespace resgen {

// Panels, bubbles and plates: param = style (see kPanelStyles in UiPainters.cpp).
void paintPanel(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// A stretchable shade: param 0 dark at the top, 1 dark at the bottom.
void paintShade(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// A glossy button with a caption: param = colour (0 green, 1 blue, 2 orange, 3 cream, 4 deep blue).
void paintButton(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// The store's pack button: navy, with a cream plate under the pack's black texts.
void paintPackButton(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// A big about-screen button: a panel with a symbol on its right (param = symbol).
void paintBigAboutButton(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// A round badge with a symbol (param = Symbol) or a short text.
void paintBadge(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// The record button: param 0 and 2 the blink pair, 1 at rest; 3 the replay's stop button.
void paintRecButton(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// Care buttons: param = type * 10 + state (state 0 off, 1..3 blink steps, 4 lit).
void paintCareButton(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// Vertical work gauge: param 0 background, 1..3 fills (toothbrush, shower, dryer), 4 mask, 5..7 red lines.
void paintGauge(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// Horizontal progress bars: param = part * 10 + style; part 0 frame, 1 bar, 2 mask.
void paintProgressBar(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// The digit strip of the number images.
void paintDigitStrip(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// The cross-promotion grid's page backgrounds: param 0 default, 1 blue, 2 red.
void paintGridBackground(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// The grid's page-control dots: param 0 blank, 1 filled.
void paintGridDot(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// Toothbrush timer panel parts: param 0 meter background, 1 meter fill, 2 seconds spinner.
void paintMeter(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// The microphone help pictures: param = step 1..4.
void paintMicStep(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);
// The notification guide's settings pictures: param 1 the first screen, 2 the settings list,
// 3 the apps list, 4 the app's switches; a red ring marks where to tap.
void paintNotificationStep(Canvas& canvas, const ImageSpec& spec, SizePt size, Device device);

// Symbols a badge or big button can show.
enum Symbol : int {
    kSymbolNone,
    kSymbolInfo,
    kSymbolClose,
    kSymbolCamera,
    kSymbolStopwatch,
    kSymbolPlay,
    kSymbolWheel,
    kSymbolCheck,
    kSymbolCheckOff,
    kSymbolCoin,
    kSymbolArrow,
    kSymbolToys,
    kSymbolGlobe,
    kSymbolQuestion,
    kSymbolToothpaste,
    kSymbolCross,
    kSymbolText, // the row's text
};

// Shared by the badges and the kitten pictures: draws a symbol centred at (cx, cy) of size s.
void drawSymbol(const Canvas& canvas, int symbol, double cx, double cy, double s, std::string_view text);

} // namespace resgen
