/*
 * Builds and drives the viewer's main window: a left column of glyph buttons, a panel holding the
 * document viewer, and a popup menu whose actions carry every command. Each button triggers a menu
 * action, and one application-wide event filter sends key presses to those same actions, so the
 * menu, the buttons and the keys all run one code path. Opening a file sets the caption and the
 * current file, shows the page asked for (or a later readable page when that fails), then sizes
 * the window to the page shown. Page moves go through GotoPage, which keeps CurrentPage and the
 * previous and next buttons in step.
 */
#include "viewer/ViewForm.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QToolButton>
#include <algorithm>
#include <cstdint>

#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/Cp1251.h"
#include "platform/FileSystem.h"
#include "platform/KeyboardLayout.h"
#include "platform/OpenDialog.h"
#include "platform/Screen.h"
#include "platform/StateReport.h"
#include "platform/StrUtils.h"
#include "viewer/PagePrinting.h"
#include "viewer/Plugin/FileManager.h"
#include "viewer/Plugin/PluginDocument.h"
#include "viewer/Plugin/PluginGlobals.h"
#include "viewer/Plugin/PluginPage.h"

const char* const kViewerTitle = "Tivel Viewer";
const char* const kViewerTitleSuffix = " - Tivel Viewer";
// Set by main to the window it creates; the destructor clears it only while it still points at the
// window being destroyed.
TPluginViewForm* PluginViewForm = nullptr;

namespace {

constexpr int kClientWidth = 446;
constexpr int kClientHeight = 538;
// The exit button's distance from the panel's bottom is 538 - 512 = 26, so at the starting height
// it sits at its laid-out top of 512 and keeps that gap as the window is resized.
constexpr int kExitBottomGap = kClientHeight - 512;
constexpr TColor kControlsColor = 0xE5F0F7;

// The order matters: AddButton takes the glyph as a plain int and casts it back to this enum.
enum TGlyph { gPrev, gNext, gHand, gText, gFitPage, gZoom100, gFitText, gZoomIn, gZoomOut, gFull, gExit };

void DrawPage(QPainter& p, const QRectF& r) {
  p.setBrush(Qt::white);
  p.drawRect(r);
}

// Minus draws the horizontal bar and plus adds the vertical one; both zoom glyphs pass minus as
// true, so zoom out shows a bar and zoom in a cross.
void DrawLens(QPainter& p, bool plus, bool minus) {
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(1.5, 1.5, 10, 10));
  p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
  if (plus || minus) p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
  if (plus) p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
}

// Rows fall at y 5.5, 8 and 10.5; 13 fails the test, so three lines are drawn.
void DrawTextLines(QPainter& p, double left, double right) {
  for (double y = 5.5; y < 13; y += 2.5) p.drawLine(QPointF(left, y), QPointF(right, y));
}

// Up puts the tip at y 3 over a base at y 11; down mirrors it with the tip at 13 and the base at
// 5. gPrev draws the up arrow.
void DrawArrow(QPainter& p, bool up) {
  QPainterPath path;
  const double tip = up ? 3 : 13, base = up ? 11 : 5;
  path.moveTo(8, tip);
  path.lineTo(2.5, base);
  path.lineTo(13.5, base);
  path.closeSubpath();
  p.setBrush(QColor(40, 90, 160));
  p.drawPath(path);
}

void DrawGlyphShape(QPainter& p, TGlyph glyph) {
  switch (glyph) {
    case gPrev:
    case gNext:
      DrawArrow(p, glyph == gPrev);
      break;
    case gHand:
      p.setBrush(QColor(250, 220, 180));
      p.drawRoundedRect(QRectF(3.5, 6.5, 9, 8), 2, 2);
      // x runs 4, 6.5, 9 and 11.5, so four fingers stand above the palm.
      for (double x = 4; x < 12; x += 2.5) p.drawRect(QRectF(x, 2.5, 2, 5));
      break;
    case gText:
      p.drawLine(QPointF(6, 2.5), QPointF(10, 2.5));
      p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
      p.drawLine(QPointF(6, 13.5), QPointF(10, 13.5));
      break;
    case gFitPage:
      DrawPage(p, QRectF(3.5, 1.5, 9, 13));
      p.drawLine(QPointF(8, 4), QPointF(8, 12));
      break;
    case gZoom100:
      DrawPage(p, QRectF(2.5, 1.5, 11, 13));
      p.drawText(QRectF(2.5, 2, 11, 12), Qt::AlignCenter, "1:1");
      break;
    case gFitText:
      DrawPage(p, QRectF(1.5, 1.5, 13, 13));
      DrawTextLines(p, 3, 13);
      break;
    case gZoomIn:
    case gZoomOut:
      DrawLens(p, glyph == gZoomIn, true);
      break;
    case gFull:
      p.drawRect(QRectF(1.5, 2.5, 13, 11));
      p.drawLine(QPointF(4, 5), QPointF(12, 11));
      p.drawLine(QPointF(12, 5), QPointF(4, 11));
      break;
    case gExit:
      p.setPen(QPen(QColor(180, 30, 30), 2));
      p.drawLine(QPointF(4, 4), QPointF(12, 12));
      p.drawLine(QPointF(12, 4), QPointF(4, 12));
      break;
  }
}

