// Stepping through a list of documents: the caption line, the previous and
// next buttons at the ends, documents that fail, and the check, reset, show
// and hint actions on a shown page.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <filesystem>

#include "CourseFixtures.h"
#include "TrainerFixtures.h"
#include "exercise/ExercisePage.h"
#include "exercise/RLEdit.h"
#include "platform/Cp1251.h"
#include "platform/StrUtils.h"
#include "trainer/UnDrawPanel.h"
#include "trainer/WorkFrame.h"
#include "widgets/ImageButton.h"
#include "widgets/ImageScrollBar.h"
#include "widgets/ImageScrollBox.h"

namespace {

// Fixture helpers on top of the course screen: a click aimed at a control's centre, and filling
// fields with answers in order. Clicking goes through MouseAt on the frame rather than calling the
// click handler, so a disabled button swallows the click just as it would for a learner.
struct NavigationTest : TCourseScreenTest {
  // The point is taken in the frame's coordinates from the control's own bounds. For example, a
  // button at Left 100, Width 40, Top 10 and Height 20 is clicked at (120, 20).
  void Click(TControl& control) {
    MouseAt(frame, QPoint(control.Left() + control.Width() / 2, control.Top() + control.Height() / 2),
            TMouseStep::Click);
  }

  // Answers are written as UTF-8 literals and converted to CP1251 before SetText. More answers
  // than fields makes fields.at throw. Fewer answers leave the remaining fields untouched, so they
  // stay empty.
  static void Answer(const std::vector<TRLEdit*>& fields, const std::vector<std::string>& answers) {
    for (std::size_t i = 0; i < answers.size(); ++i) fields.at(i)->SetText(Utf8ToCp1251(answers[i]));
  }
};

}  // namespace

// ShowExercise takes a zero-based index, so index 1 of a three-document list is captioned "№2 из
// 3", with the file name in brackets at the end.
TEST_F(NavigationTest, CaptionNamesTheSectionTheNumberAndTheFile) {
  frame.SectionName = "Раздел"_cp;
  frame.LoadExerciseList(ThreeDocuments());
  frame.ShowExercise(1);
  EXPECT_EQ(frame.lCurrent->Caption(), "Раздел: Подраздел. Упражнение №2 из 3. (b.cml)"_cp);
  EXPECT_EQ(frame.PrevButton->State(), TImageButton2::bsNormal);
  EXPECT_EQ(frame.NextButton->State(), TImageButton2::bsNormal);
}

// Loading shows index 0, where only Prev is disabled. Two Next clicks reach index 2, the last one,
// and Next disables there.
TEST_F(NavigationTest, ButtonsAreDisabledAtTheEndsOfTheList) {
  frame.LoadExerciseList(ThreeDocuments());
  EXPECT_EQ(frame.PrevButton->State(), TImageButton2::bsDisabled);
  EXPECT_EQ(frame.NextButton->State(), TImageButton2::bsNormal);
  Click(*frame.NextButton);
  Click(*frame.NextButton);
  EXPECT_EQ(frame.Current, 2);
  EXPECT_EQ(frame.PrevButton->State(), TImageButton2::bsNormal);
  EXPECT_EQ(frame.NextButton->State(), TImageButton2::bsDisabled);
  // A disabled button swallows its click.
  Click(*frame.NextButton);
  EXPECT_EQ(frame.Current, 2);
  // One step back from the last document puts the frame in the middle, so both buttons enable
  // again.
  Click(*frame.PrevButton);
  EXPECT_EQ(frame.Current, 1);
  EXPECT_TRUE(frame.PrevButton->Enabled());
  EXPECT_TRUE(frame.NextButton->Enabled());
}

// With one document both ends coincide. The clicks must not rebuild the page, which is checked by
// the same field pointers surviving them.
TEST_F(NavigationTest, OneDocumentDisablesBothButtons) {
  frame.LoadExerciseList(ListOf({course.Write("only.cml", FieldsDocument("Одно", {"а"}))}));
  EXPECT_EQ(frame.PrevButton->State(), TImageButton2::bsDisabled);
  EXPECT_EQ(frame.NextButton->State(), TImageButton2::bsDisabled);
  const std::vector<TRLEdit*> fields = BodyFields(frame);
  Click(*frame.NextButton);
  Click(*frame.PrevButton);
  EXPECT_EQ(BodyFields(frame), fields);
}

