#pragma once

// The UI library's process-wide state sits in one place: the shared Application (its windows,
// key window, delegate, installed URL schemes and flags), the first responder, the text measurer
// labels and controls lay out with, and the stream silencer. Tests reset it in TearDown.

namespace platform {

class TextMeasurer;

// The measurer for label sizing and fitting (TextMeasurer::standard() unless set). Drawing always
// uses the installed fonts; tests set a FixedTextMeasurer so sizes do not depend on the machine.
const TextMeasurer& uiTextMeasurer();
// Null: back to the standard measurer. The measurer must outlive its use.
void setUiTextMeasurer(const TextMeasurer* measurer);

// Test-only: a fresh Application, no first responder, the standard measurer.
void resetUiStateForTesting();

} // namespace platform
