#pragma once

// QZFFT: an in-place radix-2 complex FFT of 2^log2n points over the platform's FFT setup, made on
// first use: interleaved complex data in, the unscaled transform out (forward then inverse gives
// n times the input).
//
// A setup that cannot be made is reported on the error output and the transform answers false,
// leaving the data as it was: the caller carries on without a spectrum instead of the process
// ending. One transform at a time per object.

#include "platform/audio/Fft.h"
#include "platform/core/Object.h"

#include <memory>
#include <vector>

class QZFFT : public platform::Object {
public:
    explicit QZFFT(int log2n) : fftLog2n_(log2n) {}
    ~QZFFT() override { destroyFFT(); }

    int fftLog2n() const { return fftLog2n_; }
    int size() const { return 1 << fftLog2n_; }

    // data holds size() interleaved complex values. False, with data unchanged, when the setup
    // cannot be made.
    bool doFFT(platform::Complex* data, bool inverse);

    // Frees the setup and its work arrays; the next transform makes them again.
    void destroyFFT();

protected:
    // The platform setup for 2^log2n points; null when it cannot be made.
    virtual std::unique_ptr<platform::FftSetup> makeFftSetup(int log2n);

private:
    bool setupFFT();

    int fftLog2n_;
    std::unique_ptr<platform::FftSetup> setup_;
    std::vector<float> real_;
    std::vector<float> imag_;
};
