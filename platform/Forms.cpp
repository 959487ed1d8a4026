#include "platform/Forms.h"

#include <xcb/xcb.h>

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/Application.h"
#include "platform/Cp1251.h"
#include "platform/Screen.h"
#include "platform/StrUtils.h"

// ---------------------------------------------------------------- TForm

namespace {

xcb_atom_t XAtom(xcb_connection_t* connection, const char* name) {
  const auto cookie = xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name);
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The X server's connection where the programs run under X, else null (the
// offscreen platform offers the interface without a connection).
xcb_connection_t* XConnection() {
  if (QGuiApplication::platformName() != "xcb") return nullptr;
  const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

// Asks an X window manager to minimise the window, as the X conventions say.
// Qt's own request takes a full-screen state off and puts it back around
// it, and some window managers (icewm) restore the window at that.
bool RequestIconic(QWidget& window) {
  xcb_connection_t* connection = XConnection();
  if (!connection || !window.isVisible()) return false;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = xcb_window_t(window.winId());
  event.type = XAtom(connection, "WM_CHANGE_STATE");
  event.data.data32[0] = 3;  // IconicState
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
  return true;
}

// While a form inside another is modal, the mouse and the keys reach no
// other form of the program; windows that are no form (a message box) still
// take them.
class TModalInput : public QObject {
 public:
  explicit TModalInput(QWidget& modal) : modal_(&modal) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (!modal_ || !IsInput(e->type()) || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (widget == modal_ || modal_->isAncestorOf(widget)) return false;
    return qobject_cast<TForm*>(widget->window()) != nullptr;
  }

 private:
  static bool IsInput(QEvent::Type type) {
    switch (type) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::ContextMenu:
      case QEvent::Enter:
      case QEvent::HoverEnter:
      case QEvent::HoverMove:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
        return true;
      default:
        return false;
    }
  }

  QPointer<QWidget> modal_;
};

}  // namespace


TForm::TForm(QObject* owner) : TWinControl(owner) {
  topLevel_ = true;
  setWindowFlags(Qt::Window);
  SetColor(clBtnFace);
  // A new form stays off screen until it is shown, so setting its border
  // style or bounds first does not show it.
  Hide();
}

TForm::~TForm() {
  if (Application->MainForm == this) Application->MainForm = nullptr;
  if (modalLoop_) modalLoop_->quit();
  // The forms shown inside this one are their owners' to free, not Qt's.
  const QObjectList children = this->children();
  for (QObject* child : children) {
    auto* form = qobject_cast<TForm*>(child);
    if (!form || form->host_ != this) continue;
    form->QWidget::setVisible(false);
    form->setParent(nullptr);
  }
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  ApplyWindowFlags();
  UpdateFullScreen();
}

void TForm::SetHost(TForm* host) {
  if (host == this) throw Exception("Окно нельзя показать внутри самого себя."_cp);
  host_ = host;
  ApplyWindowFlags();
}

void TForm::ApplyWindowFlags() {
  Qt::WindowFlags flags = host_ ? Qt::Widget : borderStyle_ == bsDialog ? Qt::Dialog : Qt::Window;
  if (!host_ && borderStyle_ == bsNone) flags |= Qt::FramelessWindowHint;
  QWidget* const qtParent = host_.data();
  if (flags == windowFlags() && parentWidget() == qtParent) return;
  const QRect bounds(Left(), Top(), Width(), Height());
  if (!host_ && !parentWidget() && isVisible() && windowHandle() &&
      (flags & Qt::WindowType_Mask) == windowType()) {
    // A window on show changes its frame in place: hidden and shown again, it
    // would lose the keys and race the window manager.
    overrideWindowFlags(flags);
    windowHandle()->setFlags(flags);
    SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    return;
  }
  // A new Qt parent or new window flags hide the widget (through our own
  // setVisible) and may move it: put both back, without telling OnHide and OnShow.
  const bool shown = Visible();
  restyling_ = true;
  setParent(qtParent, flags);
  SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
  setVisible(shown);
  restyling_ = false;
}

QMargins TForm::Frame() const {
  const bool framed = !host_ && borderStyle_ != bsNone && !(windowState() & Qt::WindowFullScreen);
  return framed ? frameMargins_ : QMargins();
}

QPoint TForm::HostOrigin() const {
  return host_ ? host_->mapToGlobal(QPoint()) : QPoint();
}

QRect TForm::NativeGeometry(const QRect& bounds) const {
  return bounds.translated(QPoint(Frame().left(), Frame().top()) - HostOrigin());
}

QPoint TForm::BoundsOrigin() const {
  return geometry().topLeft() + HostOrigin() - QPoint(Frame().left(), Frame().top());
}

