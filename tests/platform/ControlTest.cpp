// Controls: synchronous geometry with Align and Anchors on hidden parents,
// owner versus parent, z-order of windowless controls, colour and font
// inheritance, painting through a bitmap, and the mouse steps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Forms.h"
#include "tests/platform/ControlFixtures.h"

namespace {

// Counts the Resize step and the size it saw inside it.
class ResizeProbe : public TWinControl {
 public:
  using TWinControl::TWinControl;
  // resizes counts calls of Resize, and seen keeps Width() and Height() as they were inside the
  // latest call, so a test can check that the new size is already in place when Resize runs.
  int resizes = 0;
  QSize seen;

 protected:
  // The size is recorded before the base call, and the base call is kept so that the OnResize
  // handler the test counts still fires.
  void Resize() override {
    ++resizes;
    seen = QSize(Width(), Height());
    TWinControl::Resize();
  }
};

// The parent is both owner and parent. Bounds are set before the alignment, so the aligned child
// keeps the size on the axis it does not stretch: an alTop child made with height 40 stays 40 high
// and takes the parent's width.
TPanel* NewChild(TWinControl* parent, TAlign align, int width, int height) {
  auto* child = new TPanel(parent);
  child->SetParent(parent);
  child->SetBounds(0, 0, width, height);
  child->SetAlign(align);
  return child;
}

}  // namespace

// ----- geometry

TEST(ControlGeometryTest, AlignmentOnAHiddenParentIsImmediate) {
  // The parent is never shown, so these checks show that alignment runs at once without any show
  // or layout event.
  TPanel parent(nullptr);
  parent.SetBounds(0, 0, 300, 200);
  TPanel* top = NewChild(&parent, alTop, 10, 40);
  TPanel* client = NewChild(&parent, alClient, 10, 10);
  ASSERT_FALSE(parent.isVisible());
  EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 300, 40));
  // The client child takes what the top band leaves: 200 - 40 = 160 high, starting at y 40.
  EXPECT_EQ(client->BoundsRect(), Bounds(0, 40, 300, 160));

  // Resizing the parent aligns again at once: the client becomes 500 - 40 = 460 high.
  parent.SetBounds(0, 0, 400, 500);
  EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 400, 40));
  EXPECT_EQ(client->BoundsRect(), Bounds(0, 40, 400, 460));
}

TEST(ControlGeometryTest, AlignsTopBottomLeftRightThenClient) {
  TPanel parent(nullptr);
  parent.SetBounds(0, 0, 300, 200);
  // Created in the reverse order: the order of the kinds decides, not creation.
  TPanel* client = NewChild(&parent, alClient, 1, 1);
  TPanel* right = NewChild(&parent, alRight, 60, 1);
  TPanel* left = NewChild(&parent, alLeft, 50, 1);
  TPanel* bottom = NewChild(&parent, alBottom, 1, 30);
  TPanel* top = NewChild(&parent, alTop, 1, 40);
  // Worked layout for 300x200: top takes 0..40, bottom takes 170..200, and left and right share
  // the 200 - 40 - 30 = 130 rows between them.
  EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 300, 40));
  EXPECT_EQ(bottom->BoundsRect(), Bounds(0, 170, 300, 30));
  EXPECT_EQ(left->BoundsRect(), Bounds(0, 40, 50, 130));
  // Right keeps its width 60, so it starts at 300 - 60 = 240. The client gets 300 - 50 - 60 = 190
  // columns starting at x 50.
  EXPECT_EQ(right->BoundsRect(), Bounds(240, 40, 60, 130));
  EXPECT_EQ(client->BoundsRect(), Bounds(50, 40, 190, 130));
}

TEST(ControlGeometryTest, StackedTopControlsKeepTheirOrderAndReactToChanges) {
  TPanel parent(nullptr);
  parent.SetBounds(0, 0, 100, 100);
  TPanel* first = NewChild(&parent, alTop, 1, 10);
  TPanel* second = NewChild(&parent, alTop, 1, 20);
  TPanel* client = NewChild(&parent, alClient, 1, 1);
  // The second band stacks under the first, at y 10. The client gets 100 - 30 = 70 rows.
  EXPECT_EQ(second->Top(), 10);
  EXPECT_EQ(client->BoundsRect(), Bounds(0, 30, 100, 70));

  first->SetHeight(25);  // a taller top band pushes the rest down at once
  EXPECT_EQ(second->Top(), 25);
  // The client now starts at 25 + 20 = 45 and is 100 - 45 = 55 high.
  EXPECT_EQ(client->BoundsRect(), Bounds(0, 45, 100, 55));

  first->Hide();  // a hidden band leaves its room
  EXPECT_EQ(second->Top(), 0);
  EXPECT_EQ(client->BoundsRect(), Bounds(0, 20, 100, 80));
}

