#pragma once

// CurlHttpTransport: the HttpTransport of the program, on libcurl's multi interface. One worker
// thread owns the multi handle and runs every transfer; what it sees is handed to the main run
// loop (or the loop the transfer was started on) with post and delivered there, never acted on in
// the worker. Transfers may be started and cancelled from several loops' threads at once. While a transfer is
// in flight it counts as BackgroundActivity, so a manual-clock test's driver waits for it.
//
// timeoutInterval bounds a transfer three ways: the connection must be made within it, a transfer
// that moves less than one byte per second for that long fails, and the whole answer must have
// arrived within it of the request's end going out (TimedOut). A body longer than the request's
// maximumBodyLength fails with DataLengthExceedsMaximum as soon as it is announced or received.
// Bodies are handed over in pieces as they come; while the delivering loop lags more than a
// megabyte behind, the transfer is paused, so no answer piles up in memory. An
// "Accept-Encoding" header asks for compressed answers and has them decoded (the limit counts
// the decoded bytes). Redirects are never followed.
// libcurl is opened by the first transport made (CurlLibrary); when it cannot be, every transfer
// ends at once with an Unknown error that says why.

#include "platform/net/HttpTransport.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class CurlHttpTransport final : public HttpTransport {
public:
    // minimumIdleTimeout: the idle timeout and the answer's deadline (not the connect timeout)
    // are never shorter, whatever a request asks. The timeout runs in real time: tests that hold an answer at
    // a gate on purpose raise it so that a loaded machine cannot cut the held transfer.
    explicit CurlHttpTransport(double minimumIdleTimeout = 0);
    // Test set-ups only. Certificate and host-name checks always stay on: a CA file is trusted
    // beside the system's, and resolve entries ("HOST:PORT:ADDRESS") send distinct names to one
    // loopback server.
    struct Trust {
        std::string extraCaFile;
        std::vector<std::string> resolve;
    };
    CurlHttpTransport(double minimumIdleTimeout, Trust trust);
    // Stops the worker; transfers still running are dropped without further events.
    ~CurlHttpTransport() override;

    TransferId start(const UrlRequest& request, std::weak_ptr<Sink> sink) override;
    TransferId startOn(RunLoop& loop, const UrlRequest& request, std::weak_ptr<Sink> sink) override;
    void cancel(TransferId transfer) override;
    // On the caller's thread with an easy handle of its own; the idle rule applies as well.
    SynchronousReply sendSynchronously(const UrlRequest& request) override;
    std::size_t activeTransferCount() const override;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

} // namespace platform
