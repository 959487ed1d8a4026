// Nothing the trainer lays over a page hides a letter of another word: on
// every document of the course, shown on the exercise screen at 1280 x 1024
// and 1024 x 768, the fill-in fields, the memory exercise's answer fields,
// the red answers of a check and the in-place field of a corrected word each
// stand clear of the ink of every word but their own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <algorithm>

#include "CourseFixtures.h"
#include "TrainerFixtures.h"
#include "exercise/RLButton.h"
#include "exercise/RLControl.h"
#include "exercise/RLEdit.h"
#include "exercise/RLMemo.h"
#include "exercise/RLMemory.h"
#include "exercise/RLWordCorrector.h"
#include "platform/Cp1251.h"
#include "trainer/WorkFrame.h"
#include "widgets/ImageScrollBar.h"
#include "widgets/ImageScrollBox.h"

namespace {

// The letters of one word on the page, in the body's coordinates.
struct TInk {
  QRect Rect;
  const TControl* Word;
  std::string Text;  // cp1251
};

QRect InBody(const QWidget& body, const TControl& control) {
  return QRect(control.mapTo(&body, QPoint(0, 0)), QSize(control.Width(), control.Height()));
}

bool Shown(const QWidget& body, const TControl& control) {
  return control.isVisibleTo(&body) && control.Width() > 0 && control.Height() > 0;
}

// Words and labels draw their text from their top left corner.
std::vector<TInk> WordsInk(const QWidget& body) {
  std::vector<TInk> inks;
  for (const TRLControl* control : body.findChildren<TRLControl*>()) {
    if (!control->InFlow || !Shown(body, *control)) continue;
    std::string text;
    if (const auto* word = qobject_cast<const TRLWord*>(control); word && !word->IsBreak)
      text = word->Text();
    else if (const auto* label = qobject_cast<const TRLLabel*>(control))
      text = label->Caption();
    const QString shown = Cp1251ToQString(text).trimmed();
    if (shown.isEmpty()) continue;
    const TFont& font = control->Font();
    const QRect ink = font.Metrics().tightBoundingRect(shown).translated(0, font.Ascent());
    const QRect box = InBody(body, *control);
    const QRect rect = ink.translated(box.topLeft()) & box;
    if (!rect.isEmpty()) inks.push_back({rect, control, text});
  }
  return inks;
}

// What stands over the page: every fill-in field and every label out of the
// flow (the red answers), each with the control it belongs to.
struct TMark {
  const TControl* Mark;
  const QObject* Belongs;
};

std::vector<TMark> Marks(const QWidget& body) {
  std::vector<TMark> marks;
  for (const TRLControl* control : body.findChildren<TRLControl*>()) {
    if (!Shown(body, *control)) continue;
    if (qobject_cast<const TRLEdit*>(control)) marks.push_back({control, control});
    const auto* label = qobject_cast<const TRLLabel*>(control);
    if (label && !label->InFlow) marks.push_back({control, label->Owner()});
  }
  return marks;
}

// Adds a failure for each mark over the ink of a word that is not its own.
void ExpectClear(const QWidget& body, const std::string& where) {
  const std::vector<TInk> inks = WordsInk(body);
  for (const TMark& mark : Marks(body)) {
    const QRect box = InBody(body, *mark.Mark);
    for (const TInk& ink : inks) {
      if (ink.Word == mark.Belongs || !box.intersects(ink.Rect)) continue;
      std::string what = mark.Mark->metaObject()->className();
      if (const auto* label = qobject_cast<const TRLLabel*>(mark.Mark))
        what += " «" + Cp1251ToUtf8(label->Caption()) + "»";
      if (const auto* edit = qobject_cast<const TRLEdit*>(mark.Mark))
        what += " «" + Cp1251ToUtf8(edit->Text()) + "»";
      ADD_FAILURE() << where << ": " << what << " at (" << box.x() << "," << box.y() << " " << box.width()
                    << "x" << box.height() << ") covers «" << Cp1251ToUtf8(ink.Text) << "» at ("
                    << ink.Rect.x() << "," << ink.Rect.y() << " " << ink.Rect.width() << "x"
                    << ink.Rect.height() << ")";
    }
  }
}

std::string ReadUtf8(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll().toStdString();
}

template <class T>
std::vector<QPointer<T>> All(const QWidget& body) {
  std::vector<QPointer<T>> found;
  for (T* control : body.findChildren<T*>()) found.emplace_back(control);
  return found;
}

// Each memory passage's button, pressed: the words give way to answer fields.
void PressMemoryButtons(const QWidget& body) {
  for (const QPointer<TRLButton>& button : All<TRLButton>(body))
    if (button && qobject_cast<TRLMemory*>(button->Parent()) && button->isVisibleTo(&body))
      QTest::mouseClick(button.data(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(button->Width() / 2, button->Height() / 2));
}

// The longest wrong answer each field takes, in its widest letters.
void TypeWrongAnswers(const QWidget& body) {
  for (const QPointer<TRLEdit>& field : All<TRLEdit>(body)) {
    if (!field || qobject_cast<TRLMemo*>(field.data())) continue;
    const std::string answer = field->Answer().Count() > 0 ? field->Answer()[0] : std::string();
    const int length = field->MaxChar > 0 ? field->MaxChar : static_cast<int>(answer.size()) + 2;
    field->SetText(std::string(std::size_t(length), "Ж"_cp[0]));
  }
}

// The words a learner corrects: each opened in its field, looked at, closed.
void OpenEveryCorrectedWord(const QWidget& body, const std::string& where) {
  for (const QPointer<TRLWord>& word : All<TRLWord>(body)) {
    if (!word || word->metaObject() != &TRLWord::staticMetaObject || word->IsBreak) continue;
    if (!word->Parent() || word->Parent()->metaObject() != &TRLWordCorrector::staticMetaObject) continue;
    QTest::mouseClick(word.data(), Qt::LeftButton, Qt::NoModifier, QPoint(2, word->Height() / 2));
    if (!word || !word->Editor) continue;
    ExpectClear(body, where + ", «" + Cp1251ToUtf8(word->Text()) + "» being corrected");
    if (word->IsError) {
      std::string name = "editor_" + where + ".png";
      std::replace(name.begin(), name.end(), '/', '_');
      SaveRender(body.window()->grab().toImage(), name);
    }
    word->EditDone();
  }
}

struct TScreen {
  int Width, Height;
};

class CourseMarksTest : public ::testing::TestWithParam<TScreen> {};

}  // namespace

TEST_P(CourseMarksTest, NoFieldOrRedAnswerCoversAnotherWord) {
  TCourseFolder course;
  TWorkScreen screen(GetParam().Width, GetParam().Height);
  screen.Host().Show();
  TWorkFrame& frame = screen.Frame();
  const QWidget& body = *frame.ContentBox->ContentPanel();
  int documents = 0, corrected = 0;
  QDirIterator it(COURSE_SOURCE_DIR, {"*.cml"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const std::string where = QDir(COURSE_SOURCE_DIR).relativeFilePath(path).toStdString() + " at " +
                              std::to_string(GetParam().Width) + "x" + std::to_string(GetParam().Height);
    frame.LoadExerciseList(ListOf({course.Write("doc.cml", ReadUtf8(path))}));
    QCoreApplication::processEvents();
    ++documents;
    ExpectClear(body, where + ", as shown");
    PressMemoryButtons(body);
    ExpectClear(body, where + ", words to remember hidden");
    TypeWrongAnswers(body);
    // The check button's marks, without its dialog.
    CheckChildren(frame.ContentBox->ContentPanel());
    ExpectClear(body, where + ", checked");
    SaveRender(frame.grab().toImage(), "marks_" + QFileInfo(path).dir().dirName().toStdString() + "_" +
                                           QFileInfo(path).baseName().toStdString() + "_" +
                                           std::to_string(GetParam().Width) + ".png");
    ResetChildren(frame.ContentBox->ContentPanel());
    corrected += static_cast<int>(All<TRLWord>(body).size());
    OpenEveryCorrectedWord(body, where);
  }
  EXPECT_GE(documents, 16);
  EXPECT_GT(corrected, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, CourseMarksTest, ::testing::Values(TScreen{1280, 1024}, TScreen{1024, 768}),
                         [](const auto& info) {
                           return std::to_string(info.param.Width) + "x" + std::to_string(info.param.Height);
                         });
