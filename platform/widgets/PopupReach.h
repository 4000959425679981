// Popup menus in the application's accessibility tree. The tree a screen
// reader walks starts at the application, whose children are its windows;
// popups are left out of that list, so the items of an open popup menu
// could be heard only when the menu takes the focus and never found by
// looking. After ExposePopupMenus the application lists every open popup
// menu after its windows, so a reader can find, hear and choose its items.
//
// Contract: the application answers as before otherwise (its name, its
// windows in their order, the window with the focus). Failure: none.
// User-interface thread; call once a QApplication exists (later calls do
// nothing).
#pragma once

namespace gleaner {

void ExposePopupMenus();

}  // namespace gleaner
