#pragma once

// StoreDevice: the device family the store's product identifiers belong to, asked anew on every
// call. The tablet family is only a device that answers the user-interface-idiom query with the
// pad idiom; a system that cannot answer counts as a phone.

class StoreDevice {
public:
    static bool isTabletFamily();
};
