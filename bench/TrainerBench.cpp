// The trainer's costs on Go.cml and on dense exercises of 500 words and of
// the most words a document may hold (about 21,000 within the trainer's
// limit on a document's size), each timed to the picture on the X screen: a
// caret blink, a hover, a mark, check to the mistakes dialog's face, next and
// previous, one wheel step; the idle load with a field focused; and the
// start-up of the trainer program itself to the still picture on the screen,
// next to a minimal Qt Widgets program's window (bench/EmptyWindow.cpp)
// timed the same way, from outside. Medians of repeated runs; prints each
// figure and the ratio of the long page to the short one.
//
// Runs from the trainer's tree of this build (pictures, Go.cml, settings) on
// an X server: `make bench` and the tests run it through bench/on-xvfb.
// Usage: trainer_bench [runs] [--quick]; --quick runs each step once on
// small pages and exits non-zero when a figure could not be taken.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/ExerciseScreen.h"
#include "bench/OnScreen.h"
#include "exercise/ExercisePage.h"
#include "exercise/RLControl.h"
#include "exercise/RLEdit.h"
#include "exercise/ScaleSettings.h"
#include "exercise/TagTable.h"
#include "platform/Application.h"
#include "platform/Cp1251.h"
#include "platform/Forms.h"
#include "platform/StringList.h"
#include "platform/Timer.h"
#include "tests/support/DenseExercise.h"
#include "trainer/DialogForm.h"
#include "trainer/MainForm.h"
#include "trainer/WorkFrame.h"
#include "widgets/ImageButton.h"
#include "widgets/ImageScrollBar.h"
#include "widgets/ImageScrollBox.h"

extern char** environ;

namespace {

// The median of a figure's runs; -1 when a run failed.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (!v.empty() && v.front() < 0) return -1;
  return v.empty() ? 0 : v[v.size() / 2];
}

// Lets every queued paint and input run.
void Flush() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// The trainer's exercise screen in a borderless window of the screen's size,
// showing doc (twice in its list, so next and previous have somewhere to go).
class TScreen {
 public:
  explicit TScreen(const std::string& doc) : frame_(ShowExerciseScreen(host_, doc)) { Flush(); }
  ~TScreen() { Application->MainForm = nullptr; }

  TWorkFrame& Frame() { return *frame_; }
  TWinControl& Body() { return *frame_->ContentBox->ContentPanel(); }

  // The first fill-in field in sight.
  TRLEdit* FieldInSight() {
    for (TRLEdit* edit : Body().findChildren<TRLEdit*>())
      if (!edit->visibleRegion().isEmpty()) return edit;
    std::fprintf(stderr, "The page shows no fill-in field\n");
    std::exit(1);
  }

 private:
  TForm host_;
  TWorkFrame* frame_;
};

// The picture of the whole screen before a step, once what came before is on it.
TScreenPicture Settled(QWidget& watched) {
  Flush();
  WaitUntilSettled(watched);
  return WholeScreen();
}

// Milliseconds from step() to the screen showing what watched paints after
// it; -1 when the step shows nothing there or the screen never shows it.
double ToScreen(QWidget& watched, const std::function<void()>& step) {
  const TScreenPicture before = Settled(watched);
  TStopwatch clock;
  step();
  Flush();
  return WaitUntilShown(watched, before, clock) ? clock.Milliseconds() : -1;
}

// The median of runs of ToScreen; a run that failed makes the figure -1.
double Measure(int runs, QWidget& watched, const std::function<void()>& step) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(ToScreen(watched, step));
  return Median(times);
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The pointer moved to pos in widget, given to the window as the window
// system gives it: Qt itself finds the control under it and sends enter and leave.
void MovePointer(QWidget& widget, QPoint pos) {
  QWindow* window = widget.window()->windowHandle();
  const QPoint at = widget.mapTo(widget.window(), pos);
  QMouseEvent move(QEvent::MouseMove, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &move);
}

// A wrong answer typed into the field, so that a check marks it and a new
// page differs from the old one.
void TypeLetter(TRLEdit& edit) {
  QTest::keyClick(&edit, Qt::Key_Z);
}