// DisableAlign is called twice, so two EnableAlign calls are needed before the held-back layout
// runs.
TEST(ControlGeometryTest, DisabledAlignmentWaitsForTheOutermostEnable) {
  TPanel parent(nullptr);
  parent.SetBounds(0, 0, 100, 100);
  TPanel* first = NewChild(&parent, alNone, 1, 10);
  TPanel* second = NewChild(&parent, alNone, 1, 20);
  // Starting the second child at y 50 makes an early layout visible, because one would move it to
  // y 10.
  second->SetTop(50);
  parent.DisableAlign();
  parent.DisableAlign();
  first->SetAlign(alTop);
  second->SetAlign(alTop);
  EXPECT_EQ(first->Width(), 1) << "laid out while held back";
  parent.EnableAlign();
  EXPECT_EQ(second->Top(), 50) << "laid out before the outermost enable";
  parent.EnableAlign();
  // After the outermost enable, the first band is at the top, matching both its creation order and
  // its earlier top.
  EXPECT_EQ(first->BoundsRect(), Bounds(0, 0, 100, 10));
  EXPECT_EQ(second->BoundsRect(), Bounds(0, 10, 100, 20));
  first->SetHeight(15);  // and at once again afterwards
  EXPECT_EQ(second->Top(), 15);
}

// The outer panel is sized only after both children exist, so the inner client fills 640x480
// through two levels of alignment.
TEST(ControlGeometryTest, NestedClientControlsFollowTheOuterSize) {
  TPanel outer(nullptr);
  TPanel* middle = NewChild(&outer, alClient, 1, 1);
  TPanel* inner = NewChild(middle, alClient, 1, 1);
  outer.SetBounds(0, 0, 640, 480);
  EXPECT_EQ(inner->Width(), 640);
  EXPECT_EQ(inner->Height(), 480);
}

TEST(ControlGeometryTest, ResizeRunsInsideSetBoundsWithTheNewSize) {
  TPanel parent(nullptr);
  auto* probe = new ResizeProbe(&parent);
  probe->SetParent(&parent);
  int onResize = 0;
  probe->OnResize = [&](TObject* sender) {
    EXPECT_EQ(sender, probe);
    ++onResize;
  };
  // Going from the default size to 120x80 is one resize, and seen proves that Width() and Height()
  // already returned the new values inside it.
  probe->SetBounds(5, 5, 120, 80);
  EXPECT_EQ(probe->resizes, 1);
  EXPECT_EQ(onResize, 1);
  EXPECT_EQ(probe->seen, QSize(120, 80));

  probe->SetBounds(50, 60, 120, 80);  // a move alone is no resize
  EXPECT_EQ(probe->resizes, 1);
  EXPECT_EQ(probe->Left(), 50);

  // A size change made by alignment also passes through Resize, with the aligned size 300x200.
  probe->SetAlign(alClient);
  parent.SetBounds(0, 0, 300, 200);
  EXPECT_EQ(probe->seen, QSize(300, 200));
}