// Each icon is drawn fresh into a transparent 16 x 16 pixmap with a one-pixel dark pen; the
// 6-pixel font lets the 1:1 label fit inside the zoom-100 page, and the exit glyph swaps in its
// own thicker red pen.
QIcon MakeGlyph(TGlyph glyph) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font = p.font();
  font.setPixelSize(6);
  p.setFont(font);
  p.setPen(QPen(QColor(50, 50, 50), 1));
  DrawGlyphShape(p, glyph);
  return QIcon(pixmap);
}

}  // namespace

TPluginViewForm::TPluginViewForm(QObject* owner) : TForm(owner) {
  SetName("PluginViewForm");
  // Until a document is open the window is named for the program, not for the form.
  SetCaption(kViewerTitle);
  SetColor(clBtnFace);
  // Below this the exit button would cover the zoom buttons.
  setMinimumSize(kMinWidth, kMinHeight);
  // Centres the starting client size on the screen; the SetBounds override raises it to the
  // minimum if the size is too small.
  const TScreenMetrics screen = ScreenMetrics();
  SetBounds((screen.Width - kClientWidth) / 2, (screen.Height - kClientHeight) / 2, kClientWidth,
            kClientHeight);
  CreateControls();
  // Created after CreateControls because it is parented to pnlMain; UpdatePageButtons, run inside
  // CreateButtons, therefore still sees a null Viewer and disables both page buttons.
  Viewer = new TPluginDocsViewer(pnlMain, nullptr);
  Viewer->FitPage();
  Viewer->View()->OnLinkExecute = [this](TObject* sender, TPluginLinkInfo* info) {
    LinkExecute(sender, info);
  };
  // Must follow CreateControls: it checks the panning and selecting buttons, which Button looks up
  // by name.
  SetMouseMode(mmPanning);
  // The window sees every key before its controls.
  qApp->installEventFilter(this);
}

TPluginViewForm::~TPluginViewForm() {
  // Removed first, so no key press reaches a form that is being torn down through the filter.
  qApp->removeEventFilter(this);
  delete Viewer;
  if (PluginViewForm == this) PluginViewForm = nullptr;
}

void TPluginViewForm::CreateControls() {
  pnlControls = new TPanel(this);
  pnlControls->SetName("pnlControls");
  pnlControls->SetParent(this);
  pnlControls->SetBevelOuter(bvNone);
  pnlControls->SetColor(kControlsColor);
  pnlControls->SetWidth(30);
  pnlControls->SetAlign(alLeft);
  pnlMain = new TPanel(this);
  pnlMain->SetName("pnlMain");
  pnlMain->SetParent(this);
  pnlMain->SetBevelOuter(bvNone);
  pnlMain->SetColor(clGray);
  pnlMain->SetAlign(alClient);
  // CreateMenu runs before CreateButtons because each button is wired to a menu item that MenuItem
  // finds; the buttons hold no command of their own.
  CreateMenu();
  CreateButtons();
}

QAction* TPluginViewForm::AddItem(QMenu* menu, const char* name, const std::string& caption,
                                  const QKeySequence& key, std::function<void()> action) {
  QAction* item = menu->addAction(Cp1251ToQString(caption));
  item->setObjectName(name);
  item->setShortcut(key);
  // The keys are the window's own (PreviewKey); the menu only shows them.
  item->setShortcutContext(Qt::WidgetShortcut);
  // The action is moved into the slot, so each item owns its command; items_ keeps creation order,
  // which PreviewKey follows when it matches keys.
  connect(item, &QAction::triggered, this, [action = std::move(action)] { action(); });
  items_.push_back(item);
  return item;
}

