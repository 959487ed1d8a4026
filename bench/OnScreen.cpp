#include "bench/OnScreen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <vector>

QString PlatformDescription() {
  const QString name = QGuiApplication::platformName();
  if (name == "xcb") return "xcb (an X server, DISPLAY=" + qEnvironmentVariable("DISPLAY") + ")";
  if (name == "offscreen") return "offscreen (no screen: pictures stop in Qt's backing store)";
  return name;
}

bool OnXScreen() {
  return QGuiApplication::platformName() == "xcb";
}

double TStopwatch::Milliseconds() const {
  return std::chrono::duration<double, std::milli>(Clock::now() - start_ - paused_).count();
}

TScreenPicture ScreenPicture(const QRect& area) {
  const QImage image = QGuiApplication::primaryScreen()
                           ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
  return {area, image};
}

TScreenPicture WholeScreen() {
  return ScreenPicture(QGuiApplication::primaryScreen()->geometry());
}

namespace {

// The smallest rectangle (global coordinates) holding every pixel where a
// picture of area differs from before.
QRect Differing(const QImage& picture, const QRect& area, const TScreenPicture& before) {
  QRect changed;
  for (int y = 0; y < area.height(); ++y) {
    const auto* now = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    const auto* was = reinterpret_cast<const QRgb*>(before.Image.constScanLine(area.y() - before.Area.y() + y));
    was += area.x() - before.Area.x();
    for (int x = 0; x < area.width(); ++x)
      if (now[x] != was[x]) changed |= QRect(area.x() + x, area.y() + y, 1, 1);
  }
  return changed;
}

// Where the screen is watched: the changed rectangle, or for a large one
// bands at its top, middle and bottom (each holding a changed row at the
// ends), so that a look at the screen costs little beside the step timed.
std::vector<QRect> Probes(const QRect& changed) {
  constexpr int kBand = 32;
  if (changed.isEmpty()) return {};
  if (changed.height() <= 4 * kBand) return {changed};
  const int middle = changed.center().y() - kBand / 2;
  return {QRect(changed.left(), changed.top(), changed.width(), kBand),
          QRect(changed.left(), middle, changed.width(), kBand),
          QRect(changed.left(), changed.bottom() - kBand + 1, changed.width(), kBand)};
}

// The part of widget inside its ancestors and the screen, in global
// coordinates, and its picture (children included).
TScreenPicture Painted(QWidget& widget) {
  QRect area = QGuiApplication::primaryScreen()->geometry();
  for (const QWidget* w = &widget; w; w = w->parentWidget()) area &= QRect(w->mapToGlobal(QPoint()), w->size());
  const QPoint origin = widget.mapFromGlobal(area.topLeft());
  return {area, widget.grab(QRect(origin, area.size())).toImage().convertToFormat(QImage::Format_RGB32)};
}

}  // namespace

namespace {

// Where the screen is to show what widget paints now, where that differs from
// before: parts of widget's picture at their places on the screen.
std::vector<std::pair<QRect, QImage>> Expected(QWidget& widget, const TScreenPicture& before) {
  const auto [visible, painted] = Painted(widget);
  const QRect area = visible & before.Area;
  std::vector<std::pair<QRect, QImage>> expected;
  if (area.isEmpty() || visible != area || painted.size() != area.size()) return expected;
  for (const QRect& probe : Probes(Differing(painted, area, before)))
    expected.emplace_back(probe, painted.copy(probe.translated(-area.topLeft())));
  return expected;
}

}  // namespace

bool WaitUntilShown(QWidget& widget, const TScreenPicture& before, TStopwatch& clock, int timeoutMs) {
  // A widget that goes on changing (a dialog over a fading overlay) is
  // looked at again this often: the screen is to show its latest picture.
  constexpr int kLookAgainMs = 50;
  clock.Pause();
  auto expected = Expected(widget, before);
  clock.Resume();
  if (expected.empty()) {
    std::fprintf(stderr, "A %s shows nothing new after the step: nothing to time.\n",
                 widget.metaObject()->className());
    return false;
  }
  QElapsedTimer waited, looked;
  waited.start();
  looked.start();
  for (;;) {
    bool shown = true;
    for (const auto& [probe, image] : expected) shown = shown && ScreenPicture(probe).Image == image;
    if (shown) return true;
    if (waited.elapsed() > timeoutMs) {
      std::fprintf(stderr, "The screen did not show what a %s painted within %d ms.\n",
                   widget.metaObject()->className(), timeoutMs);
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    if (looked.elapsed() > kLookAgainMs) {
      clock.Pause();
      if (auto now = Expected(widget, before); !now.empty()) expected = std::move(now);
      clock.Resume();
      looked.restart();
    }
  }
}

namespace {

// A probe of at most 64 x 64 pixels at the centre of the largest part of
// the widget in sight: a small grab costs the same for every widget.
QRect CentreProbe(const QWidget& widget) {
  QRect largest;
  for (const QRect& r : widget.visibleRegion())
    if (r.width() * r.height() > largest.width() * largest.height()) largest = r;
  const QSize size = largest.size().boundedTo(QSize(64, 64));
  return QRect(largest.center() - QPoint(size.width() / 2, size.height() / 2), size);
}

}  // namespace

bool WaitUntilOnScreen(QWidget& widget, int timeoutMs) {
  const QRect probe = CentreProbe(widget);
  if (probe.isEmpty()) return false;
  const QImage painted = widget.grab(probe).toImage().convertToFormat(QImage::Format_RGB32);
  const QRect global(widget.mapToGlobal(probe.topLeft()), probe.size());
  QElapsedTimer clock;
  clock.start();
  while (ScreenPicture(global).Image != painted) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

bool WaitUntilSettled(QWidget& widget, int timeoutMs) {
  QCoreApplication::processEvents();
  const TScreenPicture painted = Painted(widget);
  QElapsedTimer clock;
  clock.start();
  while (ScreenPicture(painted.Area).Image != painted.Image) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

void SyncWithScreen() {
  if (OnXScreen()) QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1, 1);
}