TEST(ControlGeometryTest, AnchorsKeepTheDistancesToTheParentsEdges) {
  TPanel parent(nullptr);
  parent.SetBounds(0, 0, 300, 200);
  auto* corner = new TPanel(&parent);
  corner->SetParent(&parent);
  // The corner sits 300 - 290 = 10 from the right edge and 200 - 180 = 20 from the bottom edge,
  // and those distances are what its anchors keep.
  corner->SetBounds(250, 150, 40, 30);
  corner->SetAnchors(akRight | akBottom);
  auto* band = new TPanel(&parent);
  band->SetParent(&parent);
  // The band is anchored on the left and right, so its 10-pixel margins hold and it stretches to
  // 400 - 20 = 380.
  band->SetBounds(10, 10, 280, 20);
  band->SetAnchors(akLeft | akTop | akRight);
  auto* fixed = new TPanel(&parent);
  fixed->SetParent(&parent);
  // With no SetAnchors call, this panel keeps its position and size when the parent grows.
  fixed->SetBounds(10, 50, 20, 20);

  parent.SetBounds(0, 0, 400, 300);
  // The distances are kept: 400 - 10 - 40 = 350 and 300 - 20 - 30 = 250.
  EXPECT_EQ(corner->BoundsRect(), Bounds(350, 250, 40, 30));
  EXPECT_EQ(band->BoundsRect(), Bounds(10, 10, 380, 20));
  EXPECT_EQ(fixed->BoundsRect(), Bounds(10, 50, 20, 20));

  // Moving the control later anchors it where it is now.
  corner->SetBounds(300, 200, 40, 30);
  // The new distances are 400 - 340 = 60 on the right and 300 - 230 = 70 at the bottom. Widening
  // the parent to 500 gives 500 - 60 - 40 = 400, and the top stays 200 because the height is
  // unchanged.
  parent.SetBounds(0, 0, 500, 300);
  EXPECT_EQ(corner->BoundsRect(), Bounds(400, 200, 40, 30));
}

// A parent lays out only the children that follow its size; which those are
// changes as children come, go, and change their anchors or alignment.
TEST(ControlGeometryTest, ChildrenFollowTheSizeOfTheParentTheyHaveNow) {
  TPanel first(nullptr), second(nullptr);
  first.SetBounds(0, 0, 300, 200);
  second.SetBounds(0, 0, 300, 200);
  auto* corner = new TPanel(&first);
  corner->SetParent(&first);
  corner->SetBounds(250, 150, 40, 30);
  corner->SetAnchors(akRight | akBottom);
  // After the move, only the new parent's resizes count. Both parents are 300x200, so the corner's
  // distances are the same in either one.
  corner->SetParent(&second);
  // The old parent no longer moves the corner.
  first.SetBounds(0, 0, 400, 300);
  EXPECT_EQ(corner->BoundsRect(), Bounds(250, 150, 40, 30));
  second.SetBounds(0, 0, 400, 300);
  EXPECT_EQ(corner->BoundsRect(), Bounds(350, 250, 40, 30));

  // With left and top anchors the corner stays put while the parent grows.
  corner->SetAnchors(akLeft | akTop);
  second.SetBounds(0, 0, 500, 400);
  EXPECT_EQ(corner->BoundsRect(), Bounds(350, 250, 40, 30));

  // Switching to alClient fills the parent at once, without waiting for a resize.
  corner->SetAlign(alClient);
  EXPECT_EQ(corner->BoundsRect(), Bounds(0, 0, 500, 400));
  auto* top = NewChild(&second, alTop, 10, 20);
  second.SetBounds(0, 0, 600, 400);
  EXPECT_EQ(top->BoundsRect(), Bounds(0, 0, 600, 20));
  // The added top band takes 20 rows, so the client starts at y 20 and gets 400 - 20 = 380 rows.
  EXPECT_EQ(corner->BoundsRect(), Bounds(0, 20, 600, 380));
  // Deleting the band gives its room back at the next layout.
  delete top;
  second.SetBounds(0, 0, 700, 500);
  EXPECT_EQ(corner->BoundsRect(), Bounds(0, 0, 700, 500));
  // With alNone the corner stops following, so shrinking the parent leaves its 700x500 bounds
  // alone.
  corner->SetAlign(alNone);
  second.SetBounds(0, 0, 100, 100);
  EXPECT_EQ(corner->BoundsRect(), Bounds(0, 0, 700, 500));
}

TEST(ControlGeometryTest, VisibleIsTheControlsOwnFlag) {
  class Probe : public TPanel {
   public:
    using TPanel::TPanel;
    std::vector<bool> seen;  // Visible() as VisibleChanging saw it

   protected:
    // Visible() is recorded before the flag changes. A single true entry shows that
    // VisibleChanging ran once before the first Hide, and not for the second Hide, which changed
    // nothing.
    void VisibleChanging() override { seen.push_back(Visible()); }
  };
  TPanel parent(nullptr);
  auto* child = new Probe(&parent);
  EXPECT_TRUE(child->Visible());  // visible by default, even without a parent
  child->SetParent(&parent);
  EXPECT_TRUE(child->Visible());
  // Showing depends on the parent being on screen as well, while Visible stays the control's own
  // flag.
  EXPECT_FALSE(child->Showing());  // the parent is not on screen
  child->Hide();
  child->Hide();
  EXPECT_FALSE(child->Visible());
  EXPECT_EQ(child->seen, std::vector<bool>{true});
}