void TPluginViewForm::CreateMenu() {
  pmnuMain = new QMenu(this);
  pmnuMain->setObjectName("pmnuMain");
  QMenu* m = pmnuMain;
  AddItem(m, "miTougleFullscreen", "Переключить полноэкранный режим"_cp, Qt::Key_F11,
          [this] { ToggleFullScreen(); });
  AddItem(m, "miTougleControls", "Скрыть/Показать кнопки управления"_cp, Qt::Key_Space,
          [this] { SetControlsVisible(!GetControlsVisible()); });
  AddItem(m, "miFirstPage", "В начало"_cp, Qt::Key_Home, [this] { FirstPage(); });
  AddItem(m, "miLastPage", "В конец"_cp, Qt::Key_End, [this] { LastPage(); });
  AddItem(m, "miPrevPage", "Предыдущая страница"_cp, Qt::Key_PageUp, [this] { PrevPage(); });
  AddItem(m, "miNextPage", "Следующая страница"_cp, Qt::Key_PageDown, [this] { NextPage(); });
  AddItem(m, "miPanning", "Режим сдвига страницы"_cp, QKeySequence(), [this] { SetMouseMode(mmPanning); });
  AddItem(m, "miTextSelect", "Режим выделения текста"_cp, QKeySequence(), [this] { SetMouseMode(mmSelect); });
  AddItem(m, "miCopyText", "Копировать текст"_cp, Qt::CTRL | Qt::Key_C, [this] { CopySelectedText(); });
  // Only items added through AddItem go into items_; this submenu itself does not, so MenuItem
  // never finds it.
  QMenu* zoom = m->addMenu(Cp1251ToQString("Масштабирование"_cp));
  zoom->setObjectName("ZoomIn1");
  AddItem(zoom, "miZoom100", "Оригинальный размер"_cp, Qt::Key_N, [this] { Viewer->SetZoom(100); });
  AddItem(zoom, "miZoomIn", "Увеличить"_cp, QKeySequence(), [this] { Viewer->ZoomIn(); });
  AddItem(zoom, "miZoomOut", "Уменьшить"_cp, QKeySequence(), [this] { Viewer->ZoomOut(); });
  AddItem(zoom, "miFitPage", "Страница целиком"_cp, Qt::Key_P, [this] { Viewer->FitPage(); });
  AddItem(zoom, "miFitText", "По ширине текста"_cp, Qt::Key_F, [this] { Viewer->FitText(); });
  AddItem(m, "miPrint", "Печать"_cp, Qt::CTRL | Qt::Key_P, [this] { PrintCurrentPage(); });
  AddItem(m, "miClose", "Закрыть"_cp, Qt::Key_Escape, [this] { Close(); });
}

void TPluginViewForm::AddButton(const char* name, int top, const std::string& hint, int glyph,
                                QAction* item) {
  auto* button = new QToolButton(pnlControls);
  button->setObjectName(name);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setGeometry(3, top, 23, 22);
  button->setIconSize(QSize(16, 16));
  button->setIcon(MakeGlyph(TGlyph(glyph)));
  button->setToolTip(Cp1251ToQString(hint));
  // A click triggers the same QAction as the menu item, so a command behaves the same from either
  // place.
  connect(button, &QToolButton::clicked, item, &QAction::trigger);
  buttons_.push_back(button);
}

