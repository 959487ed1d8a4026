// The exercise control base: skins, background, painting, walkers, arrow keys.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "ExerciseFixtures.h"
#include "exercise/RLLabel.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/DebugChecks.h"
#include "platform/ImageFiles.h"
#include "widgets/AlphaBitmap.h"

namespace {

// Pixels are 32-bit with the alpha in the top byte (see the `>> 24` check further down), so both
// colours are fully opaque and can be compared directly with what a control paints.
constexpr std::uint32_t RedPixel = 0xFFFF0000;
constexpr std::uint32_t WhitePixel = 0xFFFFFFFF;

// A 3 x 3 white skin with a red top-left corner.
TBitmap CornerSkin() {
  TBitmap skin(3, 3);
  // Only the corner is set; the nine-slice tests read white everywhere else, so a new bitmap must
  // come out white.
  skin.SetPixel(0, 0, RedPixel);
  return skin;
}

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before the next line loads it; any earlier text in the file is replaced.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

// Paint always throws, which lets the painting test see how a failed paint is reported and what is
// shown in its place.
class ThrowingControl : public TRLControl {
 public:
  using TRLControl::TRLControl;
  void Paint(TCanvas&) override { throw Exception("Broken skin."); }
};

// Collects the error boxes of the application for one test.
class MessageLog {
 public:
  // The sink keeps only the message text and drops the second argument; the lambda captures this,
  // so the destructor must clear the sink before the vector goes away.
  MessageLog() {
    Application->SetMessageSink(
        [this](const std::string& text, const std::string&) { Messages.push_back(text); });
  }
  ~MessageLog() { Application->SetMessageSink(nullptr); }
  std::vector<std::string> Messages;
};

// The current folder for one test.
class CurrentFolder {
 public:
  // The previous path is saved before switching and restored in the destructor, so a test that
  // stops early on a failed ASSERT still leaves later tests in the folder they started in.
  explicit CurrentFolder(const QString& path) : saved_(QDir::currentPath()) { QDir::setCurrent(path); }
  ~CurrentFolder() { QDir::setCurrent(saved_); }

 private:
  QString saved_;
};

}  // namespace

// Each test gets two empty temporary folders: images_ becomes the global ImagesFolder and
// elsewhere_ is made the current folder. A test can then put a skin in either place and see which
// one LoadSkin reads.
class SkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both folders must exist before the global is redirected into one of them.
    ASSERT_TRUE(images_.isValid() && elsewhere_.isValid());
    savedFolder_ = ImagesFolder;
    // The trailing slash is needed because every path below is built by plain concatenation, as in
    // ImagesFolder + "checkbox.bmp".
    ImagesFolder = images_.path().toStdString() + "/";
  }
  // Puts the global back so later suites see their own images folder.
  void TearDown() override { ImagesFolder = savedFolder_; }

  QTemporaryDir images_;
  QTemporaryDir elsewhere_;
  std::string savedFolder_;
};

// The current folder holds nothing, so the skin can only come from ImagesFolder.
TEST_F(SkinTest, SkinFoundOnlyInTheImagesFolder) {
  SaveBmp(ImagesFolder + "checkbox.bmp", CornerSkin(), 24);
  // The margin file lists left, right, top and bottom in that order, and a line break counts as a
  // blank: "0 3\n1 2\n" gives 0, 3, 1, 2.
  WriteText(ImagesFolder + "checkbox.txt", "0 3\n1 2\n");
  CurrentFolder cwd(elsewhere_.path());
  TRLControl control(nullptr);
  control.LoadSkin("checkbox.bmp");
  EXPECT_EQ(control.Skin.Width(), 3);
  EXPECT_EQ(control.Skin.Pixel(0, 0), RedPixel);
  EXPECT_EQ(
      (std::vector<int>{control.MarginLeft, control.MarginRight, control.MarginTop, control.MarginBottom}),
      (std::vector<int>{0, 3, 1, 2}));
}

