// The analysis of a recording, slot by slot: which windows are looked at, what counts as a toy's
// answer, and how a detection carries over to the next slot.

#include "ToyAnswerSignals.h"

#include "scene/voice/QZFFT.h"
#include "scene/voice/QZVorlixDetection.h"

#include <gtest/gtest.h>

using namespace toytest;

namespace {

TEST(QZVorlixDetectionSlotsTest, SlotsAreSinglePrecisionProductsTruncated) {
    EXPECT_EQ(QZVorlixDetection::RecordingCapacity(44100), kRecordingLength);
    EXPECT_EQ(QZVorlixDetection::SlotStart(44100), kSlotStarts[0]);
    EXPECT_EQ(QZVorlixDetection::SlotLength(44100), kSlotLength);
    EXPECT_EQ(QZVorlixDetection::BaselineStart(44100), kBaselineStart);
    // The double product would give 8,378.
    EXPECT_EQ(QZVorlixDetection::WindowLimit(8820), 8379);
    for (int toy = 0; toy < 3; ++toy) {
        SCOPED_TRACE(toy);
        EXPECT_EQ(QZVorlixDetection::FrequenciesForToy(toy),
                  (std::vector<float>{float(kPairs[toy][0]), float(kPairs[toy][1])}));
    }
    EXPECT_TRUE(QZVorlixDetection::FrequenciesForToy(3).empty());
    EXPECT_EQ(QZVorlixDetection::create()->freqToWatch(), (std::vector<float>{1000, 4000}));
}

class QZVorlixDetectionAnalysisTest : public ::testing::Test {
protected:
    void SetUp() override { detection_->setFft(std::make_shared<QZFFT>(11)); }

    // The slot of `toy` in the recording, as the analysis looks at it: the answer's window offset or -1.
    int slot(const std::vector<std::int16_t>& recording, int toy) {
        const auto frequencies = QZVorlixDetection::FrequenciesForToy(toy);
        auto baseline = detection_->doFFTAnalysis(recording.data() + kBaselineStart, frequencies);
        EXPECT_TRUE(baseline);
        detection_->setFreqBaseLinePeaks(baseline.value_or(std::vector<QZPeakValues>{}));
        return detection_->processToyWindow(recording.data() + kSlotStarts[toy], kSlotLength, toy,
                                            frequencies, kSlotStarts[toy]);
    }

    std::shared_ptr<QZVorlixDetection> detection_ = QZVorlixDetection::create();
};

TEST_F(QZVorlixDetectionAnalysisTest, TheCentreIsTheLouderOfTheTwoBinsAroundTheFrequency) {
    // 1,000 Hz lies at bin 46.4 of 2,048 points (centre 46), 4,000 Hz at 185.8 (centre 186).
    auto recording = answerRecording({{0}});
    auto peaks = detection_->doFFTAnalysis(recording.data() + kSlotStarts[0] + 2048, {1000, 4000});
    ASSERT_TRUE(peaks);
    ASSERT_EQ(peaks->size(), 2u);
    for (const QZPeakValues& p : *peaks) {
        EXPECT_TRUE(p.isPeak());
        EXPECT_GT(p.getValueForIndex(2), 10); // about 19 dB for an amplitude of 4,000
    }
    // Digital silence has no level at all.
    const std::vector<std::int16_t> silence(2048, 0);
    peaks = detection_->doFFTAnalysis(silence.data(), {1000});
    ASSERT_TRUE(peaks);
    EXPECT_EQ((*peaks)[0].getValueForIndex(2), -1e11f);
    // Without an FFT there is no analysis.
    detection_->setFft(nullptr);
    EXPECT_FALSE(detection_->doFFTAnalysis(silence.data(), {1000}));
}

TEST_F(QZVorlixDetectionAnalysisTest, BothTonesMustStandAboveTheMinimumAndTheBaseline) {
    struct Case {
        const char* what;
        std::vector<Answer> answers;
        int offset;
    };
    const Case cases[] = {
        {"both tones", {{1}}, 1536},
        {"the lower tone alone", {{1, 4000, 0, kSlotLength, true, false}}, -1},
        {"the higher tone alone", {{1, 4000, 0, kSlotLength, false, true}}, -1},
        {"below -15 dB", {{1, 40}}, -1},
        {"above -15 dB", {{1, 150}}, 1536},
        {"another toy's pair", {{0}, {2}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(slot(answerRecording(c.answers), 1), c.offset);
    }

    // The same tones, louder in the baseline window: the room's sound, not an answer.
    auto recording = answerRecording({{1}});
    addTone(recording, kBaselineStart, 2048, 1300, 8000);
    addTone(recording, kBaselineStart, 2048, 3700, 8000);
    EXPECT_EQ(slot(recording, 1), -1);
}

TEST_F(QZVorlixDetectionAnalysisTest, TheFirstWindowIsNeverLookedAtNorAnythingPastTheLimit) {
    struct Case {
        const char* what;
        int from, length;
        int offset;
    };
    const Case cases[] = {
        {"only in the first window", 0, 1536, -1},
        {"the second window", 1536, 2048, 1536},
        // Windows overlap by 512 samples: a tone in the last window alone starts after the one before.
        {"the last window", 6656, 1536, 6144},
        {"past the last window", 8192, 628, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(slot(answerRecording({{2, 4000, c.from, c.length, true, true, true}}), 2), c.offset);
    }
}

TEST_F(QZVorlixDetectionAnalysisTest, ASlotFarBelowTheDetectionBeforeItCountsAsItsEcho) {
    struct Case {
        const char* what;
        double laterAmplitude;
        int offset;
    };
    const Case cases[] = {
        {"26 dB below", 400, -1},
        {"20 dB below", 800, 1536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Toys 0 and 2 share their pair; toy 2's slot is looked at right after toy 0's.
        const auto recording = answerRecording({{0, 8000}, {2, c.laterAmplitude}});
        ASSERT_EQ(slot(recording, 0), 1536);
        ASSERT_TRUE(detection_->lastDetectedToyPeaks());
        EXPECT_EQ(slot(recording, 2), c.offset);
    }
}

TEST_F(QZVorlixDetectionAnalysisTest, ASlotWithoutAnswerClearsTheDetectionCarriedOver) {
    const auto recording = answerRecording({{0, 8000}, {2, 400}});
    ASSERT_EQ(slot(recording, 0), 1536);
    EXPECT_EQ(slot(recording, 1), -1);
    EXPECT_FALSE(detection_->lastDetectedToyPeaks());
    EXPECT_EQ(slot(recording, 2), 1536);
    ASSERT_TRUE(detection_->lastDetectedToyPeaks());
    EXPECT_EQ(detection_->lastDetectedToyPeaks()->size(), 2u);
}

TEST_F(QZVorlixDetectionAnalysisTest, WithoutFrequenciesTheFirstWindowLookedAtAnswers) {
    const auto recording = answerRecording({});
    detection_->setFreqBaseLinePeaks({});
    EXPECT_EQ(detection_->processToyWindow(recording.data(), kSlotLength, 0, {}, 0), 1536);
    ASSERT_TRUE(detection_->lastDetectedToyPeaks());
    EXPECT_TRUE(detection_->lastDetectedToyPeaks()->empty());
    // A slot shorter than a window answers nothing.
    EXPECT_EQ(detection_->processToyWindow(recording.data(), 2000, 0, {1000}, 0), -1);
    EXPECT_FALSE(detection_->lastDetectedToyPeaks());
}

} // namespace
