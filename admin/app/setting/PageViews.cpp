// The error page and the panel information page of the setting page.
#include "veredav/admin/app/setting/PageViews.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStringList>

#include "veredav/admin/app/AlignPanel.h"
#include "veredav/admin/app/ControlEvents.h"
#include "veredav/admin/app/QtText.h"
#include "veredav/admin/app/setting/SettingPageRules.h"
#include "veredav/admin/controls/ControlTag.h"
#include "veredav/admin/model/CustomPanelSpec.h"
#include "veredav/admin/model/ScreenScaling.h"
#include "veredav/platform/StringList.h"

namespace vrd {

namespace {

// Scales a design-size pixel count to the screen's DPI, so offsets such as 30 or 200 keep their
// proportions on high-DPI screens.
int32_t S(int32_t N) { return ScaleForDpi(N); }

}  // namespace

TErrorPageView::TErrorPageView(QWidget* AContent) : FContent(AContent) {}

void TErrorPageView::Show(const TStringList& ALines) {
  // A new memo is made as a child of the content on each Show; FMemo is a QPointer, so it reads
  // null once the content clears its children, which FitTo relies on.
  FMemo = new QPlainTextEdit(FContent);
  FMemo->setObjectName(QStringLiteral("meErrorPage"));
  FMemo->setFrameShape(QFrame::NoFrame);
  FMemo->setReadOnly(true);
  FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  SetControlColor(FMemo, kPageWhite);
  SetFontColor(FMemo, kPageRed);
  QStringList qlines;
  // Each line of ALines becomes one line of the memo; an empty list leaves the memo empty but
  // still shown.
  for (int i = 0; i < ALines.GetCount(); ++i) qlines << ToQString(ALines.GetStrings(i));
  FMemo->setPlainText(qlines.join(u'\n'));
  FMemo->show();
}

bool TErrorPageView::FitTo(const QSize& AView) {
  // False when Show has not run or the memo has gone with the content, so the caller can lay out
  // the page another way.
  if (FMemo == nullptr) return false;
  FContent->resize(AView);
  FMemo->setGeometry(FContent->rect());
  return true;
}

TPanelInfoView::TPanelInfoView(QWidget* AContent) : FContent(AContent) {}

void TPanelInfoView::Show(const TOVCustomPanelSpec& ASpec, int32_t APanelIndex) {
  QWidget* page = FContent;
  // Makes a plain-text label in the page's font at ASize points, not bold, sized to its text and
  // shown; plain text keeps the spec's text from being read as markup.
  auto label = [page](const String& AText, int32_t ASize) {
    auto* control = new QLabel(ToQString(AText), page);
    control->setTextFormat(Qt::PlainText);
    QFont font = page->font();
    font.setPointSize(ASize);
    font.setBold(false);
    control->setFont(font);
    control->adjustSize();
    control->show();
    return control;
  };

  QLabel* logo = nullptr;
  const String logoName = ASpec.GetConfigManagerLogoFileName();
  const QString logoFile = ToQString(ASpec.GetXmlSpecFolder() + logoName);
  // The logo is shown only when the spec names a file and that file exists in the spec's folder;
  // otherwise the layout is worked out as for no logo.
  if (!logoName.empty() && QFileInfo::exists(logoFile)) {
    logo = new QLabel(page);
    logo->setPixmap(QPixmap(logoFile));
    logo->adjustSize();
    logo->move(S(30), S(30));
    logo->show();
  }
  // The first row below the logo is its bottom plus one, since QRect::bottom is the last row it
  // covers.
  const TPanelInfoLayout layout = PanelInfoLayout(logo != nullptr, logo != nullptr ? logo->geometry().bottom() + 1 : 0,
                                                  logo != nullptr ? logo->width() : 0);
  QLabel* title = label(ASpec.GetConfigManagerTitle(), 14);
  title->move(S(200), layout.TitleY);
  QLabel* version = label(u"(" + ASpec.GetConfigManagerVersion() + u")", 10);
  // The version sits 15 scaled pixels right of the title's right edge and 5 lower, so it follows a
  // title of any length.
  version->move(title->x() + title->width() + S(15), layout.TitleY + S(5));
  QLabel* linksTitle = label(ASpec.GetConfigManagerLinksTitle(), 11);
  linksTitle->move(title->x(), layout.LinksTop);
  const TStringList& links = ASpec.GetConfigManagerLinks();
  for (int i = 0; i < links.GetCount(); ++i) {
    QLabel* link = label(links.GetNames(i), 11);
    SetFontColor(link, kPageBlue);
    // Links stand 40 scaled pixels apart, the first 40 below the links title: link i = 2 goes at
    // LinksTop + S(120).
    link->move(title->x() + S(10), layout.LinksTop + S(40) + i * S(40));
    link->setCursor(Qt::PointingHandCursor);
    // Panel 3's link 2 gets Tag 302, so the panel and the link can be told apart while a panel has
    // fewer than 100 links.
    SetControlTag(link, APanelIndex * 100 + i);
    // OnLinkClicked is read at click time, not at Show, so it may be set or changed after the page
    // is shown.
    TControlEvents::Of(link).OnClick = [this](QWidget* ASender) {
      if (OnLinkClicked) OnLinkClicked(ASender);
    };
  }
}

}  // namespace vrd