// An empty list still draws the background, but there is no page body, no fields and no Panel3.
TEST_F(NavigationTest, AnEmptyListShowsTheScreenWithoutADocument) {
  frame.LoadExerciseList(TStringList());
  EXPECT_FALSE(frame.BackImage->Picture().Empty());
  EXPECT_TRUE(BodyFields(frame).empty());
  EXPECT_EQ(frame.NextButton->State(), TImageButton2::bsDisabled);
  EXPECT_FALSE(frame.Panel3->Visible());
}

// The broken document is inserted at index 1 so it has a neighbour on each side. Even though
// building throws, Current moves to it and the caption names it. The scroll bar, content panel and
// both buttons stay usable, so Next then reaches index 2, whose document has one field.
TEST_F(NavigationTest, ADocumentThatFailsToBuildLeavesTheScreenWorking) {
  TStringList list = ThreeDocuments();
  list.Insert(1, course.Write("broken.cml", "Заголовок<~~~><~~~>Текст <nosuchtag> дальше."));
  frame.LoadExerciseList(list);
  EXPECT_THROW(frame.ShowExercise(1), Exception);
  EXPECT_EQ(frame.Current, 1);
  EXPECT_FALSE(frame.ContentBox->ScrollBar()->NoPaint);
  EXPECT_TRUE(frame.ContentBox->ContentPanel()->Visible());
  EXPECT_TRUE(frame.Panel3->Visible());
  EXPECT_TRUE(frame.PrevButton->Enabled());
  EXPECT_TRUE(frame.NextButton->Enabled());
  EXPECT_EQ(frame.PrevButton->State(), TImageButton2::bsNormal);
  EXPECT_EQ(frame.NextButton->State(), TImageButton2::bsNormal);
  EXPECT_NE(frame.lCurrent->Caption().find("(broken.cml)"), std::string::npos);
  Click(*frame.NextButton);
  EXPECT_EQ(frame.Current, 2);
  EXPECT_EQ(BodyFields(frame).size(), 1u);
}

// The missing file and the oversized file are appended last. The unreadable case differs from a
// document that fails to build: Current stays 0 and the page keeps the very same field objects.
TEST_F(NavigationTest, ADocumentThatCannotBeReadLeavesThePageAsItWas) {
  TStringList list = ThreeDocuments();
  list.Add(course.Path("missing.cml"));
  // One byte over the limit, in words: the kind of file that costs the most.
  std::string words;
  while (words.size() <= kMaxDocumentBytes) words += "слово "_cp;
  list.Add(course.Write("huge.cml", "Задание<~~~><~~~>" + Cp1251ToUtf8(words)));
  frame.LoadExerciseList(list);
  const std::vector<TRLEdit*> fields = BodyFields(frame);
  const std::string missing = "File not found: " + course.Path("missing.cml");
  const std::string tooLarge =
      "Файл "_cp + course.Path("huge.cml") + " слишком велик: в нём больше 256 КБ."_cp;
  // The index is chosen from the expected message: the missing file is second to last (Count() -
  // 2) and the huge file is last (Count() - 1).
  for (const std::string& expected : {missing, tooLarge}) {
    try {
      frame.ShowExercise(list.Count() - (expected == missing ? 2 : 1));
      ADD_FAILURE() << "no error: " << expected;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), expected);
    }
    EXPECT_EQ(frame.Current, 0);
    EXPECT_EQ(BodyFields(frame), fields);
    EXPECT_TRUE(frame.NextButton->Enabled());
  }
}

// Seventeen nested editable tags are one more than the 16 the message allows. LoadExerciseList
// shows the first document itself, so the error comes from loading, prefixed with the file's path.
TEST_F(NavigationTest, ADocumentNestedTooDeepIsNamedInTheMessage) {
  std::string nested;
  for (int i = 0; i < 17; ++i) nested += "<editable ";
  const std::string path =
      course.Write("deep.cml", "Задание<~~~><~~~>" + nested + "слово" + std::string(17, '>'));
  try {
    frame.LoadExerciseList(ListOf({path}));
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              "Файл "_cp + path +
                  ": Теги вложены слишком глубоко: вложить друг в друга можно не больше 16 тегов."_cp);
  }
}

