// The least a Qt Widgets program does to show a window of the screen's size:
// the yardstick trainer_bench sets the trainer's start-up beside.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.showFullScreen();
  return app.exec();
}
