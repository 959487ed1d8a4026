// The three-picture arrow button and the sprite-sheet button: file naming,
// frame origins, composition over the background and the state tables,
// driven by real mouse events.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "Fixtures.h"
#include "platform/Forms.h"
#include "platform/ImageFiles.h"
#include "platform/StrUtils.h"
#include "widgets/AlphaBitmap.h"
#include "widgets/ImageButton.h"

namespace {

// Three different opaque colours for the normal, hover and pressed pictures, so one pixel shows
// which picture is drawn.
constexpr std::uint32_t kNormal = 0xFF102030u, kOver = 0xFF405060u, kClick = 0xFF708090u;

// Runs action and returns the message of an Exception it throws, or an empty string when it
// returns normally; other exception types pass through.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace

// Each test gets a shown 300 x 200 form holding one TImageButton, constructed with the form and
// set as its child.
class ImageButtonTest : public ::testing::Test {
 protected:
  ImageButtonTest() {
    form.SetBounds(0, 0, 300, 200);
    button = new TImageButton(&form);
    button->SetParent(&form);
    form.Show();
  }
  TScratchDir dir;
  TForm form;
  TImageButton* button;
};

// Only the plain and _over files exist. The hover picture is found by putting _over before the
// extension, and the missing _click picture is replaced by the normal one.
TEST_F(ImageButtonTest, MissingHoverOrPressedPictureFallsBackToNormal) {
  SaveBmp(dir.File("Up.bmp"), FilledBitmap(4, 4, kNormal), 24);
  SaveBmp(dir.File("Up_over.bmp"), FilledBitmap(4, 4, kOver), 24);
  button->LoadImages(dir.File("Up.bmp"));
  EXPECT_EQ(button->NormalPicture.Pixel(0, 0), kNormal);
  EXPECT_EQ(button->OverPicture.Pixel(0, 0), kOver);
  EXPECT_EQ(button->DownPicture.Pixel(0, 0), kNormal);
  // In the normal state the button shows the normal picture.
  EXPECT_EQ(button->Picture().Pixel(3, 3), kNormal);
}

// The base file has an upper-case .JPG extension, but the variants are found under .jpg. JPEG is
// lossy, so the colours are compared with NearColour.
TEST_F(ImageButtonTest, UpperCaseExtensionLooksForLowerCaseVariants) {
  SaveJpeg(dir.File("Arrow.JPG"), FilledBitmap(4, 4, kNormal));
  SaveJpeg(dir.File("Arrow_over.jpg"), FilledBitmap(4, 4, kOver));
  SaveJpeg(dir.File("Arrow_click.jpg"), FilledBitmap(4, 4, kClick));
  button->LoadImages(dir.File("Arrow.JPG"));
  EXPECT_TRUE(NearColour(button->OverPicture.Pixel(1, 1), kOver));
  EXPECT_TRUE(NearColour(button->DownPicture.Pixel(1, 1), kClick));
}

// A missing file and an extension the loader does not handle each give these exact messages.
TEST_F(ImageButtonTest, ErrorsNameTheFileOrTheExtension) {
  const std::string missing = dir.File("None.jpg");
  EXPECT_EQ(MessageOf([&] { button->LoadImages(missing); }), "Image \"" + missing + "\" not found.");
  SaveJpeg(dir.File("Arrow.jpeg"), FilledBitmap(2, 2, kNormal));
  EXPECT_EQ(MessageOf([&] { button->LoadImages(dir.File("Arrow.jpeg")); }), "Unknown file format \".jpeg\"");
}

TEST_F(ImageButtonTest, MouseShowsHoverPressedAndKeepsPressedWhenLeaving) {
  SaveBmp(dir.File("B.bmp"), FilledBitmap(20, 20, kNormal), 24);
  SaveBmp(dir.File("B_over.bmp"), FilledBitmap(20, 20, kOver), 24);
  SaveBmp(dir.File("B_click.bmp"), FilledBitmap(20, 20, kClick), 24);
  button->LoadImages(dir.File("B.bmp"));
  // The button is 20 x 20, and the mouse positions below are relative to the button.
  button->SetBounds(10, 10, 20, 20);
  QTest::mouseMove(button, QPoint(5, 5));
  EXPECT_EQ(button->State(), TImageButton::bsOver);
  EXPECT_EQ(button->Picture().Pixel(0, 0), kOver);
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(button->State(), TImageButton::bsDown);
  // Moving out while pressed keeps the click picture.
  QTest::mouseMove(button, QPoint(50, 50));
  EXPECT_EQ(button->Picture().Pixel(0, 0), kClick);
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(button->State(), TImageButton::bsNormal);
  // After a release outside, the button is back to normal, and the grab checks what was painted,
  // not only what Picture returns.
  EXPECT_EQ(Grab(*button).Pixel(10, 10), kNormal);
}

// --- The sprite-sheet button ---

namespace {

// A premultiplied sheet of 4 frames of w x h in the given layout; frame n is
// opaque colour n in its left half and transparent in its right half.
constexpr std::uint32_t kFrameColour[4] = {0xFF0000C0u, 0xFF00C000u, 0xFFC00000u, 0xFF808080u};

// Frames are laid out perRow across, with as many rows as four frames need, rounded up: perRow 4
// gives 1 row, 2 gives 2 and 1 gives 4. The right half of each frame stays 0, which is fully
// transparent when premultiplied.
TBitmap Sheet(int perRow, int w, int h) {
  const int rows = (4 + perRow - 1) / perRow;
  TBitmap sheet = FilledBitmap(perRow * w, rows * h, 0);
  for (int n = 0; n < 4; ++n)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w / 2; ++x)
        sheet.SetPixel((n % perRow) * w + x, (n / perRow) * h + y, kFrameColour[n]);
  return sheet;
}

// kOutside marks any background taken from outside the button's rectangle, and kUnder marks the
// part under it.
constexpr std::uint32_t kOutside = 0xFFFFFF00u, kUnder = 0xFF203040u;

// A background that is kUnder only under a button at (left, top) of w x h.
TBitmap Background(int left, int top, int w, int h) {
  // 200 x 150 matches the form, so the background is in form coordinates and the button's part
  // starts at (left, top).
  TBitmap bg = FilledBitmap(200, 150, kOutside);
  for (int y = top; y < top + h; ++y)
    for (int x = left; x < left + w; ++x) bg.SetPixel(x, y, kUnder);
  return bg;
}

}  // namespace

