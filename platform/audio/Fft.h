#pragma once

// A small radix-2 complex FFT in the shape of the vector library the toy-code detection was
// written against: a setup made once for sizes up to 2^log2n, an in-place transform of split
// complex data (separate real and imaginary arrays), forward or inverse and unscaled (forward
// then inverse gives n times the input), and conversions between interleaved and split complex.
// Runs on KissFFT's float build.
//
//   createFftSetup(log2n, radix2)  -> FftSetup::create(log2n, FftRadix::radix2) (nullptr on failure)
//   fft_zip(setup, z, stride, log2n, direction) -> setup->fftZip(z, stride, log2n, direction)
//   ctoz / ztoc                    -> ctoz / ztoc below (strides in elements, not floats)
//   destroy the setup              -> let the std::unique_ptr go
//
// A setup may be shared between threads; transforms through one setup run one at a time.

#include <cstddef>
#include <memory>

namespace platform {

struct SplitComplex {
    float* realp;
    float* imagp;
};

struct Complex {
    float real;
    float imag;
};

enum class FftRadix { radix2 = 0, radix3 = 1, radix5 = 2 };
enum class FftDirection { forward = 1, inverse = -1 };

class FftSetup {
public:
    static constexpr unsigned kMaxLog2n = 24;

    // nullptr unless radix2 and log2n <= kMaxLog2n. Every buffer the transforms need is made here.
    static std::unique_ptr<FftSetup> create(unsigned log2n, FftRadix radix);
    ~FftSetup();
    FftSetup(const FftSetup&) = delete;
    FftSetup& operator=(const FftSetup&) = delete;

    unsigned log2n() const { return log2n_; }

    // In place over 2^log2n complex values at data.realp[k * stride], data.imagp[k * stride].
    // forward: X[k] = sum_j x[j] e^(-2 pi i j k / n); inverse: the same with +i. Unscaled.
    // Does nothing when log2n exceeds the setup's or stride < 1.
    void fftZip(const SplitComplex& data, long stride, unsigned log2n, FftDirection direction);

private:
    struct Impl;
    FftSetup(unsigned log2n, std::unique_ptr<Impl> impl);
    unsigned log2n_;
    std::unique_ptr<Impl> impl_;
};

// Interleaved to split: out.realp[k * outStride] = in[k * inStride].real (imag alike), k < n.
void ctoz(const Complex* in, long inStride, const SplitComplex& out, long outStride, std::size_t n);
// Split to interleaved: the reverse.
void ztoc(const SplitComplex& in, long inStride, Complex* out, long outStride, std::size_t n);

} // namespace platform