// Checks the page and measures until the mistakes dialog's face is on the
// screen. The dialog and the overlay are parts of the main window, and the
// dialog's soft edge is blended over the overlay: only the window's picture
// as a whole is what the screen shows.
double CheckToDialog(TScreen& screen) {
  double ms = -1;
  QWidget& window = *Application->MainForm;
  const TScreenPicture before = Settled(window);
  TStopwatch clock;
  QTimer poll;
  poll.setInterval(0);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // A walk of every widget of the page would cost more than the window's own children.
    for (TDialogForm* dialog : window.findChildren<TDialogForm*>(Qt::FindDirectChildrenOnly)) {
      // The face is composed by the dialog's timer after it shows.
      if (!dialog->isVisible() || dialog->Timer1->Enabled()) continue;
      poll.stop();
      if (WaitUntilShown(window, before, clock)) ms = clock.Milliseconds();
      dialog->Close();
      return;
    }
  });
  poll.start();
  screen.Frame().Button3Click(nullptr);
  Flush();
  screen.Frame().Button4Click(nullptr);
  Flush();
  return ms;
}

struct TFigures {
  double Blink = 0, Hover = 0, Mark = 0, Check = 0, Next = 0, Previous = 0, Scroll = 0, Idle = 0;
};

TFigures MeasureScreen(const std::string& doc, int runs, int idleMs) {
  TScreen screen(doc);
  TFigures f;
  TRLEdit* edit = screen.FieldInSight();
  TImageScrollBox* box = screen.Frame().ContentBox;
  edit->SetFocus();
  Flush();
  // The caret's own timer stays off while its steps are timed one by one.
  edit->BlinkTimer().SetEnabled(false);
  f.Blink = Measure(runs, *edit, [&] { edit->BlinkTimer().OnTimer(&edit->BlinkTimer()); });
  TypeLetter(*edit);
  edit->BlinkTimer().SetEnabled(false);
  std::vector<double> marks;
  for (int i = 0; i < runs; ++i) {
    marks.push_back(ToScreen(*box, [&] { edit->Check(); }));
    marks.push_back(ToScreen(*box, [&] { edit->Reset(); }));
  }
  f.Mark = Median(marks);
  TImageButton2* button = screen.Frame().CheckButton;
  std::vector<double> hovers;
  for (int i = 0; i < runs; ++i) {
    hovers.push_back(ToScreen(*button, [&] { MovePointer(*button, QPoint(button->Width() / 2, button->Height() / 2)); }));
    hovers.push_back(ToScreen(*button, [&] { MovePointer(*screen.Frame().BackImage, QPoint(5, 5)); }));
  }
  f.Hover = Median(hovers);

  edit->SetFocus();
  edit->BlinkTimer().SetEnabled(true);
  Flush();
  const double cpu = CpuSeconds();
  QElapsedTimer wall;
  wall.start();
  QEventLoop idle;
  QTimer::singleShot(idleMs, &idle, &QEventLoop::quit);
  idle.exec();
  f.Idle = 100 * (CpuSeconds() - cpu) / (wall.elapsed() / 1000.0);
  edit->BlinkTimer().SetEnabled(false);

  // A notch of the wheel over the page's centre, down to its end and up
  // again, given to the window as the window system gives it: Qt itself
  // finds the control under the pointer.
  if (box->ScrollBar()->isVisible()) {
    int notch = -120;
    QWindow* window = box->window()->windowHandle();
    const QPoint at = box->mapTo(box->window(), QPoint(box->Width() / 2, box->Height() / 2));
    f.Scroll = Measure(runs, *box, [&] {
      const float pos = box->ScrollBar()->ScrollerPos();
      if (pos >= 1) notch = 120;
      if (pos <= 0) notch = -120;
      QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      // Spontaneous, as from the window system: only such a wheel goes on
      // from the word under the pointer to the scroll box (sendEvent would
      // clear the flag again).
      QSpontaneKeyEvent::setSpontaneous(&wheel);
      QCoreApplication::instance()->notify(window, &wheel);
    });
  }
  const int rounds = std::max(1, runs / 4);
  std::vector<double> checks;
  for (int i = 0; i < rounds; ++i) checks.push_back(CheckToDialog(screen));
  f.Check = Median(checks);
  // The list holds the document twice; a letter typed before each move makes
  // the new page's picture differ from the old one's.
  std::vector<double> next, previous;
  for (int i = 0; i < rounds; ++i) {
    TypeLetter(*screen.FieldInSight());
    next.push_back(ToScreen(*box, [&] { screen.Frame().Button2Click(nullptr); }));
    TypeLetter(*screen.FieldInSight());
    previous.push_back(ToScreen(*box, [&] { screen.Frame().Button1Click(nullptr); }));
  }
  f.Next = Median(next);
  f.Previous = Median(previous);
  return f;
}

