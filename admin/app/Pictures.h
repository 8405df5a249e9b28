#pragma once
// The window's pictures, drawn once when they are made: the tree images, the title-bar
// background and arrows, the background of the detail area, the splitter latch and the
// product picture of the about box.
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <cstdint>
#include <vector>

namespace vrd {

// Indexes of the tree images; the trees name their pictures by these.
enum TImageIndex : int32_t {
  iiFolderYellow = 0,
  iiSheetStack = 1,
  iiWindowGreenDot = 2,
  iiTextPage = 3,
  iiFolderGrey = 4,
  iiDocumentGlobe = 5,
  iiFolderOpen = 6,
  iiFolderGreen = 7,
  iiKey = 8,
  iiStackedWindows = 9,
  iiBulletedList = 10,
  iiFolderGreen2 = 11,
  iiImageCount = 12
};

// The image list of the tree views: pictures of one size.
class TImageList {
 public:
  // The twelve pictures in the order of TImageIndex, drawn at 16 × 16.
  TImageList();

  int32_t GetWidth() const { return FWidth; }
  int32_t GetHeight() const { return FHeight; }
  // The size the trees show the pictures at.
  void SetSize(int32_t AWidth, int32_t AHeight);
  int32_t GetCount() const { return static_cast<int32_t>(FImages.size()); }
  // The picture at AIndex; an empty icon outside the list (-1: no picture).
  QIcon GetIcon(int32_t AIndex) const;

 private:
  int32_t FWidth = 16;
  int32_t FHeight = 16;
  std::vector<QIcon> FImages;
};

// The title-bar background, AHeight pixels high. Every column of it is the same, so it is one
// column wide: the bar's image control stretches it across the bar. Every bar of a height gets
// the same picture.
QPixmap TitleBarPicture(int32_t AHeight);
QPixmap ArrowRightPicture(int32_t ASize);
QPixmap ArrowDownPicture(int32_t ASize);
QPixmap DetailBackgroundPicture(QSize ASize);
// The darkest colour of that picture, for text drawn over it.
QColor DetailBackgroundDarkest();
// The latch on the splitter, plain and highlighted.
QPixmap SplitterLatchPicture(QSize ASize, bool AOn);
QPixmap ProductPicture();

}  // namespace vrd
