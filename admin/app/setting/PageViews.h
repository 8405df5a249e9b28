#pragma once
// The pages the setting page shows in place of a configuration group's rows: the error page of
// a disabled panel and the panel's information page. Each makes its controls in the page's
// content as it shows; the page clears them with the rest of its content.
#include <QPointer>
#include <cstdint>
#include <functional>

class QPlainTextEdit;
class QSize;
class QWidget;

namespace vrd {

class TOVCustomPanelSpec;
class TStringList;

// The error page: why a panel, or a file of it, has been disabled, in red.
class TErrorPageView {
 public:
  explicit TErrorPageView(QWidget* AContent);
  void Show(const TStringList& ALines);
  // While the page shows, the content and its memo fill AView; false when it does not show.
  bool FitTo(const QSize& AView);

 private:
  QWidget* FContent;
  // A child of the content; gone as the content is cleared.
  QPointer<QPlainTextEdit> FMemo;
};

// The panel information page: the custom panel's logo, title, version and links.
class TPanelInfoView {
 public:
  explicit TPanelInfoView(QWidget* AContent);
  // The links' Tag: APanelIndex * 100 and the link's number.
  void Show(const TOVCustomPanelSpec& ASpec, int32_t APanelIndex);
  // A link clicked.
  std::function<void(QWidget* ALink)> OnLinkClicked;

 private:
  QWidget* FContent;
};

}  // namespace vrd
