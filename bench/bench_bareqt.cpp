// The yardstick of the start-up benchmark: a bare Qt Widgets main window with a menu bar, nothing else.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Bare Qt");
  QMenu* file = window.menuBar()->addMenu("&File");
  for (const char* item : {"&New", "&Open...", "&Save", "Save &as..."}) file->addAction(item);
  file->addSeparator();
  file->addAction("&Quit", &app, &QApplication::quit);
  window.menuBar()->addMenu("&Edit")->addAction("&Copy");
  window.menuBar()->addMenu("&Help")->addAction("&About");
  window.resize(800, 600);
  window.show();
  return app.exec();
}