// ----- owner and parent

TEST(ControlOwnershipTest, TheOwnerFreesControlsShownElsewhere) {
  auto* owner = new TPanel(nullptr);
  auto* host = new TPanel(nullptr);
  QPointer<TPanel> control = new TPanel(owner);
  control->SetParent(host);
  ASSERT_EQ(host->ControlCount(), 1);
  // Deleting the owner frees the control even though a different parent hosts it, and the host's
  // Controls list drops it.
  delete owner;
  EXPECT_TRUE(control.isNull());
  EXPECT_EQ(host->ControlCount(), 0);
  delete host;
}

TEST(ControlOwnershipTest, AParentFreedFirstTakesTheControlAlong) {
  auto* owner = new TPanel(nullptr);
  auto* host = new TPanel(nullptr);
  QPointer<TPanel> control = new TPanel(owner);
  control->SetParent(host);
  // Deleting the parent frees its child controls first, so the owner must then know the control is
  // already gone.
  delete host;
  EXPECT_TRUE(control.isNull());
  delete owner;  // must not free the control a second time
}

// The owner can be a plain QObject, and deleting it frees the control.
TEST(ControlOwnershipTest, AnyQObjectCanOwnAControl) {
  auto* owner = new QObject;
  QPointer<TLabel> label = new TLabel(owner);
  delete owner;
  EXPECT_TRUE(label.isNull());
}

// The Controls list follows the order of the SetParent calls, not the order of creation: c was
// created last among the panels but joined first.
TEST(ControlOwnershipTest, ControlsAreListedInTheOrderTheyJoined) {
  TForm form;
  TPanel parent(nullptr);
  auto* a = new TPanel(&parent);
  auto* b = new TLabel(&parent);
  auto* c = new TPanel(&parent);
  c->SetParent(&parent);
  a->SetParent(&parent);
  b->SetParent(&parent);
  a->BringToFront();  // stacking does not change the list
  ASSERT_EQ(parent.ControlCount(), 3);
  EXPECT_EQ(parent.Controls(0), c);
  EXPECT_EQ(parent.Controls(1), a);
  EXPECT_EQ(parent.Controls(2), b);
  // Clearing the parent takes the control out of the list, and the rest keep their order.
  b->SetParent(nullptr);
  EXPECT_EQ(parent.ControlCount(), 2);
  // GetParentForm finds no form until the parent itself is placed on one.
  EXPECT_EQ(GetParentForm(a), nullptr);
  parent.SetParent(&form);
  EXPECT_EQ(GetParentForm(a), &form);
  // Making a control its own parent is refused with an Exception.
  EXPECT_THROW(c->SetParent(c), Exception);
}

// ----- colour and font

TEST(ControlAppearanceTest, ColourAndFontComeFromTheParentUntilSet) {
  TPanel parent(nullptr);
  parent.SetColor(0x123456);
  TFont big;
  big.SetHeight(-30);
  parent.SetFont(big);
  auto* child = new TLabel(&parent);
  child->SetParent(&parent);
  // The child has not set a colour or font of its own, so it reads the parent's values.
  EXPECT_EQ(child->Color(), 0x123456);
  EXPECT_EQ(child->Font().Height(), -30);

  parent.SetColor(0x654321);
  EXPECT_EQ(child->Color(), 0x654321);
  // Setting its own colour turns ParentColor off, so later changes to the parent no longer reach
  // the child.
  child->SetColor(clRed);
  parent.SetColor(clBlue);
  EXPECT_EQ(child->Color(), clRed);
  EXPECT_FALSE(child->ParentColor());
}

TEST(ControlAppearanceTest, AnAutoSizedLabelFollowsItsParentsFont) {
  TPanel parent(nullptr);
  auto* label = new TLabel(&parent);
  label->SetParent(&parent);
  label->SetCaption("Привет"_cp);
  // The auto-sized size is recorded with the default font, so it can be compared after the
  // parent's font grows.
  const QSize small(label->Width(), label->Height());
  TFont big = parent.Font();
  big.SetHeight(-40);
  parent.SetFont(big);
  EXPECT_GT(label->Width(), small.width());
  EXPECT_GT(label->Height(), small.height());
  // An auto-sized single-line caption is exactly one line of the font's metrics high.
  EXPECT_EQ(label->Height(), big.Metrics().height());
}

