#include "admin/app/ShellActions.h"

#include <QDesktopServices>
#include <QFileInfo>

#include "admin/app/AppMessages.h"
#include "admin/app/QtText.h"

namespace vrd {

namespace {

TShellOpener& Opener() {
  static TShellOpener opener;
  return opener;
}

// Addresses the desktop opens in a browser or mail program; a file name never becomes one.
bool IsWebAddress(const QUrl& AUrl) {
  static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                      QStringLiteral("ftp")};
  return AUrl.isValid() && schemes.contains(AUrl.scheme().toLower());
}

}  // namespace

QUrl ShellTarget(const String& AFile) {
  const QString text = ToQString(AFile);
  const QUrl url(text, QUrl::StrictMode);
  if (IsWebAddress(url)) return url;
  return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
}

void ShellExecuteVerb(const String& AVerb, const String& AFile, const String& AParameters, int32_t AShowCommand) {
  const String verb = AVerb.empty() ? String(kSVerbOpen) : AVerb;
  const QUrl target = ShellTarget(AFile);
  if (Opener()) Opener()(verb, target);
  else QDesktopServices::openUrl(target);
}

void ShellOpen(const String& AFile, const String& AParameters, int32_t AShowCommand) {
  ShellExecuteVerb(kSVerbOpen, AFile, AParameters, AShowCommand);
}

TShellOpener SetShellOpener(TShellOpener AOpener) {
  TShellOpener previous = std::move(Opener());
  Opener() = std::move(AOpener);
  return previous;
}

}  // namespace vrd
