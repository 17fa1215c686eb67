#pragma once

// QZHTMLAppsGridViewController: the grid screen drawn from the grid's web page. So far only the
// question whether it can be shown, which it cannot until the grid gives a page; the screen grows
// in place. Main thread only.

class QZHTMLAppsGridViewController {
public:
    static bool canShowHTMLGrid() { return false; }
};
