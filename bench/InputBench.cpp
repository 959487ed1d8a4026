// The trainer's inputs at sizes 1x, 4x, 16x and 64x (64x comes close to the
// 256 KB a document may have): a document of each tag kind and of the shapes
// that cost the most for their size, opened in the exercise screen, checked
// and built again; and "contents.txt" and "Settings.ini". Every figure should
// grow linearly with the size, 2x per doubling; the table prints the growth
// per doubling from each size to the next.
//
// Each document runs in a process of its own (this program started again),
// so its resident memory is its own and the opening is timed from the start
// of the process to the page on the screen, as a learner sees it. With
// `--against <other input_bench>` every case runs in both programs, one after
// the other, and the table sets their figures side by side (an older build's
// bench runs its own build's trainer). `--quick` runs each case once at 1x and
// 4x and fails when one does not show its page. Runs from the trainer's tree
// of this build, on the platform the environment names (`make bench` gives it
// an X server, Xvfb).
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ExerciseScreen.h"
#include "bench/OnScreen.h"
#include "exercise/RLControl.h"
#include "exercise/ScaleSettings.h"
#include "exercise/TagTable.h"
#include "platform/Application.h"
#include "platform/Cp1251.h"
#include "platform/Forms.h"
#include "platform/StrUtils.h"
#include "tests/support/DenseExercise.h"
#include "trainer/WorkFrame.h"
#include "widgets/ImageScrollBar.h"
#include "widgets/ImageScrollBox.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const int kScales[] = {1, 4, 16, 64};
const int kQuickScales[] = {1, 4};
// What 64x of a shape comes to: a little under the limit of a document.
constexpr std::size_t kLargestBody = 240 << 10;
// How long one document may take to open, check three times and build again
// four times, in seconds.
constexpr int kCaseLimitSeconds = 120;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::string Repeat(const std::string& unit, std::size_t n) {
  std::string out;
  out.reserve(unit.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += unit;
  return out;
}

// A document body of a shape at a scale: its unit repeated, 64x being as
// many units as fit in kLargestBody.
struct TShape {
  const char* Name;
  std::string Unit;  // UTF-8
  std::string (*Make)(const std::string& unit, int count) = nullptr;
};

std::string Repeated(const std::string& unit, int count) {
  return Repeat(unit, std::size_t(count));
}

std::string Words(const std::string&, int count) {
  return DenseExercise(count).text;
}

std::string InOneTag(const std::string& head, const std::string& unit, int count) {
  return head + Repeat(unit, std::size_t(count)) + ">";
}

std::string EditableWords(const std::string& unit, int count) {
  return InOneTag("<editable ", unit, count);
}

std::string RadioItems(const std::string& unit, int count) {
  return InOneTag("<radiogroup ", unit, count);
}

std::string UnclosedKeys(const std::string& unit, int count) {
  return "<editable " + Repeat(unit, std::size_t(count));
}

std::string Paragraphs32(const std::string& unit, int count) {
  std::string manager = "<parmanager ";
  for (int i = 32; i >= 1; --i) manager += "<paragraph " + std::to_string(i) + " " + unit + ">";
  return Repeat(manager + "> ", std::size_t(count));
}

std::string LongWord(const std::string&, int count) {
  return std::string(std::size_t(count), 'x');
}

const std::string kNested15 = Repeat("<column ", 15) + "слово" + Repeat(">", 15) + " ";

const TShape kShapes[] = {
    // The course's mix of words, fields, comma places, check boxes and corrections.
    {"words (dense exercise)", "слово ", Words},
    {"edit", "сл<edit width=1 answer=о>во "},
    {"checkbox", "<checkbox caption=\"Слово.\" answer=1> "},
    {"radiogroup items", "<rgi caption=\"один два\"> ", RadioItems},
    {"radiogroups", "<radiogroup <rgi caption=\"да\"> <rgi caption=\"нет\" answer=1>> "},
    {"editable, error words", "<error text=висной answer=весной> ", EditableWords},
    {"editables", "<editable На <error text=палянке answer=полянке> снег.> "},
    {"editable nested 15", Repeat("<editable ", 15) + "слово <error text=a answer=b>" + Repeat(">", 15)},
    {"editable unclosed", "<editable "},
    {"editable, error keys", "<error text=", UnclosedKeys},
    {"together", "<together text=не answer=1>знал "},
    {"comma", "слово<comma answer=1> "},
    {"selector", "<selector <select Осень> пришла.> "},
    {"underlineselector", "<underlineselector Над <select тихой> рекой.> "},
    {"memory", "<memory Слово <memolabel text=огороде>.<br><submit caption=\"Скрыть слова\">> "},
    {"prefix", "<prefix text=приехал answer=3> "},
    {"column pairs", "<column Слово <edit width=1 answer=е>.><column Слово.> "},
    {"column3 triples", "<column3 Раз.><column3 Два <edit width=1 answer=е>.><column3 Три.> "},
    {"column nested 15", kNested15},
    {"swapper", "<swapper <first Текст.> <second <checkbox caption=\"Да.\" answer=1>>> "},
    {"memo", "<memo width=24 height=2 answer=\"Друг познаётся в беде.\"> "},
    {"parmanager of 2", "<parmanager <paragraph 2 Б.> <paragraph 1 А.>> "},
    {"parmanager of 32", "Текст <edit width=1 answer=е>.", Paragraphs32},
    {"choose", "сл<choose char=оё answer=о>во "},
    {"glued run", "a<space width=2>"},
    {"long word", "x", LongWord},
};

// How many units make the shape's 64x: the body is measured, not guessed.
int UnitsAt64(const TShape& shape) {
  const auto make = shape.Make ? shape.Make : Repeated;
  const std::string unit = Utf8ToCp1251(shape.Unit);
  const std::size_t one = std::max<std::size_t>(1, make(unit, 64).size() / 64);
  return std::max(64, int(kLargestBody / one));
}

std::string Document(const TShape& shape, int scale) {
  const auto make = shape.Make ? shape.Make : Repeated;
  const int count = std::max(1, UnitsAt64(shape) * scale / 64);
  const std::string body = make(Utf8ToCp1251(shape.Unit), count);
  // A dense exercise is a whole document of its own.
  return shape.Make == Words ? body : "Задание<~~~><~~~>"_cp + body;
}

// ---- One case, in a process of its own.

struct TFigures {
  double Open = 0, Check = 0, Rebuild = 0, RssMb = 0;
  bool Valid = false;
  bool OverLimit = false;
};

// Lets every queued paint and input run, and the deletions that the event
// loop would carry out next.
void Flush() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A refused document shows its message and the page built up to the fault,
// as the trainer's guard around every event does.
void Guarded(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    Application->HandleException(e);
  }
}

