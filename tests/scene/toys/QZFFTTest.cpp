// The detector's FFT: unscaled forward and inverse transforms of interleaved data, and a setup
// that cannot be made.

#include "scene/voice/QZFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Data = std::vector<platform::Complex>;

TEST(QZFFTTest, ACosineLandsInItsTwoBinsUnscaled) {
    QZFFT fft(6);
    const int n = fft.size();
    ASSERT_EQ(n, 64);
    Data data(64);
    for (int i = 0; i < n; ++i)
        data[std::size_t(i)] = {float(std::cos(2 * M_PI * 5 * i / n)), 0};
    const Data input = data;
    ASSERT_TRUE(fft.doFFT(data.data(), false));
    for (int k = 0; k < n; ++k) {
        SCOPED_TRACE(k);
        const float expected = (k == 5 || k == n - 5) ? n / 2.0f : 0.0f;
        EXPECT_NEAR(data[std::size_t(k)].real, expected, 1e-3);
        EXPECT_NEAR(data[std::size_t(k)].imag, 0, 1e-3);
    }
    // Forward then inverse gives n times the input.
    ASSERT_TRUE(fft.doFFT(data.data(), true));
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(data[std::size_t(i)].real, n * input[std::size_t(i)].real, 1e-3);
        EXPECT_NEAR(data[std::size_t(i)].imag, 0, 1e-3);
    }
}

class FailingFFT : public QZFFT {
public:
    using QZFFT::QZFFT;

protected:
    std::unique_ptr<platform::FftSetup> makeFftSetup(int) override { return nullptr; }
};

TEST(QZFFTTest, ASetupThatCannotBeMadeIsReportedAndLeavesTheDataAlone) {
    FailingFFT fft(4);
    Data data(16, platform::Complex{1, 2});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(fft.doFFT(data.data(), false));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\nFFT_Setup failed to allocate enough memory  forthe real FFT.\n");
    for (const auto& c : data)
        EXPECT_TRUE(c.real == 1 && c.imag == 2);

    // Beyond what the platform setup offers, the plain FFT refuses the same way.
    QZFFT huge(30);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(huge.doFFT(data.data(), false));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("FFT_Setup failed"), std::string::npos);
}

} // namespace