void TForm::LearnFrameMargins() {
  if (host_ || borderStyle_ == bsNone || !isVisible() || (windowState() & Qt::WindowFullScreen)) return;
  const QRect frame = frameGeometry(), client = geometry();
  const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                         frame.bottom() - client.bottom());
  // A window just mapped has no frame yet: the last one known stays.
  if (margins.isNull() || margins == frameMargins_) return;
  frameMargins_ = margins;
  ReadBoundsOrigin();
}

void TForm::moveEvent(QMoveEvent* e) {
  LearnFrameMargins();
  TWinControl::moveEvent(e);
}

void TForm::resizeEvent(QResizeEvent* e) {
  LearnFrameMargins();
  TWinControl::resizeEvent(e);
}

void TForm::SetWindowState(TWindowState state) {
  if (state == windowState_) return;
  const TWindowState previous = windowState_;
  windowState_ = state;
  if (previous == wsMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
  switch (state) {
    case wsMinimized:
      restoredState_ = previous;
      if (!host_ && !RequestIconic(*this)) setWindowState(windowState() | Qt::WindowMinimized);
      break;
    case wsMaximized: {
      if (previous == wsNormal) normalBounds_ = QRect(Left(), Top(), Width(), Height());
      const TScreenMetrics screen = ScreenMetrics();
      SetBounds(0, 0, screen.Width, screen.Height);
      break;
    }
    case wsNormal:
      if (previous == wsMaximized) {
        SetBounds(normalBounds_.x(), normalBounds_.y(), normalBounds_.width(), normalBounds_.height());
      }
      break;
  }
  UpdateFullScreen();
}

void TForm::SetFullScreen() {
  SetBorderStyle(bsNone);
  SetWindowState(wsMaximized);
}

void TForm::UpdateFullScreen() {
  if (host_) return;
  const TWindowState state = windowState_ == wsMinimized ? restoredState_ : windowState_;
  // Only over the platform's own screen: a screen that a test chose is not
  // the platform's, and a full-screen window takes the platform's size.
  const QScreen* platformScreen = screen();
  const bool wholeScreen = platformScreen && platformScreen->geometry() == QRect(Left(), Top(), Width(), Height());
  Qt::WindowStates states = windowState();
  states.setFlag(Qt::WindowFullScreen, borderStyle_ == bsNone && state == wsMaximized && wholeScreen);
  if (states != windowState()) setWindowState(states);
}

TModalResult TForm::ShowModal() {
  if (modalLoop_) throw Exception("The window is already shown as a dialog.");
  modalResult_ = mrNone;
  std::unique_ptr<TModalInput> blocked;
  if (host_)
    blocked = std::make_unique<TModalInput>(*this);
  else
    setWindowModality(Qt::ApplicationModal);
  Show();
  QEventLoop loop;
  modalLoop_ = &loop;
  QPointer<TForm> self(this);
  for (;;) {
    if (modalResult_ == mrNone && !Application->Terminated()) loop.exec();
    if (!self) return mrCancel;
    // A program that ends leaves the dialog too.
    if (Application->Terminated() && modalResult_ == mrNone) modalResult_ = mrCancel;
    TCloseAction action = caHide;
    DoClose(action);
    if (!self) return mrCancel;
    if (action != caNone || Application->Terminated()) break;
    modalResult_ = mrNone;
  }
  modalLoop_ = nullptr;
  Hide();
  if (!host_) setWindowModality(Qt::NonModal);
  ShowHostFocus();
  return modalResult_;
}

// A dialog inside the host never takes the focus from it, so no focus event
// tells the control that keeps it that it is in use again: it may have been
// scrolled out of sight meanwhile, and the keys that follow go to it.
void TForm::ShowHostFocus() {
  if (!host_) return;
  if (auto* control = qobject_cast<TControl*>(host_->focusWidget())) control->ShowInView();
}

void TForm::SetModalResult(TModalResult result) {
  modalResult_ = result;
  if (modalLoop_ && result != mrNone) modalLoop_->quit();
}

void TForm::Close() {
  if (modalLoop_) {
    SetModalResult(mrCancel);
    return;
  }
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  if (Application->MainForm == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caMinimize:
      SetWindowState(wsMinimized);
      break;
    case caFree:
      Release();
      break;
    default:
      Hide();
  }
}

void TForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TForm::CaptionChanged() {
  setWindowTitle(Cp1251ToQString(Caption()));
}

void TForm::showEvent(QShowEvent* e) {
  // Over everything the host shows, the forms shown inside it before included.
  if (host_) raise();
  if (!e->spontaneous() && !restyling_) DoShow();
  TWinControl::showEvent(e);
  // Where the platform frames the window at once (not X), the frame is known now.
  LearnFrameMargins();
}

void TForm::hideEvent(QHideEvent* e) {
  if (!e->spontaneous() && !restyling_) DoHide();
  TWinControl::hideEvent(e);
}

void TForm::closeEvent(QCloseEvent* e) {
  // The window manager's close button goes through our own Close.
  e->ignore();
  Close();
}

void TForm::changeEvent(QEvent* e) {
  // The window manager minimises and restores the window too.
  if (e->type() == QEvent::WindowStateChange) {
    const bool minimized = windowState() & Qt::WindowMinimized;
    if (minimized && windowState_ != wsMinimized) {
      restoredState_ = windowState_;
      windowState_ = wsMinimized;
    } else if (!minimized && windowState_ == wsMinimized) {
      windowState_ = restoredState_;
    }
  }
  TWinControl::changeEvent(e);
}

TForm* GetParentForm(TControl* control) {
  for (TControl* c = control; c; c = c->Parent()) {
    if (auto* form = qobject_cast<TForm*>(c)) return form;
  }
  return nullptr;
}

// ---------------------------------------------------------------- TFrame, TPanel

TFrame::TFrame(QObject* owner) : TWinControl(owner) {}

TPanel::TPanel(QObject* owner) : TWinControl(owner) {
  SetColor(clBtnFace);
}

void TPanel::SetBevelOuter(TBevelCut bevel) {
  bevelOuter_ = bevel;
  update();
}

void TPanel::EraseBackground(QPainter& painter) {
  TWinControl::EraseBackground(painter);
  if (bevelOuter_ == bvNone || Width() < 2 || Height() < 2) return;
  const bool raised = bevelOuter_ == bvRaised;
  const int right = Width() - 1, bottom = Height() - 1;
  painter.setPen(ToQColor(raised ? clBtnHighlight : clBtnShadow));
  painter.drawLine(0, 0, right - 1, 0);
  painter.drawLine(0, 0, 0, bottom - 1);
  painter.setPen(ToQColor(raised ? clBtnShadow : clBtnHighlight));
  painter.drawLine(right, 0, right, bottom);
  painter.drawLine(0, bottom, right, bottom);
}

// ---------------------------------------------------------------- TScrollBox

namespace {
constexpr int kScrollBarWidth = 17;
constexpr int kWheelStep = 40;  // pixels per wheel notch
}  // namespace

TScrollBox::TScrollBox(QObject* owner) : TWinControl(owner), bar_(new QScrollBar(Qt::Vertical, this)) {
  bar_->hide();
  bar_->setFocusPolicy(Qt::NoFocus);
  connect(bar_, &QScrollBar::valueChanged, this, [this](int value) { SetVertScrollPosition(value); });
}

void TScrollBox::SetAutoScroll(bool autoScroll) {
  autoScroll_ = autoScroll;
  if (!autoScroll_) SetVertScrollPosition(0);
  UpdateScrollBar();
}

int TScrollBox::ContentBottom() const {
  int bottom = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    const TControl* c = Controls(i);
    if (c->Visible()) bottom = std::max(bottom, c->Top() + c->Height() + position_);
  }
  return bottom;
}

