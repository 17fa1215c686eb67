/*
 * Runs a complex transform by copying the caller's interleaved values into two split arrays,
 * transforming those in place and copying them back. doFFT calls setupFFT each time, which does
 * work only when no setup exists and fails before the caller's data is touched.
 */
#include "scene/voice/QZFFT.h"

#include <cstdio>
#include <new>

std::unique_ptr<platform::FftSetup> QZFFT::makeFftSetup(int log2n) {
    if (log2n < 0)
        return nullptr;
    return platform::FftSetup::create(unsigned(log2n), platform::FftRadix::radix2);
}

bool QZFFT::setupFFT() {
    if (setup_)
        return true;
    setup_ = makeFftSetup(fftLog2n_);
    if (!setup_) {
        std::fprintf(stderr, "\nFFT_Setup failed to allocate enough memory  forthe real FFT.\n");
        return false;
    }
    try {
        real_.assign(std::size_t(size()), 0.0f);
        imag_.assign(std::size_t(size()), 0.0f);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "\nmalloc failed to allocate memory for  the real FFTsection of the sample.\n");
        // Dropping the setup too keeps the rule that a non-null setup_ means both arrays hold
        // size() elements, which the early return above relies on.
        destroyFFT();
        return false;
    }
    return true;
}

void QZFFT::destroyFFT() {
    setup_.reset();
    real_ = {};
    imag_ = {};
}

bool QZFFT::doFFT(platform::Complex* data, bool inverse) {
    if (!setupFFT())
        return false;
    const std::size_t n = std::size_t(size());
    const platform::SplitComplex split{real_.data(), imag_.data()};
    platform::ctoz(data, 1, split, 1, n);
    setup_->fftZip(split, 1, unsigned(fftLog2n_),
                   inverse ? platform::FftDirection::inverse : platform::FftDirection::forward);
    platform::ztoc(split, 1, data, 1, n);
    return true;
}
