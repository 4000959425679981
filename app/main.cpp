// Placeholder entry until the main window lands: a window that says so.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Gleaner");
  QLabel label("Gleaner: the main window is being built.");
  label.setWindowTitle("Gleaner");
  label.resize(400, 100);
  label.show();
  return app.exec();
}
