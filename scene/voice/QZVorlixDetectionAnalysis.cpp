// QZVorlixDetection's analysis of a full recording: spectra of 2,048-sample windows, and the
// slot-by-slot search for each toy's tone pair.

#include "scene/voice/QZVorlixDetection.h"

#include "scene/voice/QZFFT.h"

#include "platform/audio/Fft.h"
#include "platform/foundation/threads/RunLoop.h"

#include <cmath>

namespace {

// The level of a bin in dB, in single precision; a bin without power gets a level far below any
// threshold.
float binLevel(const platform::Complex& bin) {
    const float power = bin.real * bin.real + bin.imag * bin.imag;
    const float level = 10.0f * std::log10(power / 1e11f);
    return std::isinf(level) ? -1e11f : level;
}

} // namespace

std::optional<std::vector<QZPeakValues>>
QZVorlixDetection::doFFTAnalysis(const std::int16_t* samples, const std::vector<float>& frequencies) {
    if (!fft_)
        return std::nullopt;
    const int n = 1 << fftLog2Size_;
    std::vector<platform::Complex> data(std::size_t(n), platform::Complex{0, 0});
    for (int i = 0; i < n; ++i)
        data[std::size_t(i)].real = float(samples[i]);
    if (fft_->size() != n || !fft_->doFFT(data.data(), false))
        return std::nullopt;

    const int bins = n / 2;
    std::vector<float> level(static_cast<std::size_t>(bins));
    for (int k = 0; k < bins; ++k)
        level[std::size_t(k)] = binLevel(data[std::size_t(k)]);
    auto levelAt = [&](int k) { return k >= 0 && k < bins ? level[std::size_t(k)] : -1e11f; };

    std::vector<QZPeakValues> peaks;
    for (float frequency : frequencies) {
        const int i = int(float(n) * (frequency / float(recordSampleRate_)));
        const int centre = levelAt(i) < levelAt(i + 1) ? i + 1 : i;
        QZPeakValues values;
        for (int j = 0; j < QZPeakValues::kCount; ++j)
            values.setValue(levelAt(centre - QZPeakValues::kCentre + j), j);
        peaks.push_back(values);
    }
    return peaks;
}

bool QZVorlixDetection::windowHoldsAnswer(const std::vector<QZPeakValues>& peaks) const {
    for (std::size_t j = 0; j < peaks.size(); ++j) {
        if (!peaks[j].isPeak())
            return false;
        if (j >= freqBaseLinePeaks_.size() || !peaks[j].isPeakBigger(freqBaseLinePeaks_[j]))
            return false;
        if (lastDetectedToyPeaks_ && j < lastDetectedToyPeaks_->size() &&
            peaks[j].isPeakAnEcho((*lastDetectedToyPeaks_)[j]))
            return false;
    }
    return true;
}

int QZVorlixDetection::processToyWindow(const std::int16_t* samples, int length, int,
                                        const std::vector<float>& frequencies, int) {
    const int limit = WindowLimit(length);
    const int n = 1 << fftLog2Size_;
    const int step = n - n / 4;
    if (n >= limit) {
        lastDetectedToyPeaks_.reset();
        return -1;
    }
    // The first window is never analysed: the start of a slot may still hold the end of the
    // slot before.
    for (int offset = step; n + offset < limit; offset += step) {
        auto peaks = doFFTAnalysis(samples + offset, frequencies);
        if (!peaks)
            return -1;
        if (peaks->empty() || windowHoldsAnswer(*peaks)) {
            lastDetectedToyPeaks_ = std::move(peaks);
            return offset;
        }
    }
    lastDetectedToyPeaks_.reset();
    return -1;
}

void QZVorlixDetection::processRecorderBuffer(const std::shared_ptr<AQRecordToBuffer>& recorder) {
    if (!recorder || recorder->written() < recorder->capacity()) {
        platform::RunLoop::main().post(
            [self = sharedAs<QZVorlixDetection>()] { self->processRecorderBufferDone(); });
        return;
    }
    if (!fft_)
        fft_ = std::make_shared<QZFFT>(kFftLog2Size);
    const std::int16_t* samples = recorder->buffer();
    const int slotLength = SlotLength(recordSampleRate_);
    for (int toy = 0; toy < kToyCount && !shouldStop_; ++toy) {
        freqToWatch_ = FrequenciesForToy(toy);
        auto baseline = doFFTAnalysis(samples + BaselineStart(recordSampleRate_), freqToWatch_);
        // Without a spectrum (an FFT that cannot be set up) nothing can be told: the detection
        // completes with no toys.
        if (!baseline)
            break;
        freqBaseLinePeaks_ = std::move(*baseline);
        const int slotStart = SlotStart(recordSampleRate_) + toy * slotLength;
        if (processToyWindow(samples + slotStart, slotLength, toy, freqToWatch_, slotStart) >= 0)
            platform::RunLoop::main().post(
                [self = sharedAs<QZVorlixDetection>(), toy] { self->didRecognizeToy(toy); });
    }
    processRecorderBufferCleanUp();
}