double TimedToScreen(const std::function<void()>& step) {
  const auto start = Clock::now();
  Guarded(step);
  Flush();
  SyncWithScreen();
  return Milliseconds(Clock::now() - start);
}

double PeakRssMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// The trainer's exercise screen, full screen, on the document (twice in its
// list, so next and previous build it again); prints "figures open check
// rebuild rss" or exits non-zero when a page does not show.
int RunCase(const std::string& document, Clock::rep started, int argc, char** argv) {
  Application->Initialize(argc, argv);
  Application->Title = "Quillon";
  // The message of a refused document goes nowhere: the page is what is timed.
  Application->SetMessageSink([](const std::string&, const std::string&) {});
  InitExerciseTags();
  ImagesFolder = std::string(QUILLON_TREE) + "/imgs/";
  LoadScaleSettings("Settings.ini");
  TForm host;
  TWorkFrame* frame = nullptr;
  Guarded([&] { frame = ShowExerciseScreen(host, document); });
  if (!frame) frame = host.findChild<TWorkFrame*>();
  Flush();
  TWinControl* body = frame ? frame->ContentBox->ContentPanel() : nullptr;
  // The clock stops when the X server has drawn what the page painted.
  const bool shown = body && body->ControlCount() > 0 && QTest::qWaitForWindowExposed(&host, 60000);
  Flush();
  SyncWithScreen();
  if (!shown || !body->Controls(0)->isVisible()) {
    std::printf("the page did not show\n");
    std::fflush(stdout);
    std::_Exit(3);
  }
  TFigures f;
  f.Open = Milliseconds(Clock::now() - Clock::time_point(Clock::duration(started)));
  std::vector<double> checks, rebuilds;
  for (int i = 0; i < 3; ++i) {
    checks.push_back(TimedToScreen([&] { frame->ShowButtonClick(nullptr); }));
    TimedToScreen([&] { frame->Button4Click(nullptr); });
  }
  for (int i = 0; i < 2; ++i) {
    rebuilds.push_back(TimedToScreen([&] { frame->Button2Click(nullptr); }));
    rebuilds.push_back(TimedToScreen([&] { frame->Button1Click(nullptr); }));
  }
  std::printf("figures %.3f %.3f %.3f %.3f\n", f.Open, Median(checks), Median(rebuilds), PeakRssMb());
  std::fflush(stdout);
  std::_Exit(0);
}

