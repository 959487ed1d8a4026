#include "bench/ExerciseScreen.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/Application.h"
#include "platform/Cp1251.h"
#include "platform/Forms.h"
#include "platform/StringList.h"
#include "trainer/WorkFrame.h"

TWorkFrame* ShowExerciseScreen(TForm& host, const std::string& doc) {
  host.SetBorderStyle(bsNone);
  const QSize size = QGuiApplication::primaryScreen()->size();
  host.SetBounds(0, 0, size.width(), size.height());
  auto* frame = new TWorkFrame(&host);
  frame->SetParent(&host);
  frame->SetAlign(alClient);
  Application->MainForm = &host;
  host.Show();
  TStringList list;
  list.Add(doc);
  list.Add(doc);
  frame->SectionName = "Раздел"_cp;
  frame->LoadExerciseList(list);
  return frame;
}
