#pragma once
// The mistakes dialog: a borderless form with per-pixel transparency whose
// outline, soft edge and shadow come from the alpha of "MsgBox.png". Its face
// (picture and texts) is painted into a bitmap, multiplied by that alpha and
// put on screen as the form's whole appearance, blended over what lies
// beneath. It is shown inside the main window (a window of its own without
// one), dragged by its picture or text and closed by "Закрыть".

#include <memory>
#include <string>

#include "platform/Forms.h"

class TTimer;

class TDialogForm : public TForm {
  Q_OBJECT

 public:
  // Loads the face and ".\imgs\MsgBox.png"; a missing or broken MsgBox.png
  // is reported and leaves the dialog with an opaque face.
  explicit TDialogForm(QObject* owner);
  ~TDialogForm() override;

  // The message, centred; the face is composed anew.
  void SetText(const std::string& text);

  // Composes the face and puts it on screen. A one-shot: the timer is
  // stopped before the work, so a failure is not retried forever. Every
  // paint of the dialog starts it again, so the face follows its texts.
  void Timer1Timer(TObject* sender);
  // Puts a premultiplied bitmap of the dialog's size on screen as its look;
  // the same picture again changes nothing.
  void UpdateLayered(const TBitmap& bitmap);
  const TBitmap& LayeredFace() const { return layered_; }
  // The dialog's picture and texts as they would appear, opaque.
  TBitmap PaintFace();

  TImage* Image1;
  TLabel* lText;
  TLabel* Label1;  // "Закрыть"
  TTimer* Timer1;
  std::unique_ptr<TBitmap> MsgBoxImage;  // null when the picture could not be loaded

 protected:
  void DoShow() override;
  void paintEvent(QPaintEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void CreateControls();
  void LoadMask();
  void PlaceOverMainForm();
  void Image1MouseDown(TObject* sender, int x, int y);
  void Image1MouseMove(TObject* sender, TShiftState shift, int x, int y);

  TBitmap layered_;
  bool composing_ = false;
  bool dragging_ = false;
  TPoint dragAnchor_;  // the dialog's point under the cursor while dragging
};

// The face with every pixel's colour scaled by the mask's alpha at that pixel
// and its alpha set to it (PremultiplyPixel). Outside the mask the alpha is 0;
// without a mask every pixel counts as opaque.
TBitmap ComposeLayeredFace(const TBitmap& face, const TBitmap* mask);

// Darkens the main window with a fading overlay, shows text in the mistakes
// dialog and returns when the dialog is closed; both windows are freed on
// every path.
void ShowMistakes(const std::string& text);