// Runs program on the document in a child process and reads its figures.
TFigures SpawnCase(const std::string& program, const std::string& document) {
  TFigures f;
  int out[2];
  if (pipe(out) != 0) return f;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string started = std::to_string(Clock::now().time_since_epoch().count());
  std::vector<char*> args{const_cast<char*>(program.c_str()), const_cast<char*>("--case"),
                          const_cast<char*>(document.c_str()), const_cast<char*>(started.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[256];
  // A case that runs past the limit is ended: its figures are "over" it.
  const auto deadline = Clock::now() + std::chrono::seconds(kCaseLimitSeconds);
  pollfd ready{out[0], POLLIN, 0};
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (spawned == 0 && (left <= 0 || poll(&ready, 1, int(left)) == 0)) {
      f.OverLimit = true;
      kill(pid, SIGKILL);
      break;
    }
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, std::size_t(n));
  }
  close(out[0]);
  if (spawned != 0) return f;
  int status = 0;
  waitpid(pid, &status, 0);
  if (f.OverLimit) return f;
  std::istringstream in(text.substr(std::min(text.find("figures "), text.size())));
  std::string word;
  f.Valid = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
            (in >> word >> f.Open >> f.Check >> f.Rebuild >> f.RssMb);
  if (!f.Valid)
    std::fprintf(stderr, "\n%s on %s failed:\n%s\n", program.c_str(), document.c_str(), text.c_str());
  return f;
}

// ---- The table.

// The growth of a figure per doubling of the size between two scales.
std::string Growth(double small, double large, int smallScale, int largeScale) {
  if (small <= 0 || large <= 0) return "   -";
  char text[16];
  std::snprintf(text, sizeof text, "%4.1f",
                std::pow(large / small, 1.0 / std::log2(double(largeScale) / smallScale)));
  return text;
}

struct TRun {
  std::string Program;
  std::vector<TFigures> ByScale;
};

void PrintFigure(const char* what, const std::vector<TRun>& runs, const std::vector<int>& scales,
                 double TFigures::*field, const char* unit) {
  for (std::size_t r = 0; r < runs.size(); ++r) {
    std::printf("|   %-9s%-4s |", r == 0 ? what : "", runs.size() > 1 ? (r == 0 ? "new" : "old") : "");
    for (const TFigures& f : runs[r].ByScale) {
      if (f.Valid)
        std::printf(" %9.1f %-2s |", f.*field, unit);
      else
        std::printf(" %12s |", f.OverLimit ? "over limit" : "failed");
    }
    std::printf(" ");
    for (std::size_t i = 1; i < scales.size(); ++i) {
      const TFigures& a = runs[r].ByScale[i - 1];
      const TFigures& b = runs[r].ByScale[i];
      std::printf("%s ",
                  a.Valid && b.Valid ? Growth(a.*field, b.*field, scales[i - 1], scales[i]).c_str() : "   -");
    }
    std::printf("|\n");
  }
}

// ---- contents.txt and Settings.ini, timed in this process.

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

double MedianMs(int runs, const std::function<void()>& step) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    step();
    times.push_back(Milliseconds(Clock::now() - start));
  }
  return Median(times);
}

// A topic's contents of 14 lines per scale beside its one document, as the exercise screen reads it.
double ReadContents(int scale, int runs) {
  QTemporaryDir folder;
  const std::string topic = folder.path().toStdString() + "/";
  WriteFile(topic + "01.cml", "Задание<~~~><~~~>Слово."_cp);
  std::string contents;
  for (int i = 0; i < 14 * scale; ++i) contents += std::to_string(i + 1) + ". Упражнение\r\n"_cp;
  WriteFile(topic + "contents.txt", contents);
  TForm host;
  host.SetBounds(0, 0, 1280, 1024);
  auto* frame = new TWorkFrame(&host);
  frame->SetParent(&host);
  frame->SetAlign(alClient);
  frame->Files.Add(topic + "01.cml");
  return MedianMs(runs, [&] {
    frame->BuildContents();
    QCoreApplication::processEvents();
  });
}

// "Settings.ini" of rows, or of one line of KB that is no row.
double ReadSettings(int scale, bool oneLine, int runs) {
  QTemporaryDir folder;
  const std::string path = folder.path().toStdString() + "/Settings.ini";
  WriteFile(path, oneLine ? std::string(std::size_t(scale) << 10, '7')
                          : Repeat("0.6=2\r\n0.8=1\r\n1.25=-1\r\n", std::size_t(40 * scale)));
  return MedianMs(runs, [&] { LoadScaleSettings(path); });
}

