/*
 * Wraps KissFFT so that one setup transforms split complex data of size 2^k up to its limit.
 * create makes the plans and scratch buffers in advance; fftZip gathers the strided values into
 * scratch, runs the plan for the size and direction, and scatters the result back, all under the
 * setup's mutex. ctoz and ztoc use no setup and take no lock.
 */
#include "platform/audio/Fft.h"

#include <kiss_fft.h>

#include <mutex>
#include <vector>

namespace platform {

struct FftSetup::Impl {
    std::mutex mutex;
    // One plan per size 2^k, k = 0..log2n, for each direction.
    std::vector<kiss_fft_cfg> forward;
    std::vector<kiss_fft_cfg> inverse;
    // Scratch shared by every transform through this setup, which is why fftZip must hold the
    // mutex from gathering to scattering.
    std::vector<kiss_fft_cpx> in;
    std::vector<kiss_fft_cpx> out;

    ~Impl() {
        for (kiss_fft_cfg c : forward)
            kiss_fft_free(c);
        for (kiss_fft_cfg c : inverse)
            kiss_fft_free(c);
    }
};

FftSetup::FftSetup(unsigned log2n, std::unique_ptr<Impl> impl) : log2n_(log2n), impl_(std::move(impl)) {}

FftSetup::~FftSetup() = default;

std::unique_ptr<FftSetup> FftSetup::create(unsigned log2n, FftRadix radix) {
    if (radix != FftRadix::radix2 || log2n > kMaxLog2n)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    for (unsigned k = 0; k <= log2n; ++k) {
        kiss_fft_cfg f = kiss_fft_alloc(1 << k, 0, nullptr, nullptr);
        kiss_fft_cfg i = kiss_fft_alloc(1 << k, 1, nullptr, nullptr);
        // Each plan goes into its vector before the failure check, so when only one of the pair
        // was made, Impl's destructor still frees it along with the earlier sizes.
        if (f)
            impl->forward.push_back(f);
        if (i)
            impl->inverse.push_back(i);
        if (!f || !i)
            return nullptr;
    }
    impl->in.resize(std::size_t(1) << log2n);
    impl->out.resize(std::size_t(1) << log2n);
    return std::unique_ptr<FftSetup>(new FftSetup(log2n, std::move(impl)));
}

void FftSetup::fftZip(const SplitComplex& data, long stride, unsigned log2n, FftDirection direction) {
    if (log2n > log2n_ || stride < 1 || !data.realp || !data.imagp)
        return;
    const std::size_t n = std::size_t(1) << log2n;
    std::lock_guard lock(impl_->mutex);
    kiss_fft_cpx* in = impl_->in.data();
    kiss_fft_cpx* out = impl_->out.data();
    for (std::size_t k = 0; k < n; ++k) {
        in[k].r = data.realp[k * stride];
        in[k].i = data.imagp[k * stride];
    }
    // A plan's index is its log2n: 1,024 points use entry 10, filled by create at k = 10.
    kiss_fft(direction == FftDirection::forward ? impl_->forward[log2n] : impl_->inverse[log2n], in, out);
    for (std::size_t k = 0; k < n; ++k) {
        data.realp[k * stride] = out[k].r;
        data.imagp[k * stride] = out[k].i;
    }
}

void ctoz(const Complex* in, long inStride, const SplitComplex& out, long outStride, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        out.realp[k * outStride] = in[k * inStride].real;
        out.imagp[k * outStride] = in[k * inStride].imag;
    }
}

void ztoc(const SplitComplex& in, long inStride, Complex* out, long outStride, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        out[k * outStride].real = in.realp[k * inStride];
        out[k * outStride].imag = in.imagp[k * inStride];
    }
}

} // namespace platform
