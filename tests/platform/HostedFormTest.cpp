// A form shown inside another (SetHost) is a part of that window, not a
// window of its own: its bounds stay on the screen's coordinates, it stands
// over the host's controls, it outlives its host, and shown modally it alone
// takes the mouse and the keys, which go on to the control that had them once
// it closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <memory>

#include "ControlFixtures.h"

namespace {

// A focusable control that counts what reaches it.
struct TCountingPanel {
  explicit TCountingPanel(TForm& form) : panel(new TPanel(&form)) {
    panel->SetParent(&form);
    panel->SetBounds(0, 0, form.Width(), form.Height());
    panel->OnKeyPress = [this](TObject*, char&) { ++keys; };
    panel->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { ++clicks; };
  }
  TPanel* panel;
  int keys = 0, clicks = 0;
};

}  // namespace

using HostedFormTest = ShownFormTest;

TEST_F(HostedFormTest, IsASurfaceOfItsHostWithBoundsOnTheScreen) {
  form.SetBounds(100, 80, 320, 240);
  TCountingPanel below(form);
  TForm inner;
  inner.SetBorderStyle(bsNone);
  inner.SetHost(&form);
  inner.SetBounds(110, 90, 100, 50);
  inner.Show();
  EXPECT_FALSE(inner.isWindow());
  EXPECT_EQ(inner.parentWidget(), &form);
  EXPECT_EQ(inner.geometry(), QRect(10, 10, 100, 50));
  EXPECT_EQ(inner.BoundsRect(), Bounds(110, 90, 100, 50));
  EXPECT_EQ(inner.ClientOrigin(), Point(110, 90));
  EXPECT_EQ(form.childAt(20, 20), &inner);
  // The program still maps one window.
  int windows = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) windows += w->isVisible();
  EXPECT_EQ(windows, 1);
  inner.SetHost(nullptr);
  EXPECT_TRUE(inner.isWindow());
  EXPECT_TRUE(inner.isVisible());
  EXPECT_EQ(inner.BoundsRect(), Bounds(110, 90, 100, 50));
}

TEST(HostedForm, OutlivesItsHost) {
  auto host = std::make_unique<TForm>();
  host->SetBounds(0, 0, 200, 100);
  host->Show();
  TForm inner;
  inner.SetHost(host.get());
  inner.SetBounds(10, 10, 50, 20);
  inner.Show();
  host.reset();
  EXPECT_EQ(inner.Host(), nullptr);
  EXPECT_EQ(inner.parentWidget(), nullptr);
  EXPECT_FALSE(inner.isVisible());
}

TEST_F(HostedFormTest, ShownModallyItAloneTakesInputAndTheFocusStays) {
  TCountingPanel field(form);
  field.panel->SetFocus();
  ASSERT_TRUE(field.panel->Focused());
  TForm dialog;
  dialog.SetBorderStyle(bsNone);
  dialog.SetHost(&form);
  dialog.SetBounds(100, 100, 60, 40);
  int dialogClicks = 0;
  dialog.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++dialogClicks; };
  bool ran = false;
  QTimer::singleShot(0, [&] {
    ran = true;
    EXPECT_TRUE(dialog.Modal());
    QTest::keyClick(field.panel, Qt::Key_A);
    QTest::mouseClick(field.panel, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseClick(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(form.focusWidget(), field.panel);
    dialog.SetModalResult(mrOk);
  });
  EXPECT_EQ(dialog.ShowModal(), mrOk);
  ASSERT_TRUE(ran);
  EXPECT_EQ(field.keys, 0);
  EXPECT_EQ(field.clicks, 0);
  EXPECT_EQ(dialogClicks, 1);
  EXPECT_FALSE(dialog.isVisible());
  // Closed, the dialog gives everything back: the keys to the field that had them.
  EXPECT_TRUE(field.panel->Focused());
  QTest::keyClick(field.panel, Qt::Key_B);
  QTest::mouseClick(field.panel, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(field.keys, 1);
  EXPECT_EQ(field.clicks, 1);
}