TEST_F(SkinTest, CurrentFolderComesFirst) {
  SaveBmp(ImagesFolder + "inputtext.bmp", CornerSkin(), 24);
  WriteText(ImagesFolder + "inputtext.txt", "1 1 1 1");
  CurrentFolder cwd(elsewhere_.path());
  TRLControl control(nullptr);
  control.LoadSkin("inputtext.bmp");
  EXPECT_EQ(control.Skin.Width(), 3);
  // Put there after the images folder's skin was read, it wins all the same.
  SaveBmp(elsewhere_.path().toStdString() + "/inputtext.bmp", TBitmap(5, 5), 24);
  // The zero left margin read on the next load shows that the margins, and not only the picture,
  // came from the current folder.
  WriteText(elsewhere_.path().toStdString() + "/inputtext.txt", "0 0 0 0");
  control.LoadSkin("inputtext.bmp");
  EXPECT_EQ(control.Skin.Width(), 5);
  EXPECT_EQ(control.MarginLeft, 0);
}

// Until a picture is found, the message repeats the name exactly as the caller wrote it. Once the
// picture is found in ImagesFolder, the missing margin file is named by its full path.
TEST_F(SkinTest, MissingFilesAreNamed) {
  CurrentFolder cwd(elsewhere_.path());
  TRLControl control(nullptr);
  EXPECT_EQ(ExceptionMessage([&] { control.LoadSkin("checkbox.bmp"); }), "File not found: checkbox.bmp");
  SaveBmp(ImagesFolder + "checkbox.bmp", CornerSkin(), 24);
  EXPECT_EQ(ExceptionMessage([&] { control.LoadSkin("checkbox.bmp"); }),
            "File not found: " + ImagesFolder + "checkbox.txt");
  // The third value is not a number, so the load fails; the check only looks for a fragment of the
  // message.
  WriteText(ImagesFolder + "checkbox.txt", "1 2 x 4");
  EXPECT_NE(ExceptionMessage([&] { control.LoadSkin("checkbox.bmp"); }).find("четырёх целых чисел"_cp),
            std::string::npos);
  // After these failed loads the skin is still empty.
  EXPECT_TRUE(control.Skin.Empty());
}

// Two controls loading the same name share one decoded picture. A changed file is read again on
// the next load, while a control that loaded earlier keeps the copy it already has.
TEST_F(SkinTest, SkinsAreReadOnceAndAgainWhenTheirFilesChange) {
  const std::string picture = ImagesFolder + "comma.bmp", margins = ImagesFolder + "comma.txt";
  SaveBmp(picture, CornerSkin(), 24);
  WriteText(margins, "1 1 1 1");
  TRLControl first(nullptr), second(nullptr);
  first.LoadSkin("comma.bmp");
  second.LoadSkin("comma.bmp");
  // One reading, shared; unless the tests' check makes every copy deep.
  if (!DeepBitmapCopiesOn()) {
    EXPECT_EQ(first.Skin.Image().constBits(), second.Skin.Image().constBits());
  }
  EXPECT_EQ(first.Skin.Pixel(1, 1), second.Skin.Pixel(1, 1));

  // The rewritten picture has a new size: second, loading again, gets width 5, and first still
  // holds its 3-wide copy.
  SaveBmp(picture, TBitmap(5, 4), 24);
  second.LoadSkin("comma.bmp");
  EXPECT_EQ(second.Skin.Width(), 5);
  EXPECT_EQ(first.Skin.Width(), 3);

  // Same length, so only the time tells the new margins apart.
  WriteText(margins, "2 2 2 2");
  QFile file(QString::fromStdString(margins));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // Pushing the modification time a minute ahead makes the change visible even if both writes fell
  // within one tick of the file clock.
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
  file.close();
  second.LoadSkin("comma.bmp");
  EXPECT_EQ(second.MarginTop, 2);

  // Once a margin file that was read earlier is removed, the next load fails instead of using what
  // was kept from before.
  QFile::remove(QString::fromStdString(margins));
  EXPECT_EQ(ExceptionMessage([&] { second.LoadSkin("comma.bmp"); }), "File not found: " + margins);
}

