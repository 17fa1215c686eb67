/*
 * Mixes 16-bit mono blocks placed at absolute sample positions and writes the sum to a WAV file.
 * add() sums into pending_, whose front is the sample at position written_; writeUpTo() takes
 * samples from there, limits them and advances written_. What has been written cannot be changed,
 * so blocks must be added before their range is written.
 */
#include "platform/audio/detail/SpeakerMix.h"

#include "platform/audio/ExtAudioFile.h"

#include <algorithm>
#include <limits>

namespace platform::detail {

OSStatus SpeakerMix::create(const std::string& path, int rate, std::unique_ptr<SpeakerMix>& mix) {
    mix.reset();
    std::unique_ptr<SpeakerMix> made(new SpeakerMix);
    if (OSStatus status = ExtAudioFile::createWithURL(path, AudioFileType::wave,
                                                      AudioStreamFormat::linearPcmInt(rate, 1, 16), made->file_))
        return status;
    mix = std::move(made);
    return kAudioNoError;
}

SpeakerMix::~SpeakerMix() = default;

void SpeakerMix::add(std::int64_t at, const std::int16_t* samples, std::size_t n) {
    if (at < written_) {
        // Only the part not yet written can be mixed in. With written_ at 1000, a block of 300 at
        // 900 loses its first 100 samples and the other 200 start at offset 0. A block wholly in
        // the past shrinks to nothing.
        const auto skip = std::size_t(std::min<std::int64_t>(written_ - at, std::int64_t(n)));
        samples += skip;
        n -= skip;
        at = written_;
    }
    const auto offset = std::size_t(at - written_);
    // Growing with zeros also fills a gap between the pending samples and a block that starts
    // later.
    if (pending_.size() < offset + n)
        pending_.resize(offset + n, 0);
    for (std::size_t i = 0; i < n; ++i)
        pending_[offset + i] += samples[i];
}

OSStatus SpeakerMix::writeUpTo(std::int64_t end, std::size_t minimum) {
    if (!file_ || end <= written_ || std::size_t(end - written_) < minimum)
        return kAudioNoError;
    std::int16_t block[4096];
    while (written_ < end) {
        const auto n = std::size_t(std::min<std::int64_t>(end - written_, std::int64_t(std::size(block))));
        for (std::size_t i = 0; i < n; ++i) {
            std::int32_t v = 0;
            // Positions that no block reached are written as silence, which keeps the file in step
            // with the timeline.
            if (!pending_.empty()) {
                v = pending_.front();
                pending_.pop_front();
            }
            // The limit applies to the finished sum rather than to each add, so the order in which
            // blocks arrive does not change the result.
            block[i] = std::int16_t(std::clamp<std::int32_t>(v, std::numeric_limits<std::int16_t>::min(),
                                                             std::numeric_limits<std::int16_t>::max()));
        }
        if (OSStatus status = file_->write(std::uint32_t(n), block))
            return status;
        written_ += std::int64_t(n);
    }
    return kAudioNoError;
}

OSStatus SpeakerMix::finish(std::int64_t end) {
    if (!file_)
        return kAudioNoError;
    // Writes to whichever is later, the given end or the last pending sample, so no tail is cut
    // off. The file is closed even if this fails, and the write error takes precedence over the
    // closing one.
    OSStatus status = writeUpTo(std::max(end, written_ + std::int64_t(pending_.size())), 0);
    OSStatus closed = file_->dispose();
    file_.reset();
    return status ? status : closed;
}

} // namespace platform::detail