// A 62 x 52 button at (30, 20) with a four-across sheet and the matching background. SetState(0)
// shows frame 0, and OnClick counts clicks.
class ImageButton2Test : public ::testing::Test {
 protected:
  ImageButton2Test() {
    form.SetBounds(0, 0, 200, 150);
    button = new TImageButton2(&form);
    button->SetParent(&form);
    button->SetBounds(30, 20, 62, 52);
    button->FrameWidth = 62;
    button->FrameHeight = 52;
    button->Sheet = Sheet(4, 62, 52);
    button->SetBackground(Background(30, 20, 62, 52));
    button->SetState(0);
    button->OnClick = [this](TObject*) { ++clicks; };
    form.Show();
  }
  TForm form;
  TImageButton2* button;
  int clicks = 0;
};

// Frames run left to right, then top to bottom, with as many per row as fit the sheet's width.
// 248/62 = 4 across puts frame 3 at x 186, 124/62 = 2 puts frames 2 and 3 at (0, 52) and (62, 52),
// and a sheet 62 wide puts frame 3 at y 3*52 = 156. Frame 4 is past the last frame of the 62 x 208
// sheet, so FrameOrigin returns false.
TEST_F(ImageButton2Test, FrameOriginsFollowReadingOrder) {
  TPoint origin;
  button->Sheet = TBitmap(248, 52);
  ASSERT_TRUE(button->FrameOrigin(3, origin));
  EXPECT_EQ(origin, Point(186, 0));
  button->Sheet = TBitmap(124, 104);
  ASSERT_TRUE(button->FrameOrigin(2, origin));
  EXPECT_EQ(origin, Point(0, 52));
  ASSERT_TRUE(button->FrameOrigin(3, origin));
  EXPECT_EQ(origin, Point(62, 52));
  button->Sheet = TBitmap(62, 208);
  ASSERT_TRUE(button->FrameOrigin(3, origin));
  EXPECT_EQ(origin, Point(0, 156));
  EXPECT_FALSE(button->FrameOrigin(4, origin));
}

// For each layout and state, the left half shows that frame's colour and the right half,
// transparent in the sheet, shows kUnder. kOutside there would mean the background was read from
// the wrong place.
TEST_F(ImageButton2Test, ComposesFrameOverTheBackgroundUnderTheButton) {
  for (int perRow : {4, 2, 1}) {
    button->Sheet = Sheet(perRow, 62, 52);
    for (int state = 0; state < 4; ++state) {
      button->SetState(std::uint8_t(state));
      const TBitmap shown = Grab(*button);
      EXPECT_EQ(shown.Pixel(0, 0), kFrameColour[state]) << perRow << " " << state;
      EXPECT_EQ(shown.Pixel(30, 51), kFrameColour[state]);
      EXPECT_EQ(shown.Pixel(31, 0), kUnder);
      EXPECT_EQ(shown.Pixel(61, 51), kUnder);
    }
  }
}

// The frame is red premultiplied at alpha 128 (7F red), so the background is added scaled by 255 -
// 128 = 127 out of 255.
TEST_F(ImageButton2Test, PartlyTransparentFrameBlendsWithTheBackground) {
  button->Sheet = FilledBitmap(248, 52, PremultiplyPixel(0xFFFF0000u, 128, 128));  // half red
  button->SetState(1);
  // R: 127 + 0x20 * 127 / 255 = 142; G: 0x30 * 127 / 255 = 23; B: 0x40 * 127 / 255 = 31.
  EXPECT_EQ(button->Picture().Pixel(5, 5), 0xFF8E171Fu);
}