int TScrollBox::VertScrollRange() const {
  return autoScroll_ ? std::max(0, ContentBottom() - ClientHeight()) : 0;
}

void TScrollBox::SetVertScrollPosition(int position) {
  position = std::clamp(position, 0, VertScrollRange());
  const int delta = position_ - position;
  if (delta == 0) return;
  position_ = position;
  scrolling_ = true;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    c->SetBounds(c->Left(), c->Top() + delta, c->Width(), c->Height());
  }
  scrolling_ = false;
  UpdateScrollBar();
}

void TScrollBox::ChildrenChanged() {
  if (!scrolling_) UpdateScrollBar();
}

void TScrollBox::Resize() {
  // A taller box may need less scrolling than before.
  if (position_ > VertScrollRange()) SetVertScrollPosition(VertScrollRange());
  UpdateScrollBar();
  TWinControl::Resize();
}

void TScrollBox::UpdateScrollBar() {
  const int range = VertScrollRange();
  bar_->setVisible(range > 0);
  if (range == 0) return;
  const QSignalBlocker quiet(bar_);
  bar_->setGeometry(Width() - kScrollBarWidth, 0, kScrollBarWidth, Height());
  bar_->setRange(0, range);
  bar_->setPageStep(ClientHeight());
  bar_->setValue(position_);
  bar_->raise();
}

bool TScrollBox::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  if (TWinControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  if (VertScrollRange() == 0) return false;
  SetVertScrollPosition(position_ - wheelDelta * kWheelStep / 120);
  return true;
}