// Ten fields get nine answers, with two of them wrong. Fields 7 and 8 hold "х" instead of "з" and
// "и", and field 9 stays empty instead of "к", giving "Количество ошибок: 3". Field 8 is not
// checked here, but it adds to the count.
TEST_F(NavigationTest, CheckCountsTheMistakesAndMarksThem) {
  frame.LoadExerciseList(ListOf({course.Write(
      "ten.cml", FieldsDocument("Десять", {"а", "б", "в", "г", "д", "е", "ж", "з", "и", "к"}))}));
  const std::vector<TRLEdit*> fields = BodyFields(frame);
  ASSERT_EQ(fields.size(), 10u);
  Answer(fields, {"а", "б", "в", "г", "д", "е", "ж", "х", "х"});
  TDialogWatch dialog;
  Click(*frame.CheckButton);
  EXPECT_EQ(dialog.Text(), "Количество ошибок: 3"_cp);
  EXPECT_FALSE(fields[0]->ErrorShown);
  EXPECT_TRUE(fields[7]->ErrorShown);
  EXPECT_TRUE(fields[9]->ErrorShown);
}

// In hard mode the check only reports the count and marks nothing. The Show button then marks just
// the wrong field, leaving the right one unmarked.
TEST_F(NavigationTest, HardModeScoresSilentlyAndTheShowButtonMarks) {
  frame.Hard = true;
  frame.LoadExerciseList(ListOf({course.Write("hard.cml", FieldsDocument("Трудно", {"а", "б"}))}));
  EXPECT_TRUE(frame.ShowButton->Visible());
  const std::vector<TRLEdit*> fields = BodyFields(frame);
  Answer(fields, {"а", "х"});
  TDialogWatch dialog;
  Click(*frame.CheckButton);
  EXPECT_EQ(dialog.Text(), "Количество ошибок: 1"_cp);
  EXPECT_FALSE(fields[1]->ErrorShown);
  Click(*frame.ShowButton);
  EXPECT_TRUE(fields[1]->ErrorShown);
  EXPECT_FALSE(fields[0]->ErrorShown);
}

// The marks come from calling ShowButtonClick directly with a null sender, so the test depends
// only on the Reset button's click to clear both fields.
TEST_F(NavigationTest, ResetRemovesTheMarks) {
  frame.LoadExerciseList(ListOf({course.Write("r.cml", FieldsDocument("Сброс", {"а", "б"}))}));
  const std::vector<TRLEdit*> fields = BodyFields(frame);
  Answer(fields, {"х", "х"});
  frame.ShowButtonClick(nullptr);
  ASSERT_TRUE(fields[0]->ErrorShown);
  Click(*frame.ResetButton);
  EXPECT_FALSE(fields[0]->ErrorShown);
  EXPECT_FALSE(fields[1]->ErrorShown);
}

// The wrong field holds the focus when Check is clicked and must still carry its mark afterwards.
// A following ShowButtonClick keeps that mark and marks nothing on the right field.
TEST_F(NavigationTest, CheckingLeavesTheFocusedFieldMarked) {
  screen.Host().Show();
  frame.LoadExerciseList(ListOf({course.Write("f.cml", FieldsDocument("Фокус", {"а", "б"}))}));
  const std::vector<TRLEdit*> fields = BodyFields(frame);
  Answer(fields, {"х", "б"});
  fields[0]->SetFocus();
  ASSERT_TRUE(fields[0]->Focused());
  TDialogWatch dialog;
  Click(*frame.CheckButton);
  EXPECT_TRUE(fields[0]->ErrorShown);
  frame.ShowButtonClick(nullptr);
  EXPECT_TRUE(fields[0]->ErrorShown);
  EXPECT_FALSE(fields[1]->ErrorShown);
}