TEST(ControlAppearanceTest, AWrappedLabelUnderlinesNoBlankAtTheBreak) {
  // An underlined contents line that wraps: its first line must look like
  // the words alone, with no underline under the blank where it broke.
  TPanel parent(nullptr);
  TFont font = parent.Font();
  font.SetHeight(-20);
  font.Style = fsUnderline;
  parent.SetFont(font);
  auto* word = new TLabel(&parent);
  word->SetParent(&parent);
  word->SetCaption("Исправление"_cp);
  const int width = word->Width() + 20;  // room for the blank, not for the next word
  // Turning AutoSize off before setting the width gives the reference label the same width as the
  // wrapped one, so their images can be compared pixel for pixel.
  word->SetAutoSize(false);
  word->SetWidth(width);
  auto* wrapped = new TLabel(&parent);
  wrapped->SetParent(&parent);
  wrapped->SetWidth(width);
  wrapped->SetWordWrap(true);
  wrapped->SetCaption("Исправление ошибок"_cp);
  const int lineHeight = font.Metrics().height();
  // The width fits the first word and its blank but not the second word, so the caption wraps into
  // exactly two lines.
  ASSERT_EQ(wrapped->Height(), 2 * lineHeight);
  // Only the first line of the wrapped label is cut out. An underline drawn under the trailing
  // blank would make it differ from the word alone.
  const QImage alone = word->grab().toImage(), first = wrapped->grab().toImage().copy(0, 0, width, lineHeight);
  EXPECT_EQ(first, alone.copy(0, 0, width, lineHeight));
}

// ----- z-order and painting

namespace {

class ZOrderTest : public ShownFormTest {};

// Paints a red square at (2, 2)-(6, 6) through the canvas.
class SquarePainter : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  // FillRect leaves out the right and bottom edges, so pixels 2..5 on each axis are painted.
  void Paint() override {
    Canvas().Brush.Color = clRed;
    Canvas().FillRect(Rect(2, 2, 6, 6));
  }
};

}  // namespace

TEST_F(ZOrderTest, AWindowlessControlStaysBelowWindowedSiblings) {
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBevelOuter(bvNone);
  panel->SetBounds(10, 10, 50, 50);
  panel->SetColor(clRed);
  auto* label = new TLabel(&form);  // created after the panel, over it
  label->SetParent(&form);
  label->SetAutoSize(false);
  label->SetBounds(30, 30, 50, 50);
  label->SetColor(clBlue);
  // BringToFront on a windowless control does not lift it above a windowed sibling.
  label->BringToFront();
  EXPECT_EQ(PixelAt(40, 40), clRed);  // the overlap shows the panel
  EXPECT_EQ(PixelAt(70, 70), clBlue);

  panel->SendToBack();  // still above every windowless control
  EXPECT_EQ(PixelAt(40, 40), clRed);

  // Windowless controls that join later go above the earlier ones and below
  // every windowed control, however many there are.
  std::vector<TLabel*> labels;
  // The 300 labels check that the ordering holds for many windowless controls.
  for (int i = 0; i < 300; ++i) {
    labels.push_back(new TLabel(&form));
    labels.back()->SetParent(&form);
  }
  auto* top = new TPanel(&form);
  top->SetParent(&form);
  auto* last = new TLabel(&form);
  last->SetParent(&form);
  // The order of form.children() is taken as the stacking order from bottom to top.
  const QObjectList order = form.children();
  const auto at = [&](const QObject* o) { return order.indexOf(o); };
  EXPECT_LT(at(label), at(labels.front()));
  for (std::size_t i = 1; i < labels.size(); ++i) ASSERT_LT(at(labels[i - 1]), at(labels[i]));
  EXPECT_LT(at(labels.back()), at(last));
  // Every windowless label comes before both panels, and the windowed panels keep their own
  // relative order.
  EXPECT_LT(at(last), at(panel));
  EXPECT_LT(at(panel), at(top));
}