// Pictures that controls draw by the thousand (frames, arrows, marks) are
// decoded once, premultiplied, and shared until their file changes.
TEST(SharedAlphaPictureTest, ReadOnceAndAgainWhenTheFileChanges) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const CurrentFolder here(folder.path());
  // The folder is relative to the temporary current folder set just above.
  ASSERT_TRUE(QDir().mkdir("imgs"));
  TBitmap halfRed(2, 1);
  // Alpha 0x80 gives a half-transparent red, so premultiplying has something to change.
  halfRed.SetPixel(0, 0, 0x80FF0000);
  SavePng("imgs/mark.png", halfRed);
  // The file was saved as "imgs/mark.png" but is asked for with a leading ".\\" and backslashes;
  // that name must still reach it.
  const TBitmap first = SharedAlphaPicture(".\\imgs\\mark.png");
  const TBitmap second = SharedAlphaPicture(".\\imgs\\mark.png");
  if (!DeepBitmapCopiesOn()) {
    EXPECT_EQ(first.Image().constBits(), second.Image().constBits());
  }
  // Premultiplied, as LoadAlphaBitmap gives it.
  EXPECT_EQ(first.Pixel(0, 0), LoadAlphaBitmap("imgs/mark.png", true)->Pixel(0, 0));
  // Premultiplying scales only the colour channels, so the alpha stays exactly 0x80.
  EXPECT_EQ(first.Pixel(0, 0) >> 24, 0x80u);
  EXPECT_EQ(second.Pixel(0, 0), first.Pixel(0, 0));

  // The new 3 x 1 picture is written, and its time is moved ahead so the change can be seen.
  SavePng("imgs/mark.png", TBitmap(3, 1));
  QFile file("imgs/mark.png");
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
  file.close();
  EXPECT_EQ(SharedAlphaPicture(".\\imgs\\mark.png").Width(), 3);
  // first keeps the 2-wide picture it already had.
  EXPECT_EQ(first.Width(), 2);

  // Another current folder is another picture.
  QTemporaryDir other;
  // The same relative name in an empty folder fails, and the message repeats the name as written.
  const CurrentFolder there(other.path());
  EXPECT_EQ(ExceptionMessage([] { SharedAlphaPicture(".\\imgs\\mark.png"); }),
            "File not found: .\\imgs\\mark.png");
}

// Margins are sizes a file claims: those beyond any picture's side are
// refused when the skin loads, naming the file, and values near the top of
// the int range must not overflow on the way (the sanitizer run sees that).
TEST_F(SkinTest, MarginsBeyondAnyPictureAreRefused) {
  SaveBmp(ImagesFolder + "checkbox.bmp", CornerSkin(), 24);
  const std::string margins = ImagesFolder + "checkbox.txt";
  TRLControl control(nullptr);
  // The first two texts put int's maximum into both sides of one axis, where adding left and right
  // (or top and bottom) would overflow. 8193 and 9000 are simply past the 8192 limit named in the
  // message.
  for (const char* text : {"2147483647 2147483647 0 0", "0 0 2147483647 1", "8193 0 0 0", "0 0 0 9000"}) {
    WriteText(margins, text);
    const std::string message = ExceptionMessage([&] { control.LoadSkin("checkbox.bmp"); });
    // rfind with position 0 only matches at the very start, so this checks that the message begins
    // with the prefix.
    EXPECT_EQ(message.rfind("Поля "_cp, 0), 0u) << text;
    EXPECT_NE(
        message.find(" в файле "_cp + margins + " больше 8192 пикселей — самой длинной стороны картинки."_cp),
        std::string::npos)
        << message;
    EXPECT_TRUE(control.Skin.Empty());
  }
  // Margins larger than this picture are the controls' business (they crop).
  WriteText(margins, "8192 0 0 3");
  control.LoadSkin("checkbox.bmp");
  EXPECT_EQ(control.MarginLeft, 8192);
}

