/*
 * Draws a vertical scroll bar from skin pictures, with two arrow buttons parented beside it, just
 * above and below its bounds. The position is a fraction from 0 to 1, and the thumb length is a
 * fraction of the bar's height. The thumb picture is prebuilt in scrollerBuffer_ whenever its
 * size, height or colour changes. Paint copies that picture into buffer_, and position changes
 * patch buffer_ in place through RedrawThumb. A press on an arrow starts its repeat timer, and any
 * mouse-up or hiding of the bar stops both timers and any drag.
 */
#include "widgets/ImageScrollBar.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Canvas.h"
#include "platform/FileSystem.h"
#include "platform/ImageFiles.h"
#include "platform/StrUtils.h"
#include "platform/Timer.h"
#include "widgets/ImageButton.h"

namespace {

constexpr int kRepeatInterval = 100;  // ms between auto-repeat steps

// Paints rows [top, bottom) across the whole width in one solid colour, erasing whatever was there
// before the track is drawn over it.
void FillRows(TBitmap& target, TColor color, int top, int bottom) {
  TCanvas& canvas = target.Canvas();
  canvas.Brush.Color = color;
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.FillRect(Rect(0, top, target.Width(), bottom));
}

}  // namespace

TImageScrollBar::TImageScrollBar(QObject* owner) : TGraphicControl(owner) {
  // The bar owns its arrows, so they go with it wherever they are parented.
  upButton_ = CreateArrow(-1, upTimer_);
  downButton_ = CreateArrow(+1, downTimer_);
}

TImageScrollBar::~TImageScrollBar() = default;

// Builds one arrow and its repeat timer, both owned by the bar. direction is -1 for up and +1 for
// down. The timer starts disabled; a press enables it and StopTracking disables it.
TImageButton* TImageScrollBar::CreateArrow(int direction, TTimer*& timer) {
  auto* arrow = new TImageButton(this);
  timer = new TTimer(this);
  timer->SetInterval(kRepeatInterval);
  timer->SetEnabled(false);
  // The guarded pointer lets a tick that fires after the arrow is destroyed do nothing.
  timer->OnTimer = [this, held = QPointer<TImageButton>(arrow), direction](TObject*) {
    if (held) RepeatTick(held, direction);
  };
  // A click steps by one ScrollAmount. For example, the up arrow at position 0.5 with ScrollAmount
  // 0.1 gives 0.4, and SetScrollerPos clamps at the ends.
  arrow->OnClick = [this, direction](TObject*) { SetScrollerPos(scrollerPos_ + direction * ScrollAmount); };
  // Records the press point for RepeatTick's containment test; the first repeat step comes one
  // interval after the press.
  arrow->OnMouseDown = [this, timer](TObject*, TMouseButton, TShiftState, int x, int y) {
    arrowCursor_ = Point(x, y);
    timer->SetEnabled(true);
  };
  // Coordinates are the arrow's own, matching the ClientRect test in RepeatTick.
  arrow->OnMouseMove = [this](TObject*, TShiftState, int x, int y) { arrowCursor_ = Point(x, y); };
  // Routed through the bar so that StopTracking ends the repeat; the arrow's coordinates are not
  // used for anything else.
  arrow->OnMouseUp = [this](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
    MouseUp(button, shift, x, y);
  };
  return arrow;
}

void TImageScrollBar::RepeatTick(TImageButton* arrow, int direction) {
  // Off the held arrow the repeat pauses; it resumes when the cursor comes back.
  if (!arrow->ClientRect().Contains(arrowCursor_)) return;
  // Each repeat step moves twice as far as a single click.
  SetScrollerPos(scrollerPos_ + direction * 2 * ScrollAmount);
}

// Each arrow is resized to its normal picture, and the bar's width becomes the top cap's width.
// The thumb picture is rebuilt only through Resize or a later SetScrollerHeight.
void TImageScrollBar::LoadSkin(const std::string& folder) {
  const std::string path = IncludeTrailingPathDelimiter(folder);
  for (auto [arrow, name] :
       {std::pair{upButton_.data(), "ScrollUp.jpg"}, std::pair{downButton_.data(), "ScrollDown.jpg"}}) {
    if (!arrow) continue;
    arrow->LoadImages(path + name);
    arrow->SetBounds(arrow->Left(), arrow->Top(), arrow->NormalPicture.Width(),
                     arrow->NormalPicture.Height());
  }
  ScrollLine = LoadJpeg(path + "ScrollLine.jpg");
  ScrollerUp = LoadBmp(path + "ScrollerUp.bmp");
  ScrollerDown = LoadBmp(path + "ScrollerDown.bmp");
  ScrollerMiddle = LoadBmp(path + "ScrollerMiddle.bmp");
  rightWidth_ = ScrollerUp.Width();
  SetWidth(rightWidth_);
}

