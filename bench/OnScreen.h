#pragma once
// What the benches need to time a picture to the screen, not only to Qt's
// backing store: which platform they run on, and waits until the screen
// (the X server under xcb) shows what a widget painted.

#include <QImage>
#include <QRect>
#include <QString>
#include <chrono>

class QWidget;

// "xcb (an X server, DISPLAY=:1)" or "offscreen (no screen)", for the benches' output.
QString PlatformDescription();
// True under X, where a picture can be timed to the screen.
bool OnXScreen();

// A clock that leaves out the time a bench spends working out what the
// screen should show, which the user never waits for.
class TStopwatch {
 public:
  TStopwatch() : start_(Clock::now()) {}
  void Pause() { pausedAt_ = Clock::now(); }
  void Resume() { paused_ += Clock::now() - pausedAt_; }
  double Milliseconds() const;

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point start_, pausedAt_;
  Clock::duration paused_{};
};

// The screen's pixels in a rectangle of global coordinates.
struct TScreenPicture {
  QRect Area;
  QImage Image;
};
TScreenPicture ScreenPicture(const QRect& area);
// The whole screen.
TScreenPicture WholeScreen();

// Waits until the screen shows what widget paints now wherever that differs
// from before, handling events meanwhile. The clock is paused while the
// widget's picture is made. False when the widget's picture does not differ
// from before (a step that shows nothing cannot be timed) or the screen does
// not show it within timeoutMs.
bool WaitUntilShown(QWidget& widget, const TScreenPicture& before, TStopwatch& clock, int timeoutMs = 5000);

// Waits until the screen shows all that widget paints (where it is in
// sight); false when it does not within timeoutMs.
bool WaitUntilSettled(QWidget& widget, int timeoutMs = 5000);

// Waits until the screen shows, at widget's centre, the pixels widget paints
// there. False when it does not within timeoutMs.
bool WaitUntilOnScreen(QWidget& widget, int timeoutMs = 5000);

// Under X, returns once the X server has carried out every request sent so
// far (a one-pixel grab, which is a round trip); elsewhere at once.
void SyncWithScreen();
