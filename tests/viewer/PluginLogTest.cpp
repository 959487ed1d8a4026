// The plug-ins' log file, and the owning string list the registry is made of.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <fstream>
#include <thread>

#include "PluginFixtures.h"
#include "viewer/Plugin/BMStringList.h"
#include "viewer/Plugin/PluginGlobals.h"
#include "viewer/Plugin/PluginLog.h"

namespace {

class PluginLogTest : public PluginTest {};

// The first two arguments do not change the text, and null or empty messages add nothing. No
// separator or newline is added, so "same" twice gives "samesame".
TEST_F(PluginLogTest, MessagesRunTogetherAsWritten) {
  PluginLogCallback(1, 2, "same");
  PluginLogCallback(0, 0, "same");
  PluginLogCallback(0, 0, nullptr);
  PluginLogCallback(0, 0, "");
  EXPECT_EQ(LogText(), "samesame");
}

// Text already in the file is kept; the callback's text follows it directly.
TEST_F(PluginLogTest, AppendsToWhatIsThere) {
  AppendToPluginLog("earlier\r\n");
  PluginLogCallback(0, 0, "later");
  EXPECT_EQ(LogText(), "earlier\r\nlater");
}

// With PluginLogOn false the message is dropped, not held for later.
TEST_F(PluginLogTest, NothingIsWrittenWhileTheLogIsOff) {
  PluginLogOn = false;
  PluginLogCallback(0, 0, "quiet");
  EXPECT_EQ(LogText(), "");
}

// Restoring the folder and reading again shows the message was not kept back to be written later.
TEST_F(PluginLogTest, UnwritableFolderLosesTheMessageQuietly) {
  PluginLogFolder = Folder() + "no/such/folder";
  PluginLogCallback(0, 0, "lost");
  FlushPluginLog();
  PluginLogFolder = Folder();
  EXPECT_EQ(LogText(), "");
}

// 4 threads × 20 messages × 201 bytes (200 'x' plus '\n') makes 16080 bytes. The size check shows
// none was lost or doubled, and the character check shows nothing else was written.
TEST_F(PluginLogTest, MessagesFromSeveralThreadsStayWhole) {
  const std::string line(200, 'x');
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20; ++i) PluginLogCallback(0, 0, (line + "\n").c_str());
    });
  for (std::thread& thread : threads) thread.join();
  const std::string log = LogText();
  EXPECT_EQ(log.size(), 4u * 20u * 201u);
  EXPECT_EQ(log.find_first_not_of("x\n"), std::string::npos);
}

// Lines are kept until the event loop is back, then written in one block to
// the file the log holds open.
TEST_F(PluginLogTest, MessagesReachTheFileWhenTheEventLoopRuns) {
  // Until processEvents runs, log.txt does not exist yet. ClosePluginLog then writes what is still
  // pending, here "third\n".
  PluginLogCallback(0, 0, "first\n");
  PluginLogCallback(0, 0, "second\n");
  std::ifstream file(Folder() + "log.txt", std::ios::binary);
  EXPECT_FALSE(file.is_open());
  QCoreApplication::processEvents();
  EXPECT_EQ(LogText(), "first\nsecond\n");
  PluginLogCallback(0, 0, "third\n");
  ClosePluginLog();
  EXPECT_EQ(LogText(), "first\nsecond\nthird\n");
}