// The most words of a dense exercise whose document the trainer still opens
// (a larger one is refused with a message, and its page never shows).
int LongestDenseExercise() {
  int fits = 500, tooLong = 64000;
  while (tooLong - fits > 1) {
    const int words = (fits + tooLong) / 2;
    (DenseExercise(words).text.size() <= kMaxDocumentBytes ? fits : tooLong) = words;
  }
  return fits;
}

// The tag table, with the skins of the trainer's tree rather than of this program's folder.
void InitTrainerTags() {
  InitExerciseTags();
  ImagesFolder = std::string(QUILLON_TREE) + "/imgs/";
}

// ---- Start-up: a program started as a user starts it, timed from outside
// to the last change of the screen before it keeps still.

// Changes of fewer pixels (a caret blinking) are not the picture settling.
constexpr int kSmallChange = 400;
// The screen keeping still this long ends a start-up.
constexpr int kStillMs = 1000;

int ChangedPixels(const QImage& a, const QImage& b) {
  int changed = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) changed += p[x] != q[x];
  }
  return changed;
}

// Waits until the screen shows picture again (a program that ended leaves
// it as it was); false when it does not within timeoutMs.
bool WaitForScreen(const QImage& picture, int timeoutMs = 10000) {
  QElapsedTimer clock;
  clock.start();
  while (WholeScreen().Image != picture)
    if (clock.elapsed() > timeoutMs) return false;
  return true;
}

// Milliseconds from starting program (with argument, unless empty) to the
// screen's last change; -1 when it shows nothing, ends or never keeps still.
double StartUp(const std::string& program, const std::string& argument) {
  const QImage blank = WholeScreen().Image;
  std::vector<char*> args{const_cast<char*>(program.c_str())};
  if (!argument.empty()) args.push_back(const_cast<char*>(argument.c_str()));
  args.push_back(nullptr);
  QElapsedTimer clock;
  clock.start();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, args.data(), environ) != 0) return -1;
  QImage last = blank;
  qint64 lastChange = -1;
  bool still = false;
  while (clock.elapsed() < 30000) {
    // The screen is read after this moment: a change seen was there by then at the latest.
    const qint64 now = clock.elapsed();
    const QImage picture = WholeScreen().Image;
    if (ChangedPixels(picture, last) > kSmallChange) {
      lastChange = now;
      last = picture;
    } else if (lastChange >= 0 && now - lastChange > kStillMs) {
      still = true;
      break;
    }
    if (waitpid(pid, nullptr, WNOHANG) == pid) return -1;
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  if (!WaitForScreen(blank)) return -1;
  return still ? double(lastChange) : -1;
}

// A figure of 0 is one the document has nothing for (Go.cml does not
// scroll); -1 one that could not be taken.
std::string Cell(double value, const char* unit) {
  char text[32] = "-";
  if (value < 0) return "FAILED";
  if (value > 0) std::snprintf(text, sizeof text, "%9.2f %-2s", value, unit);
  return text;
}

