#pragma once

namespace platform::detail {

// Registers the composer simulators as the default backends, once per process.
void registerMessageUiServices();

} // namespace platform::detail
