#pragma once
// The about box: the product picture, the version line, the maker's notice and the product's
// web address as a link. Made at start-up and shown modally from Help > "About".
#include <QDialog>

class QLabel;
class QPushButton;

namespace vrd {

class TfmVERedavAbout : public QDialog {
  Q_OBJECT

 public:
  // Shown centred over AOwner, which frees it.
  explicit TfmVERedavAbout(QWidget* AOwner);

  // "VERedav  v" + the long version text + " for win" + "64".
  static QString VersionLine();

  void Label4Click();
  void BitBtn1Click();

  QLabel* Image1;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QPushButton* BitBtn1;

 private:
  void FormCreate();
};

}  // namespace vrd
