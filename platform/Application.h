#pragma once
// The application object of the class library: start-up and shutdown in an
// explicit order, the message loop, and the exception guard that every event,
// slot and timer handler runs through. Message boxes go through one
// replaceable sink so that tests can record them without a modal loop.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QApplication;
class QObject;
class QString;
class TForm;

// text and caption are cp1251.
using TMessageSink = std::function<void(const std::string& text, const std::string& caption)>;
// A box's text as shown, in UTF-8.
using TShownTextSink = std::function<void(const std::string& text)>;

class TApplication {
 public:
  std::string Title;          // cp1251; the caption of the error boxes
  TForm* MainForm = nullptr;  // Run() shows it; closing it ends Run()

  // Creates the QApplication (ours, with the guard); argc must outlive the
  // application. The fonts are set up at the first face look-up, so that a
  // program can start work on other threads before that wait.
  void Initialize(int& argc, char** argv);
  // Runs the registered shutdown steps in reverse order, then frees the QApplication.
  void Shutdown();
  bool Initialized() const { return qapp_ != nullptr; }
  // A step of the start-up that Shutdown undoes (freeing a global, say).
  void AtShutdown(std::function<void()> step);

  // Shows the main form and runs the message loop until Terminate().
  void Run();
  // Handles the queued events and returns; it re-enters the handlers.
  void ProcessMessages();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // The program file's full path (cp1251).
  std::string ExeName() const;

  // The default handler: shows the message in a box captioned with Title
  // (an EShownError's as shown), deferred as ShowException's.
  void HandleException(const std::exception& e, bool deferred = false);
  // The same for a message; deferred to the message loop when asked (inside
  // painting no box may open). While the main form is being shown for the
  // first time, the box waits until the form is drawn, so that it never stands
  // alone on an empty screen.
  void ShowException(const std::string& message, bool deferred = false);
  // The same for a message in UTF-8 (names as the title shows them).
  void ShowError(const std::string& utf8, bool deferred = false);

  // Replaces the message boxes (null restores the real ones).
  void SetMessageSink(TMessageSink sink) { sink_ = std::move(sink); }
  bool HasMessageSink() const { return static_cast<bool>(sink_); }
  // Shows one box through the sink (answering with the first button: IDOK
  // or IDYES) or, without a sink, as a real modal box; on a headless screen
  // (offscreen, minimal) the box goes to standard error instead.
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags);
  // The same for a text in UTF-8, where a reader's file names keep every
  // letter (the message sink gets its cp1251 spelling).
  int MessageBoxUtf8(const std::string& text, const std::string& caption, unsigned flags);
  // Receives the text of every box as shown, beside the message sink (null
  // removes it).
  void SetShownTextSink(TShownTextSink sink) { shownSink_ = std::move(sink); }

 private:
  int Box(const QString& text, const std::string& ansiText, const std::string& caption, unsigned flags);

  std::unique_ptr<QApplication> qapp_;
  std::vector<std::function<void()>> shutdownSteps_;
  TMessageSink sink_;
  TShownTextSink shownSink_;
  bool terminated_ = false;
  std::vector<std::string> pendingMessages_;
  // Messages (UTF-8) that wait for the main form to be drawn, and the watch on it.
  bool WaitForMainForm(const std::string& utf8);
  void ShowMessagesAfterWait();
  std::vector<std::string> waitingMessages_;
  std::unique_ptr<QObject> exposeWatch_;
  const void* waitedFor_ = nullptr;  // the window waited for once: later boxes come at once
};

// The one application object; it does nothing until Initialize.
extern TApplication* const Application;

// MessageBox flags and results of the system's calls.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// A modal message box (cp1251 texts), through the application's sink.
int MessageBox(const std::string& text, const std::string& caption, unsigned flags = MB_OK);
// A box captioned with the application title.
void ShowMessage(const std::string& text);