// A 30 x 30 control in the page with the corner skin and equal margins.
static TRLControl& SkinnedControl(TestPage& page, int margin) {
  // The control is created with the parser as both owner and parent. SetSkin takes the bitmap and
  // the four margins directly, with no files involved.
  auto* control = new TFakeAnswer(page.Parser);
  control->SetParent(page.Parser);
  control->SetBounds(0, 0, 30, 30);
  control->SetSkin(CornerSkin(), margin, margin, margin, margin);
  return *control;
}

// With every margin at 0, the 3 x 3 skin is stretched over 30 x 30, so each skin pixel covers
// about 10 x 10: (4,4) falls in the red corner cell and (20,20) in white.
TEST(NineSlice, AllZeroMarginsStretchTheWholeSkin) {
  TestPage page(100);
  TRLControl& control = SkinnedControl(page, 0);
  TBitmap out(30, 30);
  control.Paint(out.Canvas());
  EXPECT_EQ(out.Pixel(4, 4), RedPixel);
  EXPECT_EQ(out.Pixel(20, 20), WhitePixel);
}

// A one-pixel margin copies the red corner pixel 1:1 to (0,0); from (1,1) inward the white middle
// is stretched, so (4,4) is white too.
TEST(NineSlice, CornersAreCopiedUnscaled) {
  TestPage page(100);
  TRLControl& control = SkinnedControl(page, 1);
  TBitmap out(30, 30);
  control.Paint(out.Canvas());
  EXPECT_EQ(out.Pixel(0, 0), RedPixel);
  EXPECT_EQ(out.Pixel(1, 1), WhitePixel);
  EXPECT_EQ(out.Pixel(4, 4), WhitePixel);
}

TEST(Background, ControlsCopyThePartUnderThemAndFillTheRestWithColor) {
  TagTableScope tags;
  TestPage page(200);
  // The parser is 200 wide, so both 20 x 10 answers share one line and the second one starts at x
  // 20.
  page.Parser->SetBounds(0, 0, 200, 10);
  page.Parser->SetColor(0x00FF00);
  page.Parse("<answer w=20 h=10><answer w=20 h=10>");
  page.Parser->SetTop(7);
  // Each pixel of the background tells where it lies.
  TBitmap background(30, 40);
  for (int y = 0; y < background.Height(); ++y)
    for (int x = 0; x < background.Width(); ++x) background.SetPixel(x, y, 0xFF000000u | (x << 8) | y);
  page.Parser->SetBackground(background);
  TRLControl* second = page.Children()[1];
  TBitmap out(20, 10);
  // The copied part is found from the control's place in the parser plus the parser's Top: out
  // (0,0) is background (20, 0 + 7), and out (9,9) is (29, 16).
  second->Paint(out.Canvas());
  EXPECT_EQ(out.Pixel(0, 0), 0xFF000000u | (20 << 8) | 7);
  EXPECT_EQ(out.Pixel(9, 9), 0xFF000000u | (29 << 8) | 16);
  // Beyond the background's right edge the control shows its colour.
  EXPECT_EQ(out.Pixel(10, 0), ColorToPixel(0x00FF00));
  // Moving the page moves the part that is copied.
  page.Parser->SetTop(0);
  second->Paint(out.Canvas());
  EXPECT_EQ(out.Pixel(0, 0), 0xFF000000u | (20 << 8));
}