// The search restarts one byte past each match, so overlapping occurrences are counted too.
std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A damaged file makes its plug-in complain for every object it reads; the
// log keeps the first messages about each document and counts the rest.
TEST_F(PluginLogTest, AFloodAboutOneDocumentIsCutWithACount) {
  {
    // Messages sent while a scope lives count against its document. The expected 879900 is 880000
    // minus a budget of 100. The inner scope's message is kept because that document has its own
    // budget.
    const TPluginLogScope scope("/books/damaged.pdf");
    for (int i = 0; i < 880'000; ++i) PluginLogCallback(0, 0, "pdf: Syntax Error: bad object\n");
    const TPluginLogScope inner("/books/other.pdf");
    PluginLogCallback(0, 0, "pdf: about the other one\n");
  }
  // A message outside any scope is not counted against a document.
  PluginLogCallback(0, 0, "outside\n");
  const std::string log = LogText();
  EXPECT_EQ(CountOf(log, "bad object"), std::size_t(kMaxLogMessagesPerDocument));
  EXPECT_EQ(CountOf(log, "log.txt: 879900 more messages about [/books/damaged.pdf] were dropped\r\n"), 1u);
  EXPECT_EQ(CountOf(log, "about the other one"), 1u);
  EXPECT_EQ(CountOf(log, "outside"), 1u);
  // The log stays near a hundred lines instead of 880,000.
  EXPECT_LT(log.size(), 10'000u);

  // Later floods about the same document are counted on from there, each count once.
  {
    // The budget is already used, so all 5 messages are dropped. They get a new count line, and
    // the earlier 879900 line is not written again.
    const TPluginLogScope scope("/books/damaged.pdf");
    for (int i = 0; i < 5; ++i) PluginLogCallback(0, 0, "pdf: again\n");
  }
  const std::string later = LogText();
  EXPECT_EQ(CountOf(later, "again"), 0u);
  EXPECT_EQ(CountOf(later, "log.txt: 5 more messages about [/books/damaged.pdf] were dropped"), 1u);
  EXPECT_EQ(CountOf(later, "879900 more"), 1u);
}

// The budget belongs to one session of the plug-in layer.
TEST_F(PluginLogTest, ClosingTheLogStartsANewCount) {
  // 101 one-byte messages: the first 100 are written and the last is counted. Closing writes the
  // count line and starts a new session, so "y" is written. substr skips the 100 'x' bytes.
  const TPluginLogScope scope("/books/damaged.pdf");
  for (int i = 0; i < kMaxLogMessagesPerDocument + 1; ++i) PluginLogCallback(0, 0, "x");
  ClosePluginLog();
  PluginLogCallback(0, 0, "y");
  EXPECT_EQ(LogText().substr(kMaxLogMessagesPerDocument),
            "log.txt: 1 more messages about [/books/damaged.pdf] were dropped\r\ny");
}

// 100 KiB with no terminator: only the first 64 KiB, 65536 bytes, reach the log.
TEST_F(PluginLogTest, MessageWithoutItsEndIsCut) {
  std::vector<char> endless(100 * 1024, 'y');  // no NUL anywhere
  PluginLogCallback(0, 0, endless.data());
  EXPECT_EQ(LogText(), std::string(64 * 1024, 'y'));
}

// An owned object that counts its frees and can fail to close.
class Probe : public TOwnedObject {
 public:
  // freed_ refers to the caller's counter, so the count outlives the Probe.
  Probe(int& freed, bool fails) : freed_(freed), fails_(fails) {}
  ~Probe() override { ++freed_; }
  // A failing Close throws; the destructor still counts the free.
  void Close() override {
    if (fails_) throw std::runtime_error("cannot close");
  }

 private:
  int& freed_;
  bool fails_;
};

class OwningListTest : public PluginTest {};

// Two of the three fail to close. FreeAll posts one message per failure through the application
// sink, yet destroys all three and empties the list.
TEST_F(OwningListTest, FreeAllReportsEachFailureAndFreesEverything) {
  int freed = 0;
  TBMStringList list;
  list.AddObject("a", std::make_unique<Probe>(freed, true));
  list.AddObject("b", std::make_unique<Probe>(freed, false));
  list.AddObject("c", std::make_unique<Probe>(freed, true));
  list.FreeAll("could not free");
  EXPECT_EQ(freed, 3);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(messages, (std::vector<std::string>{"could not free", "could not free"}));
}

// Both objects are destroyed, and the failing Close posts no message.
TEST_F(OwningListTest, DestructorSwallowsFailures) {
  int freed = 0;
  {
    TBMStringList list;
    list.AddObject("a", std::make_unique<Probe>(freed, true));
    list.AddObject("b", std::make_unique<Probe>(freed, false));
  }
  EXPECT_EQ(freed, 2);
  EXPECT_TRUE(messages.empty());
}

// IndexOf ignores case and gives the first match, "Pdf" at 0. Extract hands the object over
// without destroying it, and Delete destroys the one left.
TEST_F(OwningListTest, LooksUpIgnoringCaseAndExtractsWithoutFreeing) {
  int freed = 0;
  TBMStringList list;
  list.AddObject("Pdf", std::make_unique<Probe>(freed, false));
  list.AddObject("pdf", std::make_unique<Probe>(freed, false));
  EXPECT_EQ(list.IndexOf("PDF"), 0);
  std::unique_ptr<TOwnedObject> taken = list.Extract(0);
  EXPECT_EQ(freed, 0);
  EXPECT_EQ(list.Count(), 1);
  list.Delete(0);
  EXPECT_EQ(freed, 1);
}

}  // namespace