// r is the whole column, arrows included, and the bar takes what lies between them. For example, r
// height 300 with 20-pixel arrows gives a bar at r.Top + 20 with height 260.
void TImageScrollBar::PlaceButtons(const TRect& r) {
  const int upHeight = upButton_ ? upButton_->Height() : 0;
  const int downHeight = downButton_ ? downButton_->Height() : 0;
  SetBounds(r.Left, r.Top + upHeight, r.Width(), r.Height() - upHeight - downHeight);
}

// Only arrows that still exist are returned, so callers need no null checks.
std::vector<TImageButton*> TImageScrollBar::Arrows() const {
  std::vector<TImageButton*> arrows;
  for (TImageButton* arrow : {upButton_.data(), downButton_.data()})
    if (arrow) arrows.push_back(arrow);
  return arrows;
}

void TImageScrollBar::SetParent(TWinControl* parent) {
  TGraphicControl::SetParent(parent);
  for (TImageButton* arrow : Arrows()) arrow->SetParent(parent);
  // The parent is set to paint through a back buffer, which the bar and arrows repaint into.
  if (parent) parent->DoubleBuffered = true;
}

void TImageScrollBar::setVisible(bool visible) {
  for (TImageButton* arrow : Arrows()) arrow->setVisible(visible);
  // A hidden bar gets no mouse-up, so a press in progress must end here.
  if (!visible) StopTracking();
  TGraphicControl::setVisible(visible);
}

// Negative sizes are clamped to 0, so PlaceButtons may pass a column shorter than both arrows.
void TImageScrollBar::SetBounds(int left, int top, int width, int height) {
  const bool sizeKept = width == Width() && height == Height();
  TGraphicControl::SetBounds(left, top, std::max(width, 0), std::max(height, 0));
  // A size change runs Resize(), which places the arrows; a move alone must too.
  if (sizeKept) PlaceArrows();
}

// The order matters here: the thumb length depends on the new height, and buffer_ must match the
// size before Paint runs.
void TImageScrollBar::Resize() {
  TGraphicControl::Resize();
  PlaceArrows();
  SetScrollerHeight(scrollerHeight_);
  buffer_.SetSize(Width(), Height());
  Invalidate();
}

// The thumb picture holds the fill colour, so a new colour rebuilds it.
void TImageScrollBar::ColorChanged() {
  TGraphicControl::ColorChanged();
  SetScrollerHeight(scrollerHeight_);
}

// Both arrows take the bar's width; the up arrow ends at the bar's top and the down arrow starts
// at its bottom.
void TImageScrollBar::PlaceArrows() {
  if (upButton_) upButton_->SetBounds(Left(), Top() - upButton_->Height(), Width(), upButton_->Height());
  if (downButton_) downButton_->SetBounds(Left(), Top() + Height(), Width(), downButton_->Height());
}

// The thumb is never shorter than its two caps, even when the thumb height is 0. For example,
// Height 200 at 0.25 gives 50; with 8-pixel caps the minimum is 16.
int TImageScrollBar::ThumbLength() const {
  return std::max(RoundHalfEven(Height() * double(scrollerHeight_)),
                  ScrollerUp.Height() + ScrollerDown.Height());
}

// The thumb top runs from 0 at position 0 to Height - thumb at position 1. For example, 200 - 50 =
// 150 at position 0.5 gives 75.
int TImageScrollBar::ThumbTopAt(float pos) const {
  return RoundHalfEven((Height() - ThumbLength()) * double(pos));
}

// Centres the track picture horizontally in the bar.
int TImageScrollBar::LineLeft() const {
  return (Width() - ScrollLine.Width()) / 2;
}

// The track picture stretched over rows [top, bottom) at its own width.
void TImageScrollBar::DrawTrack(TBitmap& target, int top, int bottom) const {
  if (ScrollLine.Empty() || bottom <= top) return;
  StretchBlt(target, Rect(LineLeft(), top, LineLeft() + ScrollLine.Width(), bottom), ScrollLine,
             Rect(0, 0, ScrollLine.Width(), ScrollLine.Height()));
}