// On a page taller than the area, the field that had the focus when the
// check was pressed, scrolled out of sight meanwhile, is shown again when the
// dialog closes, with its marks; the first letter typed starts it afresh.
TEST_F(NavigationTest, AfterTheDialogTheFocusedFieldIsShownMarkedUntilCorrected) {
  screen.Host().Show();
  // Sixty one-letter answers make a page taller than the content area. Field 40 is chosen because
  // it lies far enough down to be scrolled out of view by moving the scroller to 0.
  const std::vector<std::string> answers(60, "а");
  frame.LoadExerciseList(ListOf({course.Write("long.cml", FieldsDocument("Длинная", answers))}));
  const std::vector<TRLEdit*> fields = BodyFields(frame);
  ASSERT_EQ(fields.size(), answers.size());
  TRLEdit& field = *fields[40];
  // inView maps the field's top-left corner into ContentBox and requires the whole field rectangle
  // to fit inside the box's own rectangle. A field that is only partly visible counts as out of
  // view.
  const auto inView = [&] {
    const QPoint at = field.mapTo(frame.ContentBox, QPoint(0, 0));
    return QRect(0, 0, frame.ContentBox->Width(), frame.ContentBox->Height())
        .contains(QRect(at, QSize(field.Width(), field.Height())));
  };
  field.SetFocus();
  EXPECT_TRUE(inView());
  field.SetText("х"_cp);
  frame.ContentBox->ScrollBar()->SetScrollerPos(0);
  ASSERT_FALSE(inView());
  TDialogWatch dialog;
  Click(*frame.CheckButton);
  EXPECT_FALSE(dialog.Text().empty());
  // The scroll back to the field can come after the dialog closes, so the test waits up to two
  // seconds for it rather than checking at once.
  ASSERT_TRUE(QTest::qWaitFor(inView, 2000));
  EXPECT_TRUE(field.ErrorShown);
  EXPECT_NE(field.HintLabel(), nullptr);
  // Backspace deletes the single wrong letter, leaving the text empty. It also drops both the mark
  // and the hint label.
  QTest::keyClick(&field, Qt::Key_Backspace);
  EXPECT_FALSE(field.ErrorShown);
  EXPECT_EQ(field.HintLabel(), nullptr);
  EXPECT_EQ(field.Text(), "");
}

// The page builder focuses the first field, which may stand far down a long
// page: the page opens scrolled to it.
TEST_F(NavigationTest, TheFirstFieldFarDownIsInViewWhenThePageOpens) {
  screen.Host().Show();
  std::string body;
  // 120 repeated sentences push the only field far down the page. The height check below confirms
  // the content panel is more than twice the box, so the test actually needs scrolling to pass.
  for (int i = 0; i < 120; ++i) body += "Длинный текст перед первым полем, строка за строкой. ";
  frame.LoadExerciseList(
      ListOf({course.Write("far.cml", "Задание<~~~><~~~>" + body + "Поле: м<edit width=1 answer=о>локо.")}));
  const std::vector<TRLEdit*> fields = BodyFields(frame);
  ASSERT_EQ(fields.size(), 1u);
  const QPoint at = fields[0]->mapTo(frame.ContentBox, QPoint(0, 0));
  EXPECT_GT(frame.ContentBox->ContentPanel()->Height(), 2 * frame.ContentBox->Height());
  EXPECT_TRUE(QRect(0, 0, frame.ContentBox->Width(), frame.ContentBox->Height())
                  .contains(QRect(at, QSize(fields[0]->Width(), fields[0]->Height()))))
      << at.y();
}

// The second document is written with an empty third argument and has no hint. Moving to it closes
// the hint that was open and disables the button, whose click then leaves the panel hidden.
TEST_F(NavigationTest, HintButtonTogglesTheHintOnlyWhenThereIsOne) {
  frame.LoadExerciseList(ListOf({course.Write("h.cml", FieldsDocument("С подсказкой", {"а"})),
                                 course.Write("n.cml", FieldsDocument("Без подсказки", {"а"}, ""))}));
  EXPECT_FALSE(frame.pHint->Visible());
  Click(*frame.HintButton);
  EXPECT_TRUE(frame.pHint->Visible());
  frame.ShowExercise(1);
  EXPECT_FALSE(frame.pHint->Visible());
  EXPECT_EQ(frame.HintButton->State(), TImageButton2::bsDisabled);
  Click(*frame.HintButton);
  EXPECT_FALSE(frame.pHint->Visible());
}

