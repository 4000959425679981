// The one road every message box of the program takes: a modal box owned by
// a window, with a caption, an icon and a set of buttons.
//
// Contract: ShowMessageBox blocks until the user answers and returns the
// button pressed (BoxAnswer). An empty caption takes the application title
// (SetApplicationTitle), as a box without a caption of its own should. Every
// window title is shown exactly as given: the title is kept here, not as
// Qt's application display name, which desktops append to every caption. A handler set
// with SetMessageBoxHandler receives every box instead (tests record the box
// and choose the answer, so no test waits on a modal window); an empty
// handler restores the real box. A real box is at least as wide as its
// caption in a bold title font and the room a title bar's icon and three
// buttons take, so the window manager need not cut the caption short.
//
// Failure: none; a box that cannot be shown (no owner) is still shown
// application-modal. Not thread-safe: user-interface thread only.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace gleaner {

enum class BoxIcon { None, Exclamation, Information, Question };
enum class BoxButtons { Ok, YesNo };
enum class BoxAnswer { Ok, Yes, No };

struct MessageBoxRequest {
  QWidget* owner = nullptr;
  QString text;
  QString caption;
  BoxIcon icon = BoxIcon::None;
  BoxButtons buttons = BoxButtons::Ok;
};

using MessageBoxHandler = std::function<BoxAnswer(const MessageBoxRequest&)>;

BoxAnswer ShowMessageBox(QWidget* owner, const QString& text, const QString& caption,
                         BoxIcon icon = BoxIcon::None, BoxButtons buttons = BoxButtons::Ok);

// The caption of boxes that have none of their own ("Gleaner" once set).
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// Replaces the real box for every later call; returns the handler it replaced.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

}  // namespace gleaner
