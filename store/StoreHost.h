#pragma once

// StoreHost: what the store asks of the application above it: saving the application delegate's
// settings record (the delegate in app/ writes it, and the grid's installed-apps list with it).
// The store reads the record, the character status and the launch flags from the shell's
// VessioAppDelegate, and the grid and the newsletter directly. Until the app installs its host
// the base saves nothing, as an app before launch would. Installed in StoreGlobals; tests install
// their own.

class StoreHost {
public:
    virtual ~StoreHost() = default;

    // Application delegate: writes its settings record (nothing before launch).
    virtual void saveSettings() {}
};
