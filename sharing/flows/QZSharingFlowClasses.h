#pragma once

// QZSharingFlowClasses: puts the flow classes into ClassRegistry, with their superclasses, so the
// flow data keys and the sign-on manager's remembered classes use their names. Safe to call
// more than once and from any thread; the factories and the sign-on manager call it.

class QZSharingFlowClasses {
public:
    static void registerAll();
};
