/*
 * Matches each frame a helper sends against the requests still open, which are kept by serial.
 * asked() opens an entry, admit() judges a frame by its header alone and closes the entry once its
 * last answer is in, and oldestOpen() tells how long the helper has kept the program waiting. A
 * request has to be booked before its answer is judged, or that answer counts as broken.
 */
#include "platform/ui/web/PageAnswerBook.h"

#include "platform/ui/web/PageProtocol.h"

namespace platform {

namespace {

// The request each answer answers.
std::optional<PageMessageKind> requestOf(PageMessageKind answer) {
    switch (answer) {
    case PageMessageKind::laidOut:
        return PageMessageKind::layout;
    case PageMessageKind::pictureSet:
        return PageMessageKind::picture;
    case PageMessageKind::tile:
    case PageMessageKind::sharedTile:
    case PageMessageKind::tilesDone:
        return PageMessageKind::paint;
    default:
        return std::nullopt;
    }
}

} // namespace

void PageAnswerBook::asked(PageMessageKind kind, std::uint64_t serial, double at) {
    if (kind != PageMessageKind::layout && kind != PageMessageKind::picture && kind != PageMessageKind::paint)
        return;
    open_[serial] = {kind, at, 0};
    if (kind == PageMessageKind::layout)
        newestLayout_ = std::max(newestLayout_, serial);
}

PageAnswerBook::Verdict PageAnswerBook::admit(const PageFrame& frame) {
    if (frame.kind == PageMessageKind::log)
        return ++logLines_ <= kMaxLogLines ? Verdict::read : Verdict::broken;
    const auto request = requestOf(frame.kind);
    const auto it = open_.find(frame.serial);
    if (!request || it == open_.end() || it->second.kind != *request)
        return Verdict::broken;
    if (frame.kind == PageMessageKind::tile || frame.kind == PageMessageKind::sharedTile)
        return ++it->second.tiles <= PageBounds::kMaxTilesAPaint ? Verdict::read : Verdict::broken;
    // Closed before the verdict, so a stale layout stops counting as open too: with layouts 5 and
    // 8 asked, the answer to 5 is skipped and the one to 8 read.
    open_.erase(it);
    if (frame.kind == PageMessageKind::laidOut && frame.serial < newestLayout_)
        return Verdict::skip;
    return Verdict::read;
}

std::optional<double> PageAnswerBook::oldestOpen() const {
    // Serials grow as requests are sent.
    if (open_.empty())
        return std::nullopt;
    return open_.begin()->second.at;
}

} // namespace platform
