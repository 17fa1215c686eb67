/*
 * Checks the in-place FFT against a slow double-precision reference, then through round trips,
 * strides, refused sizes and conversions between complex layouts. Signals come from a seeded
 * generator, so a failure can be repeated, and float results are judged by their relative error
 * against the reference.
 */
#include "platform/audio/Fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

using platform::Complex;
using platform::FftDirection;
using platform::FftRadix;
using platform::FftSetup;
using platform::SplitComplex;

namespace {

// Sums the DFT directly: out[k] adds up x[j] turned by sign * 2 pi * j * k / n, with no scaling.
// This costs n * n steps, which is fine for the 1024 points used at most.
std::vector<std::complex<double>> naiveDft(const std::vector<std::complex<double>>& x, int sign) {
    const std::size_t n = x.size();
    std::vector<std::complex<double>> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::complex<double> sum = 0;
        // The product j * k is reduced modulo n before it becomes an angle, which keeps the angle
        // within one turn and so precise. With n = 8, j = 5 and k = 7, 35 becomes 3.
        for (std::size_t j = 0; j < n; ++j)
            sum += x[j] * std::polar(1.0, sign * 2 * M_PI * double(j * k % n) / double(n));
        out[k] = sum;
    }
    return out;
}

std::vector<std::complex<double>> randomSignal(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> d(-1, 1);
    std::vector<std::complex<double>> x(n);
    for (auto& v : x)
        v = {d(gen), d(gen)};
    return x;
}

// Root of the summed squared differences over the summed squares of the reference; std::norm is
// already the squared magnitude. The reference must not be all zeros, or this divides by zero.
double relativeError(const std::vector<float>& re, const std::vector<float>& im,
                     const std::vector<std::complex<double>>& ref, std::size_t stride = 1) {
    double err = 0, norm = 0;
    for (std::size_t k = 0; k < ref.size(); ++k) {
        err += std::norm(std::complex<double>(re[k * stride], im[k * stride]) - ref[k]);
        norm += std::norm(ref[k]);
    }
    return std::sqrt(err / norm);
}

} // namespace

TEST(FftTest, MatchesNaiveDftBothDirections) {
    // One setup made for 1024 points serves the smaller sizes too, down to log2n 0, where a single
    // value is its own transform.
    auto setup = FftSetup::create(10, FftRadix::radix2);
    ASSERT_TRUE(setup);
    for (unsigned log2n : {0u, 1u, 3u, 8u, 10u}) {
        for (FftDirection dir : {FftDirection::forward, FftDirection::inverse}) {
            SCOPED_TRACE(testing::Message() << "log2n " << log2n << " dir " << int(dir));
            const std::size_t n = std::size_t(1) << log2n;
            const auto x = randomSignal(n, 17 + log2n);
            std::vector<float> re(n), im(n);
            for (std::size_t k = 0; k < n; ++k) {
                re[k] = float(x[k].real());
                im[k] = float(x[k].imag());
            }
            setup->fftZip(SplitComplex{re.data(), im.data()}, 1, log2n, dir);
            EXPECT_LT(relativeError(re, im, naiveDft(x, dir == FftDirection::forward ? -1 : 1)), 1e-4);
        }
    }
}

// Neither direction scales, so a forward and an inverse pass over 512 points return 512 times the
// input.
TEST(FftTest, ForwardThenInverseGivesNTimesTheInputWithStride) {
    const unsigned log2n = 9;
    const std::size_t n = 512, stride = 3;
    auto setup = FftSetup::create(log2n, FftRadix::radix2);
    ASSERT_TRUE(setup);
    const auto x = randomSignal(n, 5);
    // The filler value 99 marks the places a stride of 3 must skip.
    std::vector<float> re(n * stride, 99.f), im(n * stride, 99.f);
    for (std::size_t k = 0; k < n; ++k) {
        re[k * stride] = float(x[k].real());
        im[k * stride] = float(x[k].imag());
    }
    SplitComplex z{re.data(), im.data()};
    setup->fftZip(z, long(stride), log2n, FftDirection::forward);
    setup->fftZip(z, long(stride), log2n, FftDirection::inverse);
    std::vector<std::complex<double>> scaled(n);
    for (std::size_t k = 0; k < n; ++k)
        scaled[k] = x[k] * double(n);
    EXPECT_LT(relativeError(re, im, scaled, stride), 1e-5);
    // Values between the strided ones are untouched.
    EXPECT_EQ(re[1], 99.f);
    // The last index is 1535, while the last value used sits at 511 * 3 = 1533.
    EXPECT_EQ(im[n * stride - 1], 99.f);
}

TEST(FftTest, SetupRefusesOtherRadixesAndSizesBeyondIt) {
    EXPECT_FALSE(FftSetup::create(4, FftRadix::radix3));
    EXPECT_FALSE(FftSetup::create(FftSetup::kMaxLog2n + 1, FftRadix::radix2));
    auto setup = FftSetup::create(3, FftRadix::radix2);
    ASSERT_TRUE(setup);
    // Had the transform run, sixteen ones would have become 16 in the first place and zeros
    // elsewhere, so unchanged ones prove that it did nothing. The arrays have room for the full 16
    // points.
    std::vector<float> re(16, 1.f), im(16, 0.f);
    setup->fftZip(SplitComplex{re.data(), im.data()}, 1, 4, FftDirection::forward);
    EXPECT_EQ(re, std::vector<float>(16, 1.f)); // a size beyond the setup is left alone
}

TEST(FftTest, InterleavedAndSplitConvertBothWays) {
    const std::vector<Complex> in = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    std::vector<float> re(4), im(4);
    SplitComplex z{re.data(), im.data()};
    platform::ctoz(in.data(), 1, z, 1, 4);
    EXPECT_EQ(re, (std::vector<float>{1, 3, 5, 7}));
    EXPECT_EQ(im, (std::vector<float>{2, 4, 6, 8}));
    // Every other element, the way a real signal is packed as complex pairs.
    std::vector<float> re2(2), im2(2);
    // The stride counts whole complex pairs: 2 picks elements 0 and 2, whose real parts are 1 and
    // 5.
    platform::ctoz(in.data(), 2, SplitComplex{re2.data(), im2.data()}, 1, 2);
    EXPECT_EQ(re2, (std::vector<float>{1, 5}));
    std::vector<Complex> back(4);
    platform::ztoc(z, 1, back.data(), 1, 4);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(back[k].real, in[k].real);
        EXPECT_EQ(back[k].imag, in[k].imag);
    }
}
