/*
 * Draws one frame of a premultiplied sprite sheet, chosen by the button's state, over the exercise
 * background. Mouse and key handlers switch that state among normal, hot and pressed, and a click
 * lets a TRLButtonHost parent act before the button hides. TRLPaintButton reuses the sheet and
 * DrawFrame for the paragraph arrows, picking its frame from its state and its parent's focus.
 * Each handler that calls the base first holds a QPointer, because that call may free the button.
 */
#include "exercise/RLButton.h"

#include <QPointer>

#include "exercise/TextTokens.h"
#include "platform/Canvas.h"

namespace {

// LoadSheet divides the sheet's height by this: a 40 x 160 strip gives 40 x 40 frames.
constexpr int FramesPerStrip = 4;

}  // namespace

// ----- TRLButton

TRLButton::TRLButton(QObject* owner) : TRLControl(owner) {
  Score = 0;
  MaxScore = 0;
  LoadSheet(".\\imgs\\del_03.png");
}

void TRLButton::LoadSheet(const std::string& fileName) {
  Sheet = SharedAlphaPicture(fileName);
  FrameWidth = Sheet.Width();
  FrameHeight = Sheet.Height() / FramesPerStrip;
}

void TRLButton::ParseParameters(const std::string& params) {
  ForEachAttribute(params, [this](const std::string& key, const std::string& value) {
    if (key == "caption") SetCaption(value);
  });
  // The parsed position stays, and the button always takes the size of one frame.
  SetBounds(Left(), Top(), FrameWidth, FrameHeight);
}

void TRLButton::Reset() {
  TRLControl::Reset();
  SetState(bsNormal);
  Show();
}

void TRLButton::SetState(std::uint8_t state) {
  // Repeated moves that leave the state unchanged cause no repaint.
  if (state_ == state) return;
  state_ = state;
  Invalidate();
}

// ----- painting

void TRLButton::Paint(TCanvas& canvas) {
  TRLControl::Paint(canvas);
  DrawFrame(canvas, state_);
}

void TRLButton::DrawFrame(TCanvas& canvas, int frame) const {
  // A sheet narrower than a frame holds none; a zero frame size would divide by zero.
  if (FrameWidth <= 0 || FrameHeight <= 0) return;
  // Frames run in reading order: with a 40-pixel frame on an 80-wide sheet, perRow is 2, and frame
  // 3 is read from (40, 40).
  const int perRow = Sheet.Width() / FrameWidth;
  if (perRow == 0) return;
  const TRect source =
      Bounds((frame % perRow) * FrameWidth, (frame / perRow) * FrameHeight, FrameWidth, FrameHeight);
  AlphaBlend(canvas.Bitmap(), Bounds(0, 0, FrameWidth, FrameHeight), Sheet, source);
}

// ----- input

void TRLButton::Click() {
  QPointer<TRLButton> self(this);
  TRLControl::Click();
  // The handler may have freed the button or taken it elsewhere.
  if (!self) return;
  auto* host = dynamic_cast<TRLButtonHost*>(Parent());
  if (!host) return;
  host->ButtonPressed();
  // ButtonPressed may free the button, so self is tested again before Hide.
  if (self) Hide();
}

void TRLButton::KeyDown(unsigned short& key, TShiftState shift) {
  if (key != VK_RETURN && key != VK_SPACE) {
    TRLControl::KeyDown(key, shift);
    return;
  }
  // Zeroing the key keeps it from reaching the base handler after the click.
  key = 0;
  Click();
}

void TRLButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  QPointer<TRLButton> self(this);
  TRLControl::MouseDown(button, shift, x, y);
  if (self) SetState(bsPressed);
}

void TRLButton::MouseMove(TShiftState shift, int x, int y) {
  QPointer<TRLButton> self(this);
  TRLControl::MouseMove(shift, x, y);
  if (self) BecomeHot();
}

void TRLButton::MouseEnter() {
  QPointer<TRLButton> self(this);
  TRLControl::MouseEnter();
  if (self) BecomeHot();
}

void TRLButton::BecomeHot() {
  // A pressed button stays pressed while the pointer moves over it.
  if (state_ == bsNormal) SetState(bsHot);
}

void TRLButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  QPointer<TRLButton> self(this);
  TRLControl::MouseUp(button, shift, x, y);
  if (self) SetState(bsNormal);
}

void TRLButton::MouseLeave() {
  TRLControl::MouseLeave();
  // Leaving the button ends a press as well as a hover.
  SetState(bsNormal);
}

void TRLButton::DoEnter() {
  TRLControl::DoEnter();
  Invalidate();
}

void TRLButton::DoExit() {
  TRLControl::DoExit();
  Invalidate();
}

// ----- TRLPaintButton

void TRLPaintButton::SetArrow(bool up) {
  Sheet = SharedAlphaPicture(up ? ".\\imgs\\updown_01.png" : ".\\imgs\\updown_02.png");
  // The arrow sheets are not four-frame strips, so LoadSheet's division does not apply and the
  // fixed arrow size is set instead.
  FrameWidth = ArrowWidth;
  FrameHeight = ArrowHeight;
  SetBounds(Left(), Top(), ArrowWidth, ArrowHeight);
  SetState(bsNormal);
}

int TRLPaintButton::Frame() const {
  // Both hot and pressed show the same frame, afHot.
  if (State() != bsNormal) return afHot;
  // By class name: the paragraph lives in its own unit, which builds on this one.
  const TWinControl* parent = Parent();
  if (parent && parent->inherits("TRLParagraph") && !parent->Focused()) return afInactive;
  return afActive;
}

void TRLPaintButton::Paint(TCanvas& canvas) {
  PaintBackground(canvas);
  DrawFrame(canvas, Frame());
}