void TPluginViewForm::CreateButtons() {
  AddButton("btnPrevPage", 5, "Предыдущая страница"_cp, gPrev, MenuItem("miPrevPage"));
  AddButton("btnNextPage", 29, "Следующая страница"_cp, gNext, MenuItem("miNextPage"));
  AddButton("btnPanning", 53, "Режим сдвига страницы"_cp, gHand, MenuItem("miPanning"));
  AddButton("btnSelecting", 77, "Режим выделения текста"_cp, gText, MenuItem("miTextSelect"));
  AddButton("btnZoomFitPage", 101, "Страница целиком (*)"_cp, gFitPage, MenuItem("miFitPage"));
  AddButton("btnZoom100", 125, "Оригинальный размер (/)"_cp, gZoom100, MenuItem("miZoom100"));
  // Both fit buttons name "*", although "*" fits the whole page: the hints
  // are the program's own text.
  AddButton("btnZoomFitText", 149, "По ширине текста (*)"_cp, gFitText, MenuItem("miFitText"));
  AddButton("btnZoomIn", 173, "Увеличить (+)"_cp, gZoomIn, MenuItem("miZoomIn"));
  AddButton("btnZoomOut", 197, "Уменьшить (-)"_cp, gZoomOut, MenuItem("miZoomOut"));
  AddButton("btnFullScreen", 221, "Переключение полноэкранного режима (F11)"_cp, gFull,
            MenuItem("miTougleFullscreen"));
  AddButton("btnExit", 512, "Закрыть (Esc)"_cp, gExit, MenuItem("miClose"));
  Button("btnSelecting")->resize(22, 22);
  // Only the two mouse-mode buttons are checkable; SetMouseMode keeps exactly one of them checked.
  for (const char* name : {"btnPanning", "btnSelecting"}) Button(name)->setCheckable(true);
  // The exit button is anchored to the panel's bottom, so it is placed again on every resize of
  // the panel, and once now.
  pnlControls->OnResize = [this](TObject*) { PlaceExitButton(); };
  PlaceExitButton();
  UpdatePageButtons();
}

void TPluginViewForm::PlaceExitButton() {
  QToolButton* exit = Button("btnExit");
  if (exit) exit->move(3, pnlControls->Height() - kExitBottomGap);
}

QToolButton* TPluginViewForm::Button(const std::string& name) const {
  // A linear search by object name; a QPointer whose button is gone reads as null and is skipped,
  // and an unknown name yields nullptr.
  for (const QPointer<QToolButton>& button : buttons_) {
    if (button && button->objectName().toStdString() == name) return button;
  }
  return nullptr;
}

QAction* TPluginViewForm::MenuItem(const std::string& name) const {
  // The same lookup for actions; items_ holds only what AddItem added, in creation order.
  for (QAction* item : items_) {
    if (item->objectName().toStdString() == name) return item;
  }
  return nullptr;
}

void TPluginViewForm::SetMouseMode(TMouseMode mode) {
  Viewer->SetMouseMode(mode);
  Button("btnPanning")->setChecked(mode == mmPanning);
  Button("btnSelecting")->setChecked(mode == mmSelect);
}

// ------------------------------------------------------------------ files

void TPluginViewForm::OpenTitled(const std::string& file) {
  // The title is the file's bare name plus the program suffix; the first page is shown and full
  // screen is left off.
  OpenFile(file, NativeFileName(file) + kViewerTitleSuffix, 1, false);
}

void TPluginViewForm::OpenFromCommandLine(const std::vector<std::string>& params) {
  try {
    // Every parameter is tested, not only the first: the first one that exists is opened and the
    // rest are ignored. With no parameters the dialog opens at once; with some but none existing,
    // the first one's problem is shown before the dialog.
    const auto existing = std::find_if(params.begin(), params.end(), NativeFileExists);
    if (existing != params.end()) return OpenTitled(*existing);
    if (!params.empty()) Application->ShowError(FileProblem(params.front()));
    OpenWithDialog();
  } catch (const std::exception& e) {
    // The window still opens, empty, after the user has read why.
    Application->HandleException(e);
  }
}

void TPluginViewForm::OpenWithDialog() {
  TOpenDialog dialog;
  dialog.Filter = "Файлы tivel|*.*"_cp;
  dialog.Options = ofHideReadOnly | ofFileMustExist | ofEnableSizing;
  // A cancelled dialog returns false and nothing is opened.
  if (dialog.Execute(this)) OpenTitled(dialog.NativeFileName);
}

void TPluginViewForm::OpenFile(const std::string& file, const std::string& title, int page, bool fullScreen) {
  SetCaption(Utf8ToCp1251(title));
  // The caption keeps the system's cp1251; the window shows every letter of the name.
  setWindowTitle(QString::fromUtf8(title));
  // The file is recorded before GotoPage, which opens CurrentFile; full screen is set first so
  // that FitWindowToPage below sees the final mode.
  SetCurrentFile(file);
  SetFullScreen(fullScreen);
  // Only EPageError is held back; any other exception leaves at once, without resizing.
  std::exception_ptr failure;
  try {
    GotoPage(page);
  } catch (const EPageError&) {
    // The reader learns why that page is missing, and reads on meanwhile.
    failure = std::current_exception();
    ShowReadablePageAfter(page);
  }
  // Sized to the page now shown, not to the one shown before.
  FitWindowToPage();
  // Rethrown after the resize so the caller still reports the first failure.
  if (failure) std::rethrow_exception(failure);
}

