#pragma once

// Small helpers the shell's widgets share.

namespace shell::detail {

// The device is a tablet (the pad idiom); widgets pick their art and sizes by it.
bool isTablet();

// On a tablet the first value, else the second.
template <class T> T byFamily(T tablet, T phone) {
    return isTablet() ? tablet : phone;
}

} // namespace shell::detail