// An empty sheet, a sheet narrower than a frame and a state with no frame each leave only the
// background. With FrameWidth 0 no picture is built at all.
TEST_F(ImageButton2Test, UnusableSheetShowsOnlyTheBackground) {
  const auto expectBackground = [&] {
    const TBitmap shown = button->Picture();
    EXPECT_EQ(shown.Pixel(0, 0), kUnder);
    EXPECT_EQ(shown.Pixel(61, 51), kUnder);
  };
  button->Sheet = TBitmap();
  button->SetState(2);
  expectBackground();
  button->Sheet = Sheet(1, 40, 52);  // narrower than a frame
  button->SetState(0);
  expectBackground();
  button->Sheet = Sheet(4, 62, 52);
  button->SetState(7);  // no such frame
  expectBackground();
  button->FrameWidth = 0;
  button->SetState(0);
  EXPECT_TRUE(button->Picture().Empty());
}

// States here are 0 normal, 1 hover and 2 pressed; a press and release inside call OnClick once.
TEST_F(ImageButton2Test, HoverPressAndClickFollowTheMouse) {
  QTest::mouseMove(button, QPoint(10, 10));
  EXPECT_EQ(button->State(), 1);
  EXPECT_EQ(button->Picture().Pixel(0, 0), kFrameColour[1]);
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(button->State(), 2);
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(clicks, 1);
  // After a release the normal look stays until the mouse moves again.
  EXPECT_EQ(button->State(), 0);
  QTest::mouseMove(button, QPoint(11, 10));
  EXPECT_EQ(button->State(), 1);
}

// Unlike TImageButton, moving out while pressed shows state 0 at once, and a release outside does
// not click.
TEST_F(ImageButton2Test, LeavingWhilePressedShowsNormalAtOnceAndReleasingOutsideDoesNotClick) {
  QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(button, QPoint(100, 10));
  EXPECT_EQ(button->State(), 0);
  EXPECT_EQ(button->Picture().Pixel(0, 0), kFrameColour[0]);
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(100, 10));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button->State(), 0);
}

// State 3 is not changed by the mouse and does not call OnClick, yet OnMouseDown still runs once
// for the click.
TEST_F(ImageButton2Test, DisabledStateSwallowsClicksAndIsKeptByTheMouse) {
  int downs = 0;
  button->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
  button->SetState(3);
  QTest::mouseMove(button, QPoint(10, 10));
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(button, QPoint(100, 10));
  EXPECT_EQ(button->State(), 3);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(button->Picture().Pixel(0, 0), kFrameColour[3]);
}

// A state set by the click handler is not overwritten by the release that triggered it.
TEST_F(ImageButton2Test, ClickHandlerThatDisablesTheButtonKeepsState3) {
  button->OnClick = [this](TObject*) { button->SetState(3); };
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(button->State(), 3);
}

// A 32-bit BMP sheet is premultiplied on load, and its alpha is also written beside it as
// name-alpha.bmp, where alpha 80 becomes grey 808080.
TEST(ImageButton2Sheet, BitmapSheetWritesItsMaskAndIsPremultiplied) {
  TScratchDir dir;
  TBitmap sheet = FilledBitmap(2, 1, 0xFFFFFFFFu);
  sheet.SetPixel(1, 0, 0x80FFFFFFu);
  SaveBmp(dir.File("x.bmp"), sheet, 32);
  TImageButton2 button(nullptr);
  button.LoadSheet(dir.File("x.bmp"));
  EXPECT_EQ(button.Sheet.Pixel(0, 0), 0xFFFEFEFEu);
  EXPECT_EQ(button.Sheet.Pixel(1, 0), 0x807F7F7Fu);
  TBitmap mask;
  mask = LoadBmp(dir.File("x.bmp-alpha.bmp"));
  EXPECT_EQ(mask.Pixel(1, 0) & 0xFFFFFFu, 0x808080u);
}

TEST(ImageButton2Sheet, UnwritableMaskDoesNotStopTheSheet) {
  TScratchDir dir;
  SaveBmp(dir.File("x.bmp"), FilledBitmap(2, 1, 0x80FFFFFFu), 32);
  // A folder in the mask's place cannot be written over, not even by root.
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.File("x.bmp-alpha.bmp"))));
  // The folder at the mask's path makes the mask write fail, yet LoadSheet neither throws nor
  // skips premultiplying the sheet.
  TImageButton2 button(nullptr);
  EXPECT_NO_THROW(button.LoadSheet(dir.File("x.bmp")));
  EXPECT_EQ(button.Sheet.Pixel(0, 0), 0x807F7F7Fu);
}

// An RGBA PNG sheet comes back premultiplied: white at alpha 128 stays white over white and then
// becomes 7F7F7F.
TEST(ImageButton2Sheet, PngSheetIsLoadedPremultiplied) {
  TScratchDir dir;
  WriteTestPng(dir.File("s.png"), 6, 1, 1, {{255, 255, 255, 128}});
  TImageButton2 button(nullptr);
  button.LoadSheet(dir.File("s.png"));
  EXPECT_EQ(button.Sheet.Pixel(0, 0), 0x807F7F7Fu);
}