TEST_F(ZOrderTest, PaintDrawsThroughABitmapFilledWithTheColour) {
  auto* control = new SquarePainter(&form);
  control->SetParent(&form);
  control->SetBounds(20, 20, 10, 10);
  // The colour fills the bitmap behind the Paint output, so the parts of the control outside the
  // square show green.
  control->SetColor(clGreen);
  // The control is at (20, 20), so the square covers form pixels 22..25 on each axis.
  EXPECT_EQ(PixelAt(22, 22), clRed);
  EXPECT_EQ(PixelAt(25, 25), clRed);
  EXPECT_EQ(PixelAt(26, 26), clGreen);  // the right/bottom edge is outside the square
  // (20, 29) lies inside the 10x10 control but outside the square.
  EXPECT_EQ(PixelAt(20, 29), clGreen);
  EXPECT_EQ(PixelAt(30, 30), clWhite);  // the form around it
}

TEST_F(ZOrderTest, TheCanvasExistsOnlyWhilePainting) {
  class Peek : public TCustomControl {
   public:
    using TCustomControl::TCustomControl;
    void TryCanvas() { Canvas(); }
  } control(nullptr);
  // Calling Canvas() outside of Paint throws an Exception.
  EXPECT_THROW(control.TryCanvas(), Exception);
}

// ----- mouse

namespace {

class MouseProbe : public TWinControl {
 public:
  using TWinControl::TWinControl;
  std::vector<std::string> steps;

 protected:
  void Click() override {
    steps.push_back("click");
    TWinControl::Click();
  }
  // DblClick records its step without calling the base.
  void DblClick() override { steps.push_back("dblclick"); }
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    // The button is printed as its integer value, left 0 and right 1, and ssDouble marks the press
    // that belongs to a double click.
    steps.push_back(
        Format("down %d %d,%d%s", static_cast<int>(button), x, y, shift & ssDouble ? " double" : ""));
  }
  void MouseUp(TMouseButton button, TShiftState, int x, int y) override {
    steps.push_back(Format("up %d %d,%d", static_cast<int>(button), x, y));
  }
  void MouseEnter() override { steps.push_back("enter"); }
  void MouseLeave() override { steps.push_back("leave"); }
};

class MouseTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    probe = new MouseProbe(&form);
    probe->SetParent(&form);
    // The probe covers form pixels 50..89 on each axis. The mouse points used in the tests are
    // local to the probe.
    probe->SetBounds(50, 50, 40, 40);
  }
  MouseProbe* probe = nullptr;
};

}  // namespace

TEST_F(MouseTest, ClickComesBeforeMouseUp) {
  QTest::mouseClick(probe, Qt::LeftButton, {}, QPoint(5, 6));
  // Click is reported between the press and the release, before MouseUp.
  EXPECT_EQ(probe->steps, (std::vector<std::string>{"down 0 5,6", "click", "up 0 5,6"}));
}

