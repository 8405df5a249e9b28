// Scroll bars drawn in bands of rows come out pixel for pixel as the application's style draws
// them: rendered in every state and orientation over any background, and in a shown window
// after a person's hovering (a partial repaint) and clicks (a whole one). A window's scroll
// areas get it for their vertical bars.
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

#include "veredav/admin/controls/ScrollBarStyle.h"

namespace vrd {
namespace {

struct TBarCase {
  Qt::Orientation Orientation;
  int Length;
  int Maximum;
  int Value;
  bool Enabled;
};

void SetUpBar(QScrollBar& ABar, const TBarCase& ACase) {
  ABar.setOrientation(ACase.Orientation);
  ABar.resize(ACase.Orientation == Qt::Vertical ? QSize(16, ACase.Length) : QSize(ACase.Length, 16));
  ABar.setRange(0, ACase.Maximum);
  ABar.setPageStep(30);
  ABar.setValue(ACase.Value);
  ABar.setEnabled(ACase.Enabled);
}

TEST(ScrollBarStyleTest, DrawsEachBarAsTheApplicationsStyleDoes) {
  TBandedScrollBarStyle style(nullptr);
  const TBarCase cases[] = {
      {Qt::Vertical, 560, 3000, 0, true},     {Qt::Vertical, 560, 3000, 1500, true},
      {Qt::Vertical, 560, 30, 30, true},      {Qt::Vertical, 560, 30, 10, false},
      {Qt::Vertical, 97, 3000, 3000, true},   {Qt::Vertical, 300, 0, 0, true},
      {Qt::Horizontal, 560, 3000, 700, true}, {Qt::Vertical, 90, 3000, 0, true},
  };
  for (const TBarCase& c : cases)
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32})
      for (const QColor background : {QColor(Qt::white), QColor(200, 100, 50)}) {
        QScrollBar plain, banded;
        banded.setStyle(&style);
        SetUpBar(plain, c);
        SetUpBar(banded, c);
        QImage expected(plain.size() + QSize(40, 40), format), drawn(expected.size(), format);
        expected.fill(background);
        drawn.fill(background);
        // Rendered into a device larger than the bar, away from its corner.
        plain.render(&expected, QPoint(13, 17));
        banded.render(&drawn, QPoint(13, 17));
        EXPECT_TRUE(drawn == expected) << "length " << c.Length << " value " << c.Value << "/" << c.Maximum
                                       << " orientation " << c.Orientation << " enabled " << c.Enabled;
      }
}

// Two equal bars side by side in a shown window, the right one banded.
struct ScrollBarWindowTest : testing::Test {
  TBandedScrollBarStyle Style{nullptr};  // outlives the bar that it draws
  std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
  QScrollBar* Plain = new QScrollBar(Qt::Vertical, Window.get());
  QScrollBar* Banded = new QScrollBar(Qt::Vertical, Window.get());

  void SetUp() override {
    Window->resize(120, 560);
    for (QScrollBar* bar : {Plain, Banded}) {
      bar->setRange(0, 3000);
      bar->setPageStep(30);
    }
    Plain->setGeometry(20, 10, 16, 520);
    Banded->setGeometry(70, 10, 16, 520);
    Banded->setStyle(&Style);
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    QTest::qWait(20);
  }
  // The bar as the window shows it.
  QImage Shown(QScrollBar* ABar) const {
    QApplication::processEvents();
    const QImage window = Window->screen()->grabWindow(Window->winId()).toImage();
    return window.copy(QRect(ABar->pos(), ABar->size()));
  }
  void Hover(QScrollBar* ABar, QPoint APos) { QTest::mouseMove(Window->windowHandle(), ABar->pos() + APos); }
};

TEST_F(ScrollBarWindowTest, ShowsTheBandedBarAsThePlainOneAfterHoverAndClicks) {
  EXPECT_EQ(Banded->style(), &Style);
  EXPECT_NE(Plain->style(), &Style);
  EXPECT_TRUE(Shown(Banded) == Shown(Plain));

  // The mouse over the lower arrow repaints that arrow alone.
  const QPoint arrow(8, 512);
  Hover(Plain, arrow);
  const QImage plainHovered = Shown(Plain);
  Hover(Banded, arrow);
  EXPECT_TRUE(Shown(Banded) == plainHovered);
  QTest::mouseMove(Window->windowHandle(), QPoint(55, 280));
  EXPECT_TRUE(Shown(Banded) == Shown(Plain));

  // A click in the lower part of each bar's track moves it a page.
  for (QScrollBar* bar : {Plain, Banded}) QTest::mouseClick(Window->windowHandle(), Qt::LeftButton, {}, bar->pos() + QPoint(8, 400));
  QTest::mouseMove(Window->windowHandle(), QPoint(55, 280));
  EXPECT_EQ(Banded->value(), Plain->value());
  EXPECT_GT(Banded->value(), 0);
  EXPECT_TRUE(Shown(Banded) == Shown(Plain));
}

TEST(ScrollBarStyleTest, GoesToTheVerticalBarsOfAWindowsScrollAreas) {
  TBandedScrollBarStyle style(nullptr);
  QWidget window;
  auto* tree = new QTreeWidget(&window);
  UseBandedScrollBars(&window, &style);
  EXPECT_EQ(tree->verticalScrollBar()->style(), &style);
  EXPECT_NE(tree->horizontalScrollBar()->style(), &style);
}

}  // namespace
}  // namespace vrd
