#pragma once
// The black overlay that darkens the main window behind the mistakes dialog:
// a borderless form whose darkness rises by 32 every 55 ms up to its target.
// It is shown inside the main window, over its contents, and paints black of
// its alpha over them, so every window manager and compositor shows it alike;
// with no main window it is a window of its own with that opacity.

#include "platform/Forms.h"

class TTimer;

class TFadeForm : public TForm {
  Q_OBJECT

 public:
  // Covers the application's main window (the whole screen without one),
  // fully transparent, with its fading timer running.
  explicit TFadeForm(QObject* owner = nullptr);

  // How dark the overlay is, 0 (clear) to 255 (black).
  int AlphaBlendValue() const { return alphaBlendValue_; }
  void SetAlphaBlendValue(int value);

  // One fading step.
  void Timer1Timer(TObject* sender);

  int TargetAlpha = 128;
  TTimer* Timer1;

 protected:
  void EraseBackground(QPainter& painter) override;
  // Follows the main window's size.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  int alphaBlendValue_ = 0;
};