// Paint throws on every one of three grabs, yet each grab shows the control's colour and only one
// message is logged.
TEST(Painting, FailureIsReportedOnceAndFallsBackToColor) {
  TestPage page(100);
  MessageLog log;
  auto* control = new ThrowingControl(page.Parser);
  control->SetParent(page.Parser);
  control->SetBounds(10, 0, 20, 10);
  control->SetColor(0x123456);
  page.Window->Show();
  for (int i = 0; i < 3; ++i) {
    const QImage shot = page.Window->grab().toImage();
    EXPECT_EQ(shot.pixelColor(15, 5), ToQColor(0x123456));
    // Events are processed between grabs and once more at the end, so any message posted while
    // painting reaches the log before it is checked.
    QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(log.Messages, (std::vector<std::string>{"Broken skin."}));
}

// FindRootParser throws for a control whose parent is a plain window. It returns the page's parser
// both for a control placed directly in it and for the parser itself.
TEST(RootParser, OnlyAParserCanHoldExerciseControls) {
  TWinControl window(nullptr);
  TRLControl* loose = new TRLControl(&window);
  loose->SetParent(&window);
  EXPECT_EQ(ExceptionMessage([&] { FindRootParser(loose); }), "Control has non TRLParser parent.");
  TestPage page(100);
  auto* nested = new TRLStaticText(page.Parser);
  nested->SetParent(page.Parser);
  EXPECT_EQ(FindRootParser(nested), page.Parser);
  EXPECT_EQ(FindRootParser(page.Parser), page.Parser);
}

// While the checks are running, the first answer's check deletes the third answer. The walk goes
// on: the second answer is checked once, and the sum sees only the two answers left, at one point
// each.
TEST(Walkers, SurviveControlsFreedWhileTheyRun) {
  TagTableScope tags;
  TestPage page(300);
  page.Parse("<answer><answer><answer>");
  auto answers = page.Children();
  QPointer<TRLControl> third = answers[2];
  dynamic_cast<TFakeAnswer*>(answers[0])->OnCheck = [&] { delete third.data(); };
  CheckChildren(page.Parser);
  EXPECT_TRUE(third.isNull());
  EXPECT_EQ(dynamic_cast<TFakeAnswer*>(answers[1])->Checks, 1);
  EXPECT_EQ(SumMaxScore(page.Parser), 2);
}

// "a <answer> b" gives three exercise controls. All three are deleted during the call, which the
// QPointer shows right away, while the plain window stays.
TEST(Walkers, FreeChildrenDeletesOnlyExerciseControlsAtOnce) {
  TagTableScope tags;
  TestPage page(300);
  page.Parse("a <answer> b");
  QPointer<TWinControl> plain = new TWinControl(page.Parser);
  plain->SetParent(page.Parser);
  QPointer<TRLControl> answer = page.Children()[1];
  FreeChildren(page.Parser);
  EXPECT_TRUE(answer.isNull());
  EXPECT_FALSE(plain.isNull());
  EXPECT_EQ(page.Parser->ControlCount(), 1);
  // A second call finds no exercise controls and leaves the one plain window alone.
  FreeChildren(page.Parser);  // nothing left to free
  EXPECT_EQ(page.Parser->ControlCount(), 1);
}

TEST(ArrowKeys, MoveTheFocusThroughThePageAndWrap) {
  TagTableScope tags;
  TestPage page(300);
  // The page holds two top-level answers and a static text with one answer of its own; the nested
  // answer is reached through Controls(0).
  page.Parse("a <answer> <statictext <answer>> <answer>");
  std::vector<TRLControl*> answers;
  for (TRLControl* child : page.Children())
    if (dynamic_cast<TFakeAnswer*>(child)) answers.push_back(child);
  auto* nested = qobject_cast<TRLStaticText*>(page.Children()[3]);
  ASSERT_EQ(answers.size(), 2u);
  ASSERT_NE(nested, nullptr);
  TRLControl* inner = qobject_cast<TRLControl*>(nested->Controls(0));
  page.Window->Show();
  page.Window->activateWindow();
  // A widget can only take keyboard focus in an active window, so the test waits for the window to
  // become active before SetFocus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(page.Window.get()));
  answers[0]->SetFocus();
  ASSERT_TRUE(answers[0]->Focused());
  // Right goes from the first answer into the nested one, Down goes on to the last answer, Right
  // from there wraps to the first, and Up from the first wraps back to the last.
  QTest::keyClick(answers[0], Qt::Key_Right);
  EXPECT_TRUE(inner->Focused());
  QTest::keyClick(inner, Qt::Key_Down);
  EXPECT_TRUE(answers[1]->Focused());
  QTest::keyClick(answers[1], Qt::Key_Right);
  EXPECT_TRUE(answers[0]->Focused());
  QTest::keyClick(answers[0], Qt::Key_Up);
  EXPECT_TRUE(answers[1]->Focused());
}
