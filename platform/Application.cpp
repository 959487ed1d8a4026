#include "platform/Application.h"

#include <cstdlib>  // names the C library (__GLIBC__)
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <xcb/xcb.h>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <utility>

#include "platform/Cp1251.h"
#include "platform/Font.h"
#include "platform/Forms.h"
#include "platform/StrUtils.h"

namespace {

// Catches what a handler throws before it can cross Qt's event loop, and
// carries on as the class library's default handler does.
class TGuardedApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* e) override {
    // No box may open inside painting: the message waits for the loop.
    const bool painting = e->type() == QEvent::Paint;
    try {
      return QApplication::notify(receiver, e);
    } catch (const std::exception& ex) {
      Application->HandleException(ex, painting);
    } catch (...) {
      Application->ShowException("Неизвестная ошибка."_cp, painting);
    }
    return false;
  }
};

// Calls back once the window it watches has been drawn on screen.
class TExposeWatch : public QObject {
 public:
  explicit TExposeWatch(std::function<void()> drawn) : drawn_(std::move(drawn)) {}

  bool eventFilter(QObject* watched, QEvent* e) override {
    auto* window = qobject_cast<QWindow*>(watched);
    // After the window has painted itself for this exposure.
    if (window && e->type() == QEvent::Expose && window->isExposed()) QTimer::singleShot(0, this, drawn_);
    return false;
  }

 private:
  std::function<void()> drawn_;
};

// A screen that never reports the window as drawn still gets the message.
constexpr int kLongestWaitForWindowMs = 3000;

TApplication theApplication;

// glibc maps each block over 128 KB afresh and unmaps it when it is freed,
// until a freed block teaches it to keep blocks up to that size in the heap.
// Large bitmaps have mappings of their own (see Bitmap.cpp) and teach it
// nothing, so Qt's large blocks (a snapshot of the screen, the buffer of a
// full-screen window) would be new memory every time, a page fault for every
// page of it. Blocks of up to 32 MB come from the heap from the start, and up
// to 64 MB of freed heap stays for reuse: the bounds glibc's own adjustment
// stops at on 64-bit systems (DEFAULT_MMAP_THRESHOLD_MAX and twice it, see
// mallopt(3)). Other C libraries have their own policies and no such calls.
void KeepLargeBlocksForReuse() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