void PrintFiles(const std::vector<int>& scales, int runs, int argc, char** argv) {
  Application->Initialize(argc, argv);
  Application->SetMessageSink([](const std::string&, const std::string&) {});
  InitExerciseTags();
  ImagesFolder = std::string(QUILLON_TREE) + "/imgs/";
  const std::vector<std::pair<const char*, std::function<double(int)>>> files{
      {"contents.txt lines", [&](int s) { return ReadContents(s, runs); }},
      {"Settings.ini rows", [&](int s) { return ReadSettings(s, false, runs); }},
      {"Settings.ini one line", [&](int s) { return ReadSettings(s, true, runs); }},
  };
  for (const auto& [name, measure] : files) {
    std::printf("| %-24s |", name);
    std::vector<double> ms;
    for (int scale : scales) {
      ms.push_back(measure(scale));
      std::printf(" %9.3f ms |", ms.back());
    }
    std::printf(" ");
    for (std::size_t i = 1; i < scales.size(); ++i)
      std::printf("%s ", Growth(ms[i - 1], ms[i], scales[i - 1], scales[i]).c_str());
    std::printf("|\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (!QDir::setCurrent(QUILLON_TREE)) {
    std::fprintf(stderr, "No trainer tree at %s\n", QUILLON_TREE);
    return 1;
  }
  if (argc == 4 && std::string(argv[1]) == "--case") return RunCase(argv[2], std::atoll(argv[3]), 1, argv);
  bool quick = false;
  std::string only;  // the documents whose name holds this
  std::vector<std::string> programs{"/proc/self/exe"};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") {
      quick = true;
    } else if (arg == "--against" && i + 1 < argc) {
      programs.push_back(argv[++i]);
    } else if (arg == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: input_bench [--quick] [--against <other input_bench>] [--only <document>]\n");
      return 2;
    }
  }
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
  programs[0] = self;
  const std::vector<int> scales = quick ? std::vector<int>(std::begin(kQuickScales), std::end(kQuickScales))
                                        : std::vector<int>(std::begin(kScales), std::end(kScales));
  QTemporaryDir temp;
  bool failed = false, over = false;
  std::printf(
      "input_bench: each document opened (process start to the page on the screen), checked and\n"
      "built again (next and previous), medians; peak RSS. The last column is the growth per\n"
      "doubling of the size from each scale to the next (2.0 is linear).\n");
  std::printf("| %-24s |", "document");
  for (int scale : scales) std::printf(" %11dx |", scale);
  std::printf(" per doubling |\n");
  for (const TShape& shape : kShapes) {
    if (std::string(shape.Name).find(only) == std::string::npos) continue;
    std::vector<TRun> runs;
    for (const std::string& program : programs) runs.push_back({program, {}});
    std::printf("| %-24s |", shape.Name);
    for (int scale : scales) {
      const std::string path =
          temp.filePath(QString("%1-%2.cml").arg(&shape - kShapes).arg(scale)).toStdString();
      const std::string document = Document(shape, scale);
      WriteFile(path, document);
      std::printf(" %9.1f KB |", document.size() / 1024.0);
      std::fflush(stdout);
      // Side by side: each program in turn on the same document.
      for (TRun& run : runs) {
        run.ByScale.push_back(SpawnCase(run.Program, path));
        failed |= !run.ByScale.back().Valid && !run.ByScale.back().OverLimit;
        over |= run.ByScale.back().OverLimit;
      }
    }
    std::printf("\n");
    PrintFigure("open", runs, scales, &TFigures::Open, "ms");
    PrintFigure("check", runs, scales, &TFigures::Check, "ms");
    PrintFigure("rebuild", runs, scales, &TFigures::Rebuild, "ms");
    PrintFigure("RSS", runs, scales, &TFigures::RssMb, "MB");
    std::fflush(stdout);
  }
  PrintFiles(scales, quick ? 1 : 9, argc, argv);
  std::printf("on %s\n", qPrintable(PlatformDescription()));
  std::fflush(stdout);
  if (failed) std::printf("A document did not show its page: its figures are marked failed.\n");
  if (over)
    std::printf("A document over the limit took more than %d s to open, check and build again.\n",
                kCaseLimitSeconds);
  std::_Exit(failed ? 1 : 0);
}