TEST_F(NavigationTest, TheHintHidesTheContentsLinesItStandsOverUntilItCloses) {
  // The hint panel stands over the contents column: a line it covered only
  // in part looked cut in half, so every line it touches hides meanwhile.
  std::string contents;
  // Forty contents lines make a column longer than the hint panel. The count of covered lines must
  // fall strictly between 0 and 40, which proves the panel covers some lines but not all.
  for (int i = 1; i <= 40; ++i) contents += std::to_string(i) + ". Упражнение на повторение\n";
  course.Write("contents.txt", contents);
  frame.LoadExerciseList(ListOf({course.Write("h.cml", FieldsDocument("С подсказкой", {"а"}))}));
  ASSERT_EQ(frame.ContentsLabels.size(), 40u);
  Click(*frame.HintButton);
  ASSERT_TRUE(frame.pHint->Visible());
  int under = 0;
  for (const QPointer<TLabel>& label : frame.ContentsLabels) {
    const bool covered = label->geometry().intersects(frame.pHint->geometry());
    EXPECT_NE(label->Visible(), covered) << label->Top();
    under += covered;
  }
  EXPECT_GT(under, 0);
  EXPECT_LT(under, 40);
  Click(*frame.HintButton);
  for (const QPointer<TLabel>& label : frame.ContentsLabels) EXPECT_TRUE(label->Visible()) << label->Top();
}

TEST_F(NavigationTest, TheSampleTopicStepsThroughItsExercises) {
  const std::string source = COURSE_SOURCE_DIR;
  const std::string topic = source + "/docs/Легко/Правописание гласных в корне/";
  // Sample files are copied from the source tree into the course directory under numbered names,
  // with Go.cml as 01.cml. A file that fails to open is reported but still written, using whatever
  // readAll returned.
  auto copy = [&](const std::string& from, const std::string& name) {
    QFile file(QString::fromStdString(from));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << from;
    return course.Write(name, file.readAll().toStdString());
  };
  TStringList list = ListOf({copy(source + "/Go.cml", "01.cml"), copy(topic + "02.cml", "02.cml"),
                             copy(topic + "03.cml", "03.cml")});
  copy(topic + "contents.txt", "contents.txt");
  frame.LoadExerciseList(list);
  ASSERT_EQ(frame.ContentsLabels.size(), 3u);
  // Each contents label is clicked in turn and must show the document with that index. Every
  // sample page must have at least seven fields and the same pHintInner Tag value the next test
  // expects.
  for (int i = 0; i < 3; ++i) {
    TLabel* label = frame.ContentsLabels[i];
    Click(*label);
    EXPECT_EQ(frame.Current, i);
    EXPECT_GE(BodyFields(frame).size(), 7u) << list[i];
    EXPECT_EQ(frame.pHintInner->Tag, 1) << list[i];
  }
}

TEST_F(NavigationTest, EveryCourseDocumentShowsWithItsHint) {
  // Each document of the course on the exercise screen with its hint open,
  // kept in renders/course_<topic>_<file>.png for a person to read.
  const std::filesystem::path source = COURSE_SOURCE_DIR;
  int shown = 0;
  // Every .cml file under docs is loaded alone, and loading must log no message. Each page is
  // rendered with its hint open. The closing check of at least 14 files makes an empty or moved
  // folder fail instead of passing with nothing shown.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(source / "docs")) {
    if (entry.path().extension() != ".cml") continue;
    QFile file(QString::fromStdString(entry.path().string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << entry.path();
    TMessageLog messages;
    frame.LoadExerciseList(
        ListOf({course.Write(entry.path().filename().string(), file.readAll().toStdString())}));
    EXPECT_TRUE(messages.Texts.empty()) << entry.path() << ": " << Cp1251ToUtf8(messages.Texts.front());
    EXPECT_EQ(frame.pHintInner->Tag, 1) << entry.path();
    Click(*frame.HintButton);
    EXPECT_TRUE(frame.pHint->Visible()) << entry.path();
    SaveRender(frame.grab().toImage(), "course_" + entry.path().parent_path().filename().string() + "_" +
                                           entry.path().stem().string() + ".png");
    ++shown;
  }
  EXPECT_GE(shown, 14);
}
