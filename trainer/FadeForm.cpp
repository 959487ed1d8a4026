#include "trainer/FadeForm.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "platform/Application.h"
#include "platform/Screen.h"
#include "platform/Timer.h"

namespace {
constexpr int kFadeStep = 32;
constexpr int kFadeInterval = 55;
}  // namespace

TFadeForm::TFadeForm(QObject* owner) : TForm(owner) {
  // Hidden first: a new border style shows a form whose Visible flag is set.
  Hide();
  SetBorderStyle(bsNone);
  SetCaption("FadeForm");
  SetColor(clBlack);
  if (TForm* main = Application->MainForm) {
    SetHost(main);
    SetBoundsRect(main->BoundsRect());
    main->installEventFilter(this);
  } else {
    // It only darkens: showing it takes no focus.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    const TScreenMetrics screen = ScreenMetrics();
    SetBounds(0, 0, screen.Width, screen.Height);
  }
  SetAlphaBlendValue(0);
  Timer1 = new TTimer(this);
  Timer1->SetInterval(kFadeInterval);
  Timer1->OnTimer = [this](TObject* sender) { Timer1Timer(sender); };
}

void TFadeForm::SetAlphaBlendValue(int value) {
  alphaBlendValue_ = std::clamp(value, 0, 255);
  if (Host())
    update();
  else
    setWindowOpacity(alphaBlendValue_ / 255.0);
}

void TFadeForm::EraseBackground(QPainter& painter) {
  if (!Host()) {
    TForm::EraseBackground(painter);
    return;
  }
  // The main window's picture lies beneath: Qt paints it before the overlay.
  painter.fillRect(rect(), QColor(0, 0, 0, alphaBlendValue_));
}

bool TFadeForm::eventFilter(QObject* watched, QEvent* e) {
  // Filters see the event before the main window has taken its new size.
  if (watched == Host() && e->type() == QEvent::Resize) {
    const QSize size = static_cast<QResizeEvent*>(e)->size();
    SetBounds(Host()->Left(), Host()->Top(), size.width(), size.height());
  }
  return TForm::eventFilter(watched, e);
}

void TFadeForm::Timer1Timer(TObject*) {
  if (alphaBlendValue_ < TargetAlpha) SetAlphaBlendValue(alphaBlendValue_ + kFadeStep);
}
