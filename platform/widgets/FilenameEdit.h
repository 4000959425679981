// TFilenameEdit: a file-name field with a browse button at its right end.
//
// Contract: the browse button opens a file-open dialog with DialogTitle and
// Filter ("Name (*.ext)" form) that only accepts an existing file; the
// chosen file's full path replaces the field's text, enclosed in double
// quotes when it holds a blank. Exited is emitted when the focus leaves the
// field for another control of the window (not when the window itself
// loses the focus); the browse button takes no focus, so using it is no
// exit. A chooser set with SetFileChooser receives every browse request
// instead of the real dialog (tests answer with a path, or an empty text
// for Cancel). Failure: none; Cancel leaves the text as it was.
// User-interface thread only.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

namespace gleaner {

struct FileBrowseRequest {
  QWidget* owner = nullptr;
  QString title;
  QString filter;
  QString startFolder;
};

using FileChooser = std::function<QString(const FileBrowseRequest&)>;

class TFilenameEdit : public QWidget {
  Q_OBJECT
 public:
  explicit TFilenameEdit(QWidget* parent = nullptr);

  QString Text() const;
  void SetText(const QString& text);
  void SetDialogTitle(const QString& title) { title_ = title; }
  QString DialogTitle() const { return title_; }
  void SetFilter(const QString& filter) { filter_ = filter; }
  QString Filter() const { return filter_; }

  QLineEdit* Edit() const { return edit_; }
  QToolButton* BrowseButton() const { return browse_; }

  // Opens the browse dialog, as a click on the button does.
  void Browse();

  // Replaces the real dialog for every later browse; returns the one replaced.
  static FileChooser SetFileChooser(FileChooser chooser);

 signals:
  void Exited();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLineEdit* edit_;
  QToolButton* browse_;
  QString title_;
  QString filter_;
};

}  // namespace gleaner