void TPluginViewForm::ShowReadablePageAfter(int page) {
  // Example: page 3 of a 10-page file gives last = min(10, 3 + 64) = 10, so pages 4 to 10 are
  // tried; a page below 1 counts as 1, so trying starts at 2. The loop stops at the first page
  // that leaves the view active.
  const int last = std::min(Viewer->PageCount(), std::max(page, 1) + kPagesTriedAfterFailure);
  for (int next = std::max(page, 1) + 1; next <= last && !Viewer->View()->Active(); ++next) {
    try {
      GotoPage(next);
    } catch (const EPageError&) {
      // This one is missing too: the first one's message tells the reader why.
    }
  }
}

void TPluginViewForm::SetBounds(int left, int top, int width, int height) {
  // Every call to SetBounds, including the constructor's and FitWindowToPage's, passes through
  // this clamp.
  TForm::SetBounds(left, top, std::max(width, kMinWidth), std::max(height, kMinHeight));
}

TRect PageWindowBounds(int pageW, int pageH, int extraW, int extraH, int screenW, int screenH) {
  // A page may claim any size: the sums are made in 64 bits, and what is left
  // after the shrinking below is at most three quarters of the screen.
  std::int64_t w = std::int64_t(pageW) + extraW, h = std::int64_t(pageH) + extraH;
  // Three quarters is taken by multiplying by 3 and shifting right by 2; for a 1920 x 1080 screen
  // that gives 1440 x 810.
  const std::int64_t maxW = std::int64_t(unsigned(screenW) * 3 >> 2);
  const std::int64_t maxH = std::int64_t(unsigned(screenH) * 3 >> 2);
  // Worked: a 3000 x 2000 page plus 30 x 40 extra gives 3030 x 2040; the width exceeds 1440, so
  // the height becomes 2040 * 1440 / 3030 = 969.5..., rounded to 970; that exceeds 810, so the
  // width becomes 1440 * 810 / 970 = 1202.47..., rounded to 1202, and the height 810. The window
  // then lands at (359, 135).
  if (w > maxW) {
    h = RoundHalfEven(double(h) * maxW / double(w));
    w = maxW;
  }
  if (h > maxH) {
    w = RoundHalfEven(double(w) * maxH / double(h));
    h = maxH;
  }
  // The minimum is applied last, so a very small page still gets a window of at least kMinWidth x
  // kMinHeight.
  const int width = int(std::clamp<std::int64_t>(w, kMinWidth, INT32_MAX));
  const int height = int(std::clamp<std::int64_t>(h, kMinHeight, INT32_MAX));
  return Bounds(int((std::int64_t(screenW) - width) / 2), int((std::int64_t(screenH) - height) / 2), width,
                height);
}

void TPluginViewForm::FitWindowToPage() {
  // In full screen the maximized borderless window is left as it is; SetFullScreen restores the
  // saved bounds on leaving.
  if (fullScreen_) return;
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  int pageW = 0, pageH = 0;
  // With no page size to go by, the current size is only centred again.
  if (!Viewer->View()->NativePageSize(pageW, pageH)) {
    SetBounds((sw - Width()) / 2, (sh - Height()) / 2, Width(), Height());
    return;
  }
  // The extra is the window's size minus that of pnlMain's client area, so the button column
  // counts while it is shown.
  SetBoundsRect(PageWindowBounds(pageW, pageH, Width() - pnlMain->ClientWidth(),
                                 Height() - pnlMain->ClientHeight(), sw, sh));
}

// ------------------------------------------------------------------ pages

void TPluginViewForm::GotoPage(int n) {
  // The buttons follow the page asked for, also when it cannot be read.
  const auto updateButtons = qScopeGuard([this] { UpdatePageButtons(); });
  // Set before OpenPage so that, if OpenPage throws, CurrentPage still holds n when the scope
  // guard runs.
  CurrentPage = n;
  Viewer->OpenPage(CurrentFile, n);
  const TPluginDocument* document = Viewer->View()->Document();
  // The page count is trusted only when the viewer's document is the one the file manager holds
  // for CurrentFile; otherwise count stays 0 and no clamping happens.
  const bool sameFile = document && FileManager && FileManager->Find(CurrentFile) == document;
  const int count = sameFile ? document->PageCount() : 0;
  // Example: with 5 pages, a request for page 9 that left the view inactive reopens page 5, and
  // page 0 reopens page 1; a page in range that failed is not retried.
  if (!Viewer->View()->Active() && count > 0 && (n < 1 || n > count)) {
    // A link to a page the document lacks shows its nearest page, not a blank view.
    CurrentPage = std::clamp(n, 1, count);
    Viewer->OpenPage(CurrentFile, CurrentPage);
  }
}