void Row(const char* what, double go, double small, double large, const char* unit = "ms") {
  char ratio[32] = "-";
  if (small > 0 && large > 0) std::snprintf(ratio, sizeof ratio, "%7.2fx", large / small);
  std::printf("| %-38s | %12s | %12s | %12s | %8s |\n", what, Cell(go, unit).c_str(), Cell(small, unit).c_str(),
              Cell(large, unit).c_str(), ratio);
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  int runs = 21;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--quick")
      quick = true;
    else
      runs = std::max(3, std::atoi(argv[i]));
  }
  if (quick) runs = 1;
  Application->Initialize(argc, argv);
  Application->Title = "Quillon";
  if (!OnXScreen()) {
    std::fprintf(stderr, "trainer_bench times pictures on an X screen; run it as bench/on-xvfb %s\n", argv[0]);
    return 1;
  }
  if (!QDir::setCurrent(QUILLON_TREE)) {
    std::fprintf(stderr, "No trainer tree at %s\n", QUILLON_TREE);
    return 1;
  }
  QTemporaryDir temp;
  const std::string small = temp.filePath("500.cml").toStdString();
  const std::string large = temp.filePath("long.cml").toStdString();
  const int largeWords = quick ? 2000 : LongestDenseExercise();
  std::ofstream(small, std::ios::binary) << DenseExercise(500).text;
  std::ofstream(large, std::ios::binary) << DenseExercise(largeWords).text;

  // Start-up first, before this process shows anything: alternated runs of the programs.
  const std::string trainer = std::string(QUILLON_TREE) + "/Quillon";
  std::vector<double> emptyStart, goStart, smallStart, largeStart;
  for (int i = 0; i < (quick ? 1 : std::max(3, runs / 3)); ++i) {
    emptyStart.push_back(StartUp(EMPTY_WINDOW, ""));
    goStart.push_back(StartUp(trainer, "Go.cml"));
    smallStart.push_back(StartUp(trainer, small));
    largeStart.push_back(StartUp(trainer, large));
  }

  InitTrainerTags();
  LoadScaleSettings("Settings.ini");
  const int idleMs = quick ? 500 : 3000;
  const TFigures go = MeasureScreen("Go.cml", runs, idleMs);
  const TFigures s = MeasureScreen(small, runs, idleMs);
  const TFigures l = MeasureScreen(large, runs, idleMs);

  std::printf("trainer_bench on %s, medians of %d runs, each to the picture on the screen\n",
              qPrintable(PlatformDescription()), runs);
  const std::string largeTitle = std::to_string(largeWords) + " words";
  std::printf("| %-38s | %12s | %12s | %12s | %8s |\n", "what", "Go.cml", "500 words", largeTitle.c_str(),
              "long/500");
  Row("one caret blink", go.Blink, s.Blink, l.Blink);
  Row("hover on a button, or off it", go.Hover, s.Hover, l.Hover);
  Row("one mark (check or reset of a field)", go.Mark, s.Mark, l.Mark);
  Row("idle, a field focused (% of a core)", go.Idle, s.Idle, l.Idle, "%");
  Row("check to the mistakes dialog", go.Check, s.Check, l.Check);
  Row("next", go.Next, s.Next, l.Next);
  Row("previous", go.Previous, s.Previous, l.Previous);
  Row("one wheel step", go.Scroll, s.Scroll, l.Scroll);
  const double empty = Median(emptyStart);
  const double starts[] = {Median(goStart), Median(smallStart), Median(largeStart)};
  Row("start-up to the still picture", starts[0], starts[1], starts[2]);
  if (empty > 0)
    std::printf("| %-38s | %9.2f x  | %9.2f x  | %9.2f x  |          |\n", "  ... as a multiple of an empty window",
                starts[0] / empty, starts[1] / empty, starts[2] / empty);
  std::printf("| %-38s | %12s |              |              |          |\n", "empty Qt Widgets window, the same",
              Cell(empty, "ms").c_str());
  bool failed = false;
  for (const TFigures* f : {&go, &s, &l})
    for (double figure : {f->Blink, f->Hover, f->Mark, f->Check, f->Next, f->Previous, f->Scroll})
      failed = failed || figure < 0;
  for (double figure : {empty, starts[0], starts[1], starts[2]}) failed = failed || figure < 0;
  if (failed) std::printf("A step's picture never reached the screen: its figure says FAILED.\n");
  std::fflush(stdout);
  std::_Exit(failed ? 1 : 0);
}