QMessageBox::Icon IconOf(unsigned flags) {
  switch (flags & 0xF0) {
    case MB_ICONERROR:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONWARNING:
      return QMessageBox::Warning;
    case MB_ICONINFORMATION:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// The window a box belongs to, so it stands over it: the active window, else
// the main form on show (a screen without a window manager activates none).
QWidget* BoxOwner() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  QWidget* main = Application->MainForm;
  return main && main->isVisible() ? main : nullptr;
}

int ShowRealBox(const QString& text, const std::string& caption, unsigned flags) {
  QMessageBox box(IconOf(flags), Cp1251ToQString(caption), text, QMessageBox::NoButton, BoxOwner());
  switch (flags & 0xF) {
    case MB_YESNO:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case MB_OKCANCEL:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    default:
      box.setStandardButtons(QMessageBox::Ok);
  }
  switch (box.exec()) {
    case QMessageBox::Yes:
      return IDYES;
    case QMessageBox::No:
      return IDNO;
    case QMessageBox::Cancel:
      return IDCANCEL;
    default:
      return IDOK;
  }
}

// Qt's own dialogs and buttons (printing, opening a file, a message box's
// answers) speak Russian, as the programs do, whatever the desktop's locale.
// Without Qt's translations installed they stay in English.
void SpeakRussianInQtsDialogs(QApplication& app) {
  auto* translator = new QTranslator(&app);
  if (translator->load(QLocale(QLocale::Russian), "qtbase", "_",
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    app.installTranslator(translator);
  else
    delete translator;
}

// Qt ends the program with exit(1) when its connection to the X server
// breaks (a logout, a crashed Xwayland). The exit handlers would then free
// the application object while Qt is inside its own event handling, and the
// program would die of a signal: it ends here first, saying why. Registered
// after the application object, this handler runs before its destructor.
void EndWhenTheDisplayIsGone() {
  if (!qApp || QGuiApplication::platformName() != "xcb") return;
  const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection() || !xcb_connection_has_error(x11->connection())) return;
  std::fprintf(stderr, "%s: связь с X-сервером потеряна, программа завершена.\n",
               Cp1251ToUtf8(theApplication.Title).c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

bool Headless() {
  const QString platform = QGuiApplication::platformName();
  return platform == "offscreen" || platform == "minimal";
}

}  // namespace

TApplication* const Application = &theApplication;

void TApplication::Initialize(int& argc, char** argv) {
  if (qapp_) return;
  KeepLargeBlocksForReuse();
  // Qt's GLib event loop wakes itself with a system call at every posted
  // event, and a page of 2,000 words posts several per control as it is
  // built and shown; Qt's own loop wakes once until it has run. The choice
  // is made when the application is created, and programs started from
  // here do not inherit it.
  const bool chooseLoop = !qEnvironmentVariableIsSet("QT_NO_GLIB");
  if (chooseLoop) qputenv("QT_NO_GLIB", "1");
  // The windows place themselves and one darkens another, which Wayland does
  // not let a client do: in a Wayland session with Xwayland they go through
  // X, unless the user chose the platform.
  const bool chooseX = !qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsSet("DISPLAY");
  if (chooseX) qputenv("QT_QPA_PLATFORM", "xcb");
  qapp_ = std::make_unique<TGuardedApplication>(argc, argv);
  if (chooseLoop) qunsetenv("QT_NO_GLIB");
  if (chooseX) qunsetenv("QT_QPA_PLATFORM");
  SpeakRussianInQtsDialogs(*qapp_);
  static bool watchingTheDisplay = false;
  if (!watchingTheDisplay) watchingTheDisplay = std::atexit(EndWhenTheDisplayIsGone) == 0;
  // The program ends when its main form closes, not with its last window.
  qapp_->setQuitOnLastWindowClosed(false);
  terminated_ = false;
}

void TApplication::Shutdown() {
  while (!shutdownSteps_.empty()) {
    const auto step = std::move(shutdownSteps_.back());
    shutdownSteps_.pop_back();
    step();
  }
  pendingMessages_.clear();
  waitingMessages_.clear();
  exposeWatch_.reset();
  MainForm = nullptr;
  qapp_.reset();
}

void TApplication::AtShutdown(std::function<void()> step) {
  shutdownSteps_.push_back(std::move(step));
}

void TApplication::Run() {
  if (!qapp_ || terminated_) return;
  if (MainForm && !MainForm->Visible()) MainForm->Show();
  // The main form may end the program while it is first shown.
  if (terminated_) return;
  QApplication::exec();
}

void TApplication::ProcessMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate() {
  terminated_ = true;
  QCoreApplication::quit();
}

std::string TApplication::ExeName() const {
  return QStringToCp1251(QCoreApplication::applicationFilePath());
}

void TApplication::HandleException(const std::exception& e, bool deferred) {
  const auto* shown = dynamic_cast<const EShownError*>(&e);
  ShowError(shown ? shown->Utf8() : Cp1251ToUtf8(e.what()), deferred);
}

void TApplication::ShowException(const std::string& message, bool deferred) {
  ShowError(Cp1251ToUtf8(message), deferred);
}

void TApplication::ShowError(const std::string& utf8, bool deferred) {
  if (!deferred && WaitForMainForm(utf8)) return;
  if (!deferred) {
    MessageBoxUtf8(utf8, Title, MB_OK | MB_ICONERROR);
    return;
  }
  // A control that fails in every paint would queue a box per paint: one is enough.
  if (std::find(pendingMessages_.begin(), pendingMessages_.end(), utf8) != pendingMessages_.end()) return;
  pendingMessages_.push_back(utf8);
  QTimer::singleShot(0, qApp, [this, utf8] {
    std::erase(pendingMessages_, utf8);
    ShowError(utf8, false);
  });
}

bool TApplication::WaitForMainForm(const std::string& utf8) {
  QWindow* window = MainForm && MainForm->isVisible() ? MainForm->windowHandle() : nullptr;
  if (!window || window->isExposed() || window == waitedFor_) return false;
  waitingMessages_.push_back(utf8);
  if (exposeWatch_) return true;
  exposeWatch_ = std::make_unique<TExposeWatch>([this] { ShowMessagesAfterWait(); });
  window->installEventFilter(exposeWatch_.get());
  QTimer::singleShot(kLongestWaitForWindowMs, exposeWatch_.get(), [this] { ShowMessagesAfterWait(); });
  return true;
}

void TApplication::ShowMessagesAfterWait() {
  waitedFor_ = MainForm ? MainForm->windowHandle() : nullptr;
  // The watch is inside its own callback: it goes once that has returned.
  if (exposeWatch_) exposeWatch_.release()->deleteLater();
  for (const std::string& utf8 : std::exchange(waitingMessages_, {})) ShowError(utf8);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  return Box(Cp1251ToQString(text), text, caption, flags);
}

int TApplication::MessageBoxUtf8(const std::string& text, const std::string& caption, unsigned flags) {
  const QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
  return Box(shown, QStringToCp1251(shown), caption, flags);
}

int TApplication::Box(const QString& text, const std::string& ansiText, const std::string& caption,
                      unsigned flags) {
  if (shownSink_) shownSink_(text.toStdString());
  if (!sink_ && !Headless()) return ShowRealBox(text, caption, flags);
  if (sink_) {
    sink_(ansiText, caption);
  } else {
    // No one could ever answer a box on a headless screen: it would hang the program.
    std::cerr << Cp1251ToUtf8(caption) << ": " << text.toStdString() << std::endl;
  }
  return (flags & 0xF) == MB_YESNO ? IDYES : IDOK;
}

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  return Application->MessageBox(text, caption, flags);
}

void ShowMessage(const std::string& text) {
  Application->MessageBox(text, Application->Title, MB_OK);
}
