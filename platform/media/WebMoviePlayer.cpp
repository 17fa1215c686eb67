/*
 * Gives the caller an opaque handle whose lifetime is the playback's: everything started for a
 * movie is undone in the Playback destructor. A file address goes straight to play(), while an
 * http(s) one gathers the body in memory through the connection's callbacks, writes it to a
 * temporary file and then takes the same path. The connection and the notification handler refer
 * to the playback weakly, so neither keeps it alive once the caller lets go.
 */
#include "platform/media/WebMoviePlayer.h"

#include "platform/media/MoviePlayerController.h"

#include "platform/core/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/data/Url.h"
#include "platform/foundation/data/Uuid.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/net/UrlConnection.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

// One <video>'s playback: its fetch, then its movie.
class Playback final : public Object, public UrlConnectionDelegate {
public:
    // The box is held weakly: it may go away during a fetch, and play() then does nothing.
    Playback(std::weak_ptr<View> box, std::function<void()> ended)
        : box_(std::move(box)), ended_(std::move(ended)) {}

    // connection_ is set only while a fetch runs, and player_ only once a movie was started.
    // fetchedPath_ stays empty for a file address, so a movie played where it lies is not deleted.
    ~Playback() override {
        if (connection_)
            connection_->cancel();
        if (player_) {
            NotificationCenter::defaultCenter().removeObserver(*this);
            player_->stop();
            player_->view()->removeFromSuperview();
        }
        if (!fetchedPath_.empty())
            FileSystem::removeItem(fetchedPath_);
    }

    // Needs the object to be owned by a shared_ptr already, for weakAs, so it cannot move into the
    // constructor.
    bool fetch(const std::string& url) {
        UrlRequest request(url);
        request.maximumBodyLength = WebMoviePlayer::kMaxMovieBytes;
        connection_ = UrlConnection::create(request, weakAs<Playback>());
        return connection_ != nullptr;
    }

    void play(const std::string& path) {
        auto box = box_.lock();
        if (!box)
            return;
        player_ = MoviePlayerController::create(path);
        player_->setControlStyle(MovieControlStyle::none);
        // Bound to this player_, so other movies' ends are not heard. The reason is not looked at:
        // a movie that cannot be opened calls ended_ too. The locked self keeps the playback alive
        // if ended_ drops the handle.
        NotificationCenter::defaultCenter().addObserver(weakAs<Playback>(),
                                                        kMoviePlayerPlaybackDidFinishNotification, player_,
                                                        [weak = weakAs<Playback>()](const Notification&) {
                                                            if (auto self = weak.lock(); self && self->ended_)
                                                                self->ended_();
                                                        });
        auto view = player_->view();
        view->setFrame(box->bounds());
        // Index 0 puts the movie beneath whatever else the box holds.
        box->insertSubview(view, 0);
        player_->play();
    }

    void connectionDidReceiveResponse(UrlConnection&, const HttpResponse& response) override {
        // A further response starts the body over, so only the last one's bytes are kept.
        status_ = response.statusCode;
        body_.clear();
    }
    void connectionDidReceiveData(UrlConnection&, const Data& data) override {
        body_.insert(body_.end(), data.begin(), data.end());
    }
    void connectionDidFailWithError(UrlConnection& connection, const Error& error) override {
        Log::info("a page's movie could not be fetched: " + connection.currentRequest().url + ": " +
                  error.localizedDescription());
        connection_.reset();
    }
    void connectionDidFinishLoading(UrlConnection& connection) override {
        // Copied before the reset, which may release the connection that the parameter refers to.
        const std::string url = connection.currentRequest().url;
        connection_.reset();
        // Keeps an error page, such as a 404's text, from being written out and opened as a movie.
        if (status_ < 200 || status_ > 299 || body_.empty()) {
            Log::info("a page's movie could not be fetched: " + url + ": status " + std::to_string(status_));
            return;
        }
        fetchedPath_ = Sandbox::temporaryPath() + "/web-movie-" + Uuid::generate();
        const bool written = FileSystem::writeFileAtomically(fetchedPath_, body_);
        // clear() alone keeps the capacity; shrinking asks for up to 64 MiB back before decoding
        // starts.
        body_.clear();
        body_.shrink_to_fit();
        if (!written) {
            Log::warning("a page's movie could not be kept in " + fetchedPath_);
            return;
        }
        play(fetchedPath_);
    }

private:
    std::weak_ptr<View> box_;
    std::function<void()> ended_;
    std::shared_ptr<UrlConnection> connection_;
    int status_ = 0;
    Data body_;
    std::string fetchedPath_; // removed with the playback
    std::shared_ptr<MoviePlayerController> player_;
};

} // namespace

// The shared_ptr<void> still runs Playback's destructor, as it keeps the deleter it was made with.
// Null means nothing was started: a bad address, no box, another scheme or no connection.
std::shared_ptr<void> WebMoviePlayer::play(const std::string& url, const std::shared_ptr<View>& box,
                                           std::function<void()> ended) {
    const auto parsed = Url::parse(url);
    if (!parsed || !box)
        return nullptr;
    auto playback = std::make_shared<Playback>(box, std::move(ended));
    if (parsed->isFileUrl()) {
        playback->play(parsed->path());
        return playback;
    }
    if ((parsed->scheme() != "http" && parsed->scheme() != "https") || !playback->fetch(url))
        return nullptr;
    return playback;
}

} // namespace platform