// Builds the thumb picture: fill colour, then the track, then the top cap, the stretched middle
// and the bottom cap. With a height of 0 the buffer is sized but not drawn, and no caller blits
// it.
void TImageScrollBar::SetScrollerHeight(float height) {
  scrollerHeight_ = height;
  const int thumb = ThumbLength();
  // For example, a 50-pixel thumb with two 8-pixel caps leaves a middle of 34.
  const int middle = thumb - (ScrollerUp.Height() + ScrollerDown.Height());
  scrollerBuffer_.SetSize(Width(), thumb);
  if (height > 0 && !scrollerBuffer_.Empty()) {
    FillRows(scrollerBuffer_, Color(), 0, thumb);
    DrawTrack(scrollerBuffer_, 0, thumb);
    BitBlt(scrollerBuffer_, 0, 0, ScrollerUp.Width(), ScrollerUp.Height(), ScrollerUp, 0, 0);
    if (middle > 0 && !ScrollerMiddle.Empty())
      StretchBlt(scrollerBuffer_, Bounds(0, ScrollerUp.Height(), Width(), middle), ScrollerMiddle,
                 Rect(0, 0, ScrollerMiddle.Width(), ScrollerMiddle.Height()));
    BitBlt(scrollerBuffer_, 0, ScrollerUp.Height() + middle, ScrollerDown.Width(), ScrollerDown.Height(),
           ScrollerDown, 0, 0);
  }
  Invalidate();
}

// OnChange fires on every call, even when clamping leaves the value unchanged.
void TImageScrollBar::SetScrollerPos(float pos) {
  const float old = scrollerPos_;
  scrollerPos_ = std::clamp(pos, 0.0f, 1.0f);
  if (OnChange) OnChange(this);
  RedrawThumb(old);
}

void TImageScrollBar::ComposeBuffer() {
  buffer_.SetSize(Width(), Height());
  if (buffer_.Empty()) return;
  FillRows(buffer_, Color(), 0, Height());
  DrawTrack(buffer_, 0, Height());
  if (scrollerHeight_ > 0) BitBlt(buffer_, 0, ThumbTop(), Width(), ThumbLength(), scrollerBuffer_, 0, 0);
}

void TImageScrollBar::Paint() {
  // While painting is suspended the screen keeps what the bar last showed.
  if (!NoPaint) ComposeBuffer();
  Canvas().Draw(0, 0, buffer_);
}

// Moves the thumb in the on-screen picture: only the strip it uncovers and
// its new place change, whatever NoPaint says.
void TImageScrollBar::RedrawThumb(float oldPos) {
  const int oldTop = ThumbTopAt(oldPos);
  const int newTop = ThumbTop();
  if (oldTop == newTop || buffer_.Empty()) return;
  const int thumb = ThumbLength();
  int top = oldTop, bottom = newTop;  // moved down: the rows above the new place
  // The old place is wholly uncovered, so all of it is erased. Moving up with overlap erases the
  // rows below the new thumb: old top 75, new top 60 and thumb 50 give rows 110 to 125.
  if (std::abs(newTop - oldTop) >= thumb) {
    bottom = oldTop + thumb;
  } else if (newTop < oldTop) {
    top = newTop + thumb;
    bottom = oldTop + thumb;
  }
  FillRows(buffer_, Color(), top, bottom);
  DrawTrack(buffer_, top, bottom);
  if (scrollerHeight_ > 0) BitBlt(buffer_, 0, newTop, Width(), thumb, scrollerBuffer_, 0, 0);
  Invalidate();
}

// A left press inside the thumb starts a drag that keeps the grab offset; a press anywhere else
// jumps the thumb.
void TImageScrollBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft) return;
  const int thumb = ThumbLength();
  const int top = ThumbTop();
  if (y >= top && y < top + thumb && x >= 0 && x < Width()) {
    dragging_ = true;
    dragOffset_ = y - top;
    return;
  }
  // A click on the track centres the thumb on it in one jump.
  if (Height() > thumb) SetScrollerPos(float((y - thumb / 2.0) / (Height() - thumb)));
}

void TImageScrollBar::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (!dragging_ || Height() - ThumbLength() <= 0) return;
  // The thumb top follows the cursor minus the grab offset, and the ratio is clamped by
  // SetScrollerPos.
  SetScrollerPos(float(double(y - dragOffset_) / (Height() - ThumbLength())));
}

void TImageScrollBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  StopTracking();
}

// Ends a thumb drag and both arrow repeats.
void TImageScrollBar::StopTracking() {
  dragging_ = false;
  upTimer_->SetEnabled(false);
  downTimer_->SetEnabled(false);
}
