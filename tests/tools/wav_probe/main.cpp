// wav_probe FILE [--segments] [--f0] [--peak] [--pairs] [--ref R1.wav[,R2.wav]]
//
// Measures a sound file (mixed to mono): its non-silent segments, each segment's median voiced
// fundamental, the peak, the count of exact pairs out[2k] = out[2k+1] per segment, and with --ref
// the fundamental and length ratios against the segments of reference files (taken in order).
// With no option it prints the segments and the peak. Bad input: one error line, exit status 2.

#include "platform/testing/media/AudioAnalysis.h"
#include "platform/testing/media/TestAudioFiles.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace ts = platform::testing;

namespace {

// Main returns this result directly, so each refused input ends the run with status 2. The text
// goes to standard error, apart from the measurements on standard output.
int fail(const std::string& message) {
    std::fprintf(stderr, "wav_probe: %s\n", message.c_str());
    return 2;
}

// Seconds and hertz rather than sample counts, so that files with different sample rates can be
// compared by ratio.
struct Measured {
    double seconds = 0; // segment length
    double f0 = 0;      // 0 when unvoiced
};

// Gives one entry per segment in the same order, because main uses one index for both lists.
// Dividing by the rate turns samples into seconds: 22050 samples at 44100 Hz are 0.5 s, and the
// cast keeps the fraction.
std::vector<Measured> measure(const ts::MonoSound& sound, const std::vector<ts::Segment>& segments) {
    std::vector<Measured> out;
    for (const ts::Segment& s : segments)
        out.push_back({double(s.length()) / sound.rate, ts::medianF0(sound.samples.data() + s.start, s.length(), sound.rate)});
    return out;
}

// Length-weighted mean fundamental of the voiced segments.
double overallF0(const std::vector<Measured>& m) {
    // Example: 1 s at 200 Hz and 3 s at 400 Hz give (200 + 1200) / 4 = 350 Hz. Unvoiced segments
    // enter neither sum, so they don't pull the mean towards 0.
    double sum = 0, weight = 0;
    for (const Measured& x : m)
        if (x.f0 > 0) {
            sum += x.f0 * x.seconds;
            weight += x.seconds;
        }
    return weight > 0 ? sum / weight : 0;
}

// Unlike overallF0 this counts unvoiced segments too; the silence between segments is left out.
double totalSeconds(const std::vector<Measured>& m) {
    double t = 0;
    for (const Measured& x : m)
        t += x.seconds;
    return t;
}

std::string ratioText(double a, double b) {
    // A zero stands for an unvoiced or empty side, for which no ratio exists; the test also
    // prevents a division by zero.
    if (a <= 0 || b <= 0)
        return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", a / b);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    std::string file;
    std::vector<std::string> refs;
    bool segmentsOpt = false, f0Opt = false, peakOpt = false, pairsOpt = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--segments")
            segmentsOpt = true;
        else if (a == "--f0")
            f0Opt = true;
        else if (a == "--peak")
            peakOpt = true;
        else if (a == "--pairs")
            pairsOpt = true;
        else if (a == "--ref" && i + 1 < argc) {
            // Takes the following argument as a comma-separated list and skips empty names, so
            // "a.wav,,b.wav" gives two files. A repeated --ref appends. As the last argument it
            // has no value and ends in the error branch below.
            std::stringstream list(argv[++i]);
            for (std::string r; std::getline(list, r, ',');)
                if (!r.empty())
                    refs.push_back(r);
        } else if (!a.empty() && a[0] != '-' && file.empty())
            file = a;
        else
            return fail("unexpected argument " + a +
                        " (usage: FILE [--segments] [--f0] [--peak] [--pairs] [--ref R1.wav[,R2.wav]])");
    }
    if (file.empty())
        return fail("no file given");
    // A --ref alone also counts as a choice and turns these defaults off.
    if (!segmentsOpt && !f0Opt && !peakOpt && !pairsOpt && refs.empty())
        segmentsOpt = peakOpt = true;

    ts::MonoSound sound;
    if (platform::OSStatus err = ts::readMono16(file, sound))
        return fail("cannot read " + file + ": " + ts::readErrorText(err));
    // One slot per name, so that sound r belongs to refs[r]. All files are read before anything is
    // printed; an unreadable reference therefore leaves no partial report.
    std::vector<ts::MonoSound> refSounds(refs.size());
    for (std::size_t r = 0; r < refs.size(); ++r)
        if (platform::OSStatus err = ts::readMono16(refs[r], refSounds[r]))
            return fail("cannot read " + refs[r] + ": " + ts::readErrorText(err));

    const auto segments = ts::nonSilentSegments(sound.samples.data(), sound.samples.size(), sound.rate);
    const auto measured = measure(sound, segments);
    std::printf("%s: %d Hz, %zu samples (%.3f s), %zu segments\n", file.c_str(), sound.rate, sound.samples.size(),
                double(sound.samples.size()) / sound.rate, segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const ts::Segment& s = segments[i];
        std::string line = "segment " + std::to_string(i + 1) + ":";
        char part[96];
        if (segmentsOpt) {
            std::snprintf(part, sizeof part, " %.3f-%.3f s (%.3f s)", double(s.start) / sound.rate,
                          double(s.end) / sound.rate, measured[i].seconds);
            line += part;
        }
        if (f0Opt) {
            // The " unvoiced" format has no conversion, and printf ignores the surplus argument.
            std::snprintf(part, sizeof part, measured[i].f0 > 0 ? " f0 %.1f Hz" : " unvoiced", measured[i].f0);
            line += part;
        }
        if (pairsOpt) {
            // The division rounds down: a segment of 9 samples holds 4 pairs.
            std::snprintf(part, sizeof part, " pairs %zu of %zu", ts::exactPairs(sound.samples.data(), s.start, s.end),
                          s.length() / 2);
            line += part;
        }
        // With only --peak or --ref the line was built but stays unprinted.
        if (segmentsOpt || f0Opt || pairsOpt)
            std::printf("%s\n", line.c_str());
    }
    if (peakOpt)
        std::printf("peak %d\n", ts::peakMagnitude(sound.samples.data(), sound.samples.size()));

    if (!refs.empty()) {
        // The segments of all references form one list in argument order: files with 2 and 1
        // segments give references 1 to 3.
        std::vector<Measured> refMeasured;
        for (const ts::MonoSound& r : refSounds) {
            auto m = measure(r, ts::nonSilentSegments(r.samples.data(), r.samples.size(), r.rate));
            refMeasured.insert(refMeasured.end(), m.begin(), m.end());
        }
        // Pairing by index makes sense only with equal counts; otherwise just the overall line is
        // printed.
        if (refMeasured.size() == measured.size())
            for (std::size_t i = 0; i < measured.size(); ++i)
                std::printf("segment %zu against reference %zu: f0 ratio %s, length ratio %s\n", i + 1, i + 1,
                            ratioText(measured[i].f0, refMeasured[i].f0).c_str(),
                            ratioText(measured[i].seconds, refMeasured[i].seconds).c_str());
        std::printf("overall against %zu reference segments: f0 ratio %s, length ratio %s\n", refMeasured.size(),
                    ratioText(overallF0(measured), overallF0(refMeasured)).c_str(),
                    ratioText(totalSeconds(measured), totalSeconds(refMeasured)).c_str());
    }
    return 0;
}