void TPluginViewForm::UpdatePageButtons() {
  const int count = Viewer ? Viewer->PageCount() : 0;
  // A document of one page or none disables both buttons; otherwise each button is enabled while a
  // page lies in its direction.
  Button("btnPrevPage")->setEnabled(count >= 2 && CurrentPage > 1);
  Button("btnNextPage")->setEnabled(count >= 2 && CurrentPage < count);
}

void TPluginViewForm::FirstPage() {
  GotoPage(1);
}

void TPluginViewForm::LastPage() {
  // An empty or unopened document has no last page, so nothing is opened.
  if (Viewer->PageCount() > 0) GotoPage(Viewer->PageCount());
}

void TPluginViewForm::PrevPage() {
  if (CurrentPage > 1) GotoPage(CurrentPage - 1);
}

void TPluginViewForm::NextPage() {
  // Stops at the last page, as PrevPage stops at page 1.
  if (CurrentPage < Viewer->PageCount()) GotoPage(CurrentPage + 1);
}

// ------------------------------------------------------------------ window

void TPluginViewForm::SetFullScreen(bool on) {
  // Asking for the current state returns early, which keeps SavedBounds from being overwritten
  // with the maximized bounds.
  if (on == fullScreen_) return;
  fullScreen_ = on;
  if (on) {
    // Saved before the border and the state change, so leaving full screen restores the window as
    // it was.
    SavedBounds = BoundsRect();
    SetBorderStyle(bsNone);
    SetWindowState(wsMaximized);
    return;
  }
  SetBorderStyle(bsSizeable);
  SetWindowState(wsNormal);
  SetBoundsRect(SavedBounds);
}

bool TPluginViewForm::GetControlsVisible() const {
  return pnlControls->Visible();
}

void TPluginViewForm::SetControlsVisible(bool visible) {
  pnlControls->SetVisible(visible);
}

void TPluginViewForm::CopySelectedText() {
  const std::string text = Viewer->View()->SelectedText();
  // Nothing selected leaves the clipboard as the user filled it.
  if (!text.empty()) CopyTextInRussianLayout(text);
}

void TPluginViewForm::PrintCurrentPage() {
  if (Viewer->View()->Active()) PrintPage(CurrentFile, CurrentPage);
}

// ------------------------------------------------------------------ input

bool TPluginViewForm::eventFilter(QObject* watched, QEvent* event) {
  // Installed on the application, the filter sees key presses meant for any object; only widgets
  // inside this window are handled, and returning true consumes the key before the widget gets it.
  if (event->type() != QEvent::KeyPress) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  return PreviewKey(*static_cast<QKeyEvent*>(event));
}

bool TPluginViewForm::PreviewKey(QKeyEvent& key) {
  // Matched by virtual-key code, so the letters work on a Russian X layout too.
  const int shortcut = ShortCutOf(key);
  // The first item whose first key matches wins, in the order CreateMenu added the items; items
  // with no key are skipped. ReportState then logs the item, the zoom mode and the page.
  for (QAction* item : items_) {
    if (item->shortcut().isEmpty() || ShortCutOf(item->shortcut()[0]) != shortcut) continue;
    item->trigger();
    ReportState(item->objectName().toStdString() + " zoom-mode " + std::to_string(Viewer->ZoomMode()) +
                " page " + std::to_string(CurrentPage));
    return true;
  }
  // Keys not in the menu fall back to their typed character, so any key that produces one of these
  // characters works; anything else returns false and goes on to the focused widget.
  const QString text = key.text();
  if (text == "+") {
    Viewer->ZoomIn();
  } else if (text == "-") {
    Viewer->ZoomOut();
  } else if (text == "*") {
    Viewer->FitPage();
  } else if (text == "/") {
    Viewer->SetZoomNormal(100);
  } else {
    return false;
  }
  return true;
}

void TPluginViewForm::contextMenuEvent(QContextMenuEvent* event) {
  // The popup appears at the cursor's screen position; its items show the same shortcuts that
  // PreviewKey matches.
  pmnuMain->popup(event->globalPos());
}
