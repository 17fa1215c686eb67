#pragma once

// Registers the default backends of this library in Services, once: the libcurl HttpTransport
// and the rtnetlink ReachabilityBackend. HttpTransport::shared() and Reachability call it, so a
// program need not; a test installs its fakes with Services::install.

namespace platform {

void registerNetServices();

} // namespace platform