TEST_F(MouseTest, ReleasingOutsideOrWithAnotherButtonDoesNotClick) {
  QTest::mousePress(probe, Qt::LeftButton, {}, QPoint(5, 5));
  // The release at x 60 is outside the 40-pixel-wide probe, so no click is reported.
  QTest::mouseRelease(probe, Qt::LeftButton, {}, QPoint(60, 5));
  // A right-button press and release inside the probe still gives no click.
  QTest::mouseClick(probe, Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(probe->steps, (std::vector<std::string>{"down 0 5,5", "up 0 60,5", "down 1 5,5", "up 1 5,5"}));
}

TEST_F(MouseTest, ADoubleClickClicksOnceAndThenDoubleClicks) {
  // A double click as the window system sends it: press, release, double-click press, release.
  QTest::mouseClick(probe, Qt::LeftButton, {}, QPoint(3, 3));
  QTest::mouseDClick(probe, Qt::LeftButton, {}, QPoint(3, 3));
  QTest::mouseRelease(probe, Qt::LeftButton, {}, QPoint(3, 3));
  // DblClick comes before the MouseDown of the second press, and that press carries ssDouble. The
  // second release adds no click.
  EXPECT_EQ(probe->steps, (std::vector<std::string>{"down 0 3,3", "click", "up 0 3,3", "dblclick",
                                                    "down 0 3,3 double", "up 0 3,3"}));
}

TEST_F(MouseTest, MovesReportEnterAndLeave) {
  QTest::mouseMove(probe, QPoint(5, 5));
  // The point (200, 200) is on the form, outside the probe, so the mouse leaves the probe.
  QTest::mouseMove(&form, QPoint(200, 200));
  EXPECT_EQ(probe->steps, (std::vector<std::string>{"enter", "leave"}));
}

TEST_F(MouseTest, ClicksDoNotTakeTheFocus) {
  probe->SetTabStop(true);
  QTest::mouseClick(probe, Qt::LeftButton, {}, QPoint(5, 5));
  // Even with TabStop set, a click leaves the focus where it was.
  EXPECT_FALSE(probe->Focused());
}

TEST_F(MouseTest, AControlCanReleaseItselfFromItsClickHandler) {
  QPointer<TLabel> label = new TLabel(&form);
  label->SetParent(&form);
  label->SetCaption("Закрыть"_cp);
  label->SetBounds(150, 150, 60, 20);
  // The handler releases its own label while the click is still being handled.
  label->OnClick = [&](TObject*) { label->Release(); };
  QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
  // Release hides and unparents the label at once but only schedules its deletion, so the label
  // survives its own handler.
  ASSERT_FALSE(label.isNull());
  EXPECT_FALSE(label->Visible());
  EXPECT_EQ(label->Parent(), nullptr);
  // Only when the deferred deletions are flushed is the label freed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(label.isNull());
}

// ----- pictures and text

namespace {

class PictureTest : public ShownFormTest {
 protected:
  // The picture is set after the bounds, so the bounds are the box within which the picture is
  // placed, centred or stretched.
  TImage* NewImage(const TBitmap& picture, int left, int top, int width, int height) {
    auto* image = new TImage(&form);
    image->SetParent(&form);
    image->SetBounds(left, top, width, height);
    image->SetPicture(picture);
    return image;
  }
};

// A 2x1 bitmap, red on the left and blue on the right, so the results show both the position and
// the scaling.
TBitmap TwoColours() {
  TBitmap bitmap(2, 1);
  bitmap.SetPixel(0, 0, ColorToPixel(clRed));
  bitmap.SetPixel(1, 0, ColorToPixel(clBlue));
  return bitmap;
}

}  // namespace

TEST_F(PictureTest, AnImageShowsItsPictureAtTheCornerCentredOrStretched) {
  NewImage(TwoColours(), 0, 0, 10, 10);
  NewImage(TwoColours(), 20, 0, 10, 10)->SetCenter(true);
  NewImage(TwoColours(), 40, 0, 4, 2)->SetStretch(true);
  EXPECT_EQ(PixelAt(0, 0), clRed);
  EXPECT_EQ(PixelAt(1, 0), clBlue);
  EXPECT_EQ(PixelAt(2, 0), clWhite);  // outside the picture the form shows
  // Centred in a 10x10 box, the 2x1 picture starts at x 20 + (10 - 2) / 2 = 24 and at y (10 - 1) /
  // 2 = 4, with integer division.
  EXPECT_EQ(PixelAt(24, 4), clRed);
  EXPECT_EQ(PixelAt(25, 4), clBlue);
  EXPECT_EQ(PixelAt(24, 3), clWhite);
  // Stretched to 4x2, each source pixel covers 2x2: x 40..41 is red and x 42..43 is blue.
  EXPECT_EQ(PixelAt(41, 1), clRed);
  EXPECT_EQ(PixelAt(42, 0), clBlue);
  EXPECT_EQ(PixelAt(43, 1), clBlue);
}

TEST_F(PictureTest, TransparentLeavesOutTheBottomLeftColourAndAlphaBlends) {
  TBitmap keyed(3, 3);
  keyed.Canvas().Brush.Color = clGreen;
  keyed.Canvas().FillRect(Rect(0, 0, 3, 3));
  keyed.SetPixel(1, 1, ColorToPixel(clRed));
  // The bottom-left pixel is green, so every green pixel is left out and the white form shows
  // through. Only the red centre is drawn.
  NewImage(keyed, 0, 0, 3, 3)->SetTransparent(true);
  TBitmap halfBlack(1, 1);
  halfBlack.SetPixel(0, 0, 0x80000000u);  // premultiplied black at alpha 128
  NewImage(halfBlack, 10, 0, 1, 1)->SetAlphaBlended(true);
  EXPECT_EQ(PixelAt(0, 0), clWhite);
  EXPECT_EQ(PixelAt(1, 1), clRed);
  // Blending black at alpha 128 over white leaves 255 * (255 - 128) / 255 = 127 in the red
  // channel, within a tolerance of 1.
  EXPECT_NEAR(GetRValue(PixelAt(10, 0)), 255 * 127 / 255, 1);
}

TEST_F(PictureTest, ALabelFillsItsColourUnlessTransparent) {
  auto* label = new TLabel(&form);
  label->SetParent(&form);
  label->SetAutoSize(false);
  label->SetBounds(0, 50, 100, 30);
  // A caption of one dot leaves the point (90, 75) as background only, so that pixel shows just
  // the fill.
  label->SetCaption(".");
  label->SetColor(clBlue);
  EXPECT_EQ(PixelAt(90, 75), clBlue);
  label->SetTransparent(true);
  EXPECT_EQ(PixelAt(90, 75), clWhite);
}

TEST(ScrollBoxTest, ScrollingMovesTheChildrenWithinTheRange) {
  TScrollBox box(nullptr);
  box.SetBounds(0, 0, 100, 100);
  auto* content = new TPanel(&box);
  content->SetParent(&box);
  content->SetBounds(0, 0, 80, 250);
  // The range is the content height minus the box height: 250 - 100 = 150.
  EXPECT_EQ(box.VertScrollRange(), 150);
  box.SetVertScrollPosition(50);
  EXPECT_EQ(content->Top(), -50);
  // A position past the range is clamped to 150, and the content moves by minus the position.
  box.SetVertScrollPosition(1000);
  EXPECT_EQ(box.VertScrollPosition(), 150);
  EXPECT_EQ(content->Top(), -150);

  content->SetHeight(200);  // less content: the range shrinks with it
  // The range shrinks to 200 - 100 = 100.
  EXPECT_EQ(box.VertScrollRange(), 100);
  box.SetBounds(0, 0, 100, 300);  // room for everything: back to the top
  // Once the box is 300 high, the 200-pixel content fits, so the range is zero and the position
  // goes back to the top.
  EXPECT_EQ(box.VertScrollPosition(), 0);
  EXPECT_EQ(content->Top(), 0);
}

TEST(ScrollBoxTest, TheWheelScrollsAndAutoScrollOffMakesAPlainContainer) {
  TScrollBox box(nullptr);
  box.SetBounds(0, 0, 100, 100);
  auto* content = new TPanel(&box);
  content->SetParent(&box);
  content->SetBounds(0, 0, 80, 400);
  // An angle delta of -120 on the y axis is one notch of the wheel turned downwards.
  QWheelEvent notchDown(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&box, &notchDown);
  EXPECT_GT(box.VertScrollPosition(), 0);
  EXPECT_EQ(content->Top(), -box.VertScrollPosition());

  // Turning AutoScroll off drops the range to zero and puts the children back at their unscrolled
  // positions.
  box.SetAutoScroll(false);
  EXPECT_EQ(box.VertScrollRange(), 0);
  EXPECT_EQ(content->Top(), 0);
}

TEST(LabelTextTest, MeasuresLinesAsDrawTextDoes) {
  TFont font;
  font.SetHeight(-16);
  const int cell = font.Metrics().height();
  const std::string words = "один два три"_cp;
  EXPECT_EQ(CalcTextRect(font, words, 0, false), Rect(0, 0, TextWidth(font, words), cell));
  EXPECT_EQ(CalcTextRect(font, "a\r\nb", 0, false).Height(), 2 * cell);  // line breaks always count

  const int twoWords = TextWidth(font, "один два"_cp);
  // The width fits the first two words but not the third, so the text wraps to two lines, and the
  // rect width is that of the widest line.
  const TRect wrapped = CalcTextRect(font, words, twoWords + 2, true);
  EXPECT_EQ(wrapped.Height(), 2 * cell);
  EXPECT_EQ(wrapped.Width(), twoWords);
  // With plenty of room, the wrapped text stays on one line.
  EXPECT_EQ(CalcTextRect(font, words, 1000, true).Height(), cell);
  // Words wider than the width are not split: one word per line.
  EXPECT_EQ(CalcTextRect(font, words, 1, true).Height(), 3 * cell);
  // An empty string still measures as one line high.
  EXPECT_EQ(CalcTextRect(font, "", 50, true).Height(), cell);
}
