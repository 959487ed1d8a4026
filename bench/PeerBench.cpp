// The first page of a large scanned PDF, as a reader waits for it: the viewer
// beside its peers (zathura, qpdfview), each started as a program on the same
// X screen, rounds alternating the programs. For each: the time from start
// until the screen shows the page and then stays still, and the program's
// resident memory then and at its peak. Without a file it writes one of about
// 200 MB first: 38 pages, each a 5.5 MB JPEG (a scanned book).
// Needs an X server (`make bench` gives it Xvfb) and the peers installed
// (`make bench-deps`); a peer that is missing is left out.
// Usage: peer_bench [--quick] [--rounds N] [--also NAME PROGRAM]... [file.pdf];
// --also measures another program too (another build of the viewer, say);
// --quick measures the viewer alone once on a book of two pages and fails
// when it never showed one; with
// PEER_BENCH_SHOTS=<folder> it saves the screen each program left there.
#include <signal.h>
#include <unistd.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/HandMadePdf.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A scanned page: paper with lines of noise, large enough to weigh 5.5 MB as JPEG.
QByteArray ScannedPageJpeg() {
  QImage page(2480, 3508, QImage::Format_RGB32);
  QRandomGenerator random(35);
  for (int y = 0; y < page.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(page.scanLine(y));
    const bool line = (y / 40) % 2 == 1;
    for (int x = 0; x < page.width(); ++x) {
      const int grey = (line ? 40 : 170) + int(random.bounded(86));
      row[x] = qRgb(grey, grey, grey - 10);
    }
  }
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  page.save(&buffer, "JPEG", 93);
  return jpeg;
}

// A PDF of pages pages, each the JPEG filling an A4 page.
void WriteScannedBook(const std::string& path, int pages) {
  const QByteArray jpeg = ScannedPageJpeg();
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (int i = 0; i < pages; ++i) {
    const std::size_t page = objects.size() + 1;
    kids += std::to_string(page) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /Im " +
                      std::to_string(page + 1) + " 0 R >> >> /Contents " + std::to_string(page + 2) +
                      " 0 R >>");
    objects.push_back(
        "<< /Type /XObject /Subtype /Image /Width 2480 /Height 3508 /ColorSpace /DeviceRGB "
        "/BitsPerComponent 8 /Filter /DCTDecode /Length " +
        std::to_string(jpeg.size()) + " >>\nstream\n" + jpeg.toStdString() + "\nendstream");
    const std::string draw = "q 595 0 0 842 0 0 cm /Im Do Q";
    objects.push_back("<< /Length " + std::to_string(draw.size()) + " >>\nstream\n" + draw + "\nendstream");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  std::ofstream(path, std::ios::binary) << HandMadePdf(objects);
}

struct TPeer {
  std::string Name;
  QString Program;
  QStringList Arguments;
};

long StatusKiB(qint64 pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return 0;
}

struct TRun {
  double FirstPageMs = 0;
  double RssMiB = 0;
  double PeakMiB = 0;
};

// A program that loads a document in the background may show its empty
// window well before the page: the page is there once the screen has not
// changed for this long.
constexpr double kStillMs = 4000;

// Starts the peer and watches the screen: the page is shown when the screen
// changed last before it stayed still for kStillMs.
TRun Measure(const TPeer& peer) {
  QScreen* screen = QGuiApplication::primaryScreen();
  QImage last = screen->grabWindow(0).toImage();
  QProcess process;
  process.setProgram(peer.Program);
  process.setArguments(peer.Arguments);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const auto start = Clock::now();
  process.start();
  process.waitForStarted(10000);
  TRun run;
  double lastChange = -1;
  while (MsSince(start) < 30000) {
    const QImage now = screen->grabWindow(0).toImage();
    const double at = MsSince(start);
    if (now != last) {
      lastChange = at;
      run.RssMiB = double(StatusKiB(process.processId(), "VmRSS:")) / 1024;
      last = now;
    } else if (lastChange >= 0 && at - lastChange > kStillMs) {
      break;
    }
  }
  run.FirstPageMs = lastChange;
  // What the screen showed then, to look at: PEER_BENCH_SHOTS names a folder.
  if (const QString shots = qEnvironmentVariable("PEER_BENCH_SHOTS"); !shots.isEmpty())
    last.save(shots + "/" + QString::fromStdString(peer.Name) + ".png");
  run.PeakMiB = double(StatusKiB(process.processId(), "VmHWM:")) / 1024;
  process.kill();
  process.waitForFinished(10000);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  int rounds = 3;
  bool quick = false;
  std::string file;
  std::vector<std::pair<std::string, QString>> also;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick")
      quick = true, rounds = 1;
    else if (arg == "--rounds" && i + 1 < argc)
      rounds = std::max(1, std::atoi(argv[++i]));
    else if (arg == "--also" && i + 2 < argc)
      also.emplace_back(argv[i + 1], QString::fromLocal8Bit(argv[i + 2])), i += 2;
    else
      file = arg;
  }
  QTemporaryDir scratch;
  if (file.empty()) {
    file = scratch.path().toStdString() + "/scanned book.pdf";
    WriteScannedBook(file, quick ? 2 : 38);
  }
  std::printf("peer_bench: %s, %.0f MB, on %s\n", file.c_str(), double(QFileInfo(file.c_str()).size()) / 1e6,
              qPrintable(QGuiApplication::platformName()));
  const QString path = QString::fromStdString(file);
  std::vector<TPeer> peers = {{"Folioscope", FOLIOSCOPE_TREE "/Folioscope", {path}}};
  for (const auto& [name, program] : also) peers.push_back({name, program, {path}});
  for (const auto& [name, arguments] :
       {std::pair{"zathura", QStringList{path}}, std::pair{"qpdfview", QStringList{path}}}) {
    if (quick) break;
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
      std::printf("  %s is not installed (make bench-deps): left out\n", name);
    else
      peers.push_back({name, program, arguments});
  }
  std::vector<std::vector<TRun>> runs(peers.size());
  for (int round = 0; round < rounds; ++round)
    for (std::size_t i = 0; i < peers.size(); ++i) runs[i].push_back(Measure(peers[i]));
  struct TMedians {
    double Ms, Rss, Peak;
  };
  std::vector<TMedians> medians;
  for (const std::vector<TRun>& peerRuns : runs) {
    std::vector<double> ms, rss, peak;
    for (const TRun& run : peerRuns) {
      ms.push_back(run.FirstPageMs);
      rss.push_back(run.RssMiB);
      peak.push_back(run.PeakMiB);
    }
    medians.push_back({Median(ms), Median(rss), Median(peak)});
  }
  for (std::size_t i = 0; i < peers.size(); ++i)
    std::printf(
        "  %-10s first page %6.0f ms, RSS %5.0f MiB, peak %5.0f MiB (medians of %d); "
        "Folioscope / it: time %.2f, RSS %.2f\n",
        peers[i].Name.c_str(), medians[i].Ms, medians[i].Rss, medians[i].Peak, rounds,
        medians[0].Ms / std::max(1.0, medians[i].Ms), medians[0].Rss / std::max(1.0, medians[i].Rss));
  // The screen never changed: the viewer showed nothing.
  return medians[0].Ms < 0 ? 1 : 0;
}
