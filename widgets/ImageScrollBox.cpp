/*
 * Scrolls one content panel vertically inside a borderless panel, with an image scroll bar in a
 * column along the right edge. The bar's fractional position drives the content's Top through
 * ScrollBarChange. A change in the content's height moves the bar to match the content's current
 * Top. UpdateScrollBar fits the thumb and step to the heights and hides the bar when nothing
 * overflows.
 */
#include "widgets/ImageScrollBox.h"

#include <algorithm>

#include "platform/StateReport.h"
#include "platform/StrUtils.h"
#include "widgets/ImageScrollBar.h"

TImageScrollBox::TImageScrollBox(QObject* owner) : TPanel(owner) {
  SetBevelOuter(bvNone);
  SetCaption("");
  SetTabStop(true);
  SetParentColor(true);
  auto* bar = new TImageScrollBar(this);
  bar->SetParent(this);
  bar->LoadSkin(".\\imgs\\");
  bar->OnChange = [this](TObject* sender) { ScrollBarChange(sender); };
  bar->SetScrollerHeight(0);
  bar->SetColor(clWhite);
  scrollBar_ = bar;
  auto* content = new TPanel(this);
  content->SetBevelOuter(bvNone);
  content->SetParent(this);
  // The height of 50 holds only until whoever fills the panel sets its real height.
  content->SetBounds(0, 0, Width() - bar->Width(), 50);
  // The panel fills itself, so Qt may scroll its pixels instead of repainting
  // the whole content at every step.
  content->setAttribute(Qt::WA_OpaquePaintEvent);
  content->OnResize = [this](TObject*) { ContentResized(); };
  contentPanel_ = content;
}

// Keeps the content's pixel Top and derives the bar's position from it. For example, Top -100 with
// an overflow of 400 gives 0.25; the OnChange this fires sets Top to the same value again.
void TImageScrollBox::ContentResized() {
  if (!scrollBar_ || !contentPanel_) return;
  // The content stays where it is; the bar's position follows the new height.
  const int overflow = Overflow();
  scrollBar_->SetScrollerPos(overflow > 0 ? float(double(-contentPanel_->Top()) / overflow) : 0.0f);
  UpdateScrollBar();
}

// Can be negative when the content is shorter than the box.
int TImageScrollBox::Overflow() const {
  return contentPanel_ ? contentPanel_->Height() - Height() : 0;
}

// The content's Top for the bar's position; content shorter than the box stays at the top.
int TImageScrollBox::ContentTop() const {
  const int overflow = Overflow();
  if (overflow <= 0 || !scrollBar_) return 0;
  // For example, an overflow of 400 at position 0.25 gives a Top of -100.
  return -RoundHalfEven(overflow * double(scrollBar_->ScrollerPos()));
}

void TImageScrollBox::LockScrollBar() {
  if (scrollBar_) scrollBar_->NoPaint = true;
}

void TImageScrollBox::UnlockScrollBar() {
  if (!scrollBar_) return;
  scrollBar_->NoPaint = false;
  scrollBar_->Invalidate();
}

// For example, box 300 and content 600 give a thumb of 0.5 and an overflow of 300. The step
// becomes 30 / 300 = 0.1, so a click moves 30 pixels and a repeat moves 60.
void TImageScrollBox::UpdateScrollBar() {
  if (!scrollBar_ || !contentPanel_) return;
  const int overflow = Overflow();
  if (overflow <= 0) {
    scrollBar_->SetScrollerHeight(0);
    scrollBar_->Hide();
    return;
  }
  scrollBar_->Show();
  scrollBar_->SetScrollerHeight(float(double(Height()) / contentPanel_->Height()));
  scrollBar_->ScrollAmount = float(double(kScrollStep) / overflow);
  scrollBar_->Invalidate();
}

void TImageScrollBox::ScrollBarChange(TObject*) {
  if (contentPanel_) contentPanel_->SetTop(ContentTop());
}

void TImageScrollBox::SetBounds(int left, int top, int width, int height) {
  TPanel::SetBounds(left, top, width, height);
  if (!scrollBar_ || !contentPanel_) return;
  scrollBar_->PlaceButtons(Rect(Width() - scrollBar_->Width(), 0, Width(), Height()));
  // The content is one pixel narrower than the space beside the bar, and its Top is recomputed
  // from the bar's position for the new overflow.
  contentPanel_->SetBounds(0, ContentTop(), Width() - scrollBar_->Width() - 1, contentPanel_->Height());
  UpdateScrollBar();
}

// Each wheel event moves one step whatever its size, with a positive delta scrolling up; the event
// is always consumed.
bool TImageScrollBox::DoMouseWheel(TShiftState, int wheelDelta, TPoint) {
  const int overflow = Overflow();
  if (overflow > 0 && scrollBar_ && wheelDelta != 0) {
    const int sign = wheelDelta > 0 ? 1 : -1;
    scrollBar_->SetScrollerPos(float(scrollBar_->ScrollerPos() - sign * double(kScrollStep) / overflow));
  }
  return true;
}

void TImageScrollBox::ShowDescendant(TControl& control) {
  const int overflow = Overflow();
  if (overflow <= 0 || !scrollBar_ || !contentPanel_ || !contentPanel_->isAncestorOf(&control)) return;
  const int top = control.mapTo(contentPanel_, QPoint(0, 0)).y();
  const int shown = -contentPanel_->Top();
  // For example, box 300, overflow 500, shown 100, control top 350 and height 80 give max(100,
  // 130) = 130. A 400-pixel control gives 450, which is cut back to its top of 350.
  int target = std::max(shown, top + control.Height() - Height());
  target = std::clamp(std::min(target, top), 0, overflow);
  if (target != shown) scrollBar_->SetScrollerPos(float(double(target) / overflow));
  ReportShown(control, target != shown);
}

void TImageScrollBox::ReportShown(const TControl& control, bool scrolled) {
  // Reports only when reporting is on and either the box scrolled or the control differs from the
  // last one reported.
  if (!StateReportOn() || (!scrolled && lastShown_ == &control)) return;
  lastShown_ = &control;
  const auto corners = [](const QWidget& widget) {
    const QPoint at = widget.mapToGlobal(QPoint(0, 0));
    // Screen coordinates of the left, top, right and bottom edges.
    return Format("%d %d %d %d", at.x(), at.y(), at.x() + widget.width(), at.y() + widget.height());
  };
  ReportState("shown " + corners(control) + " in " + corners(*this));
}
