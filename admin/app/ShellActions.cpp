#include "veredav/admin/app/ShellActions.h"

#include <QDesktopServices>
#include <QFileInfo>

#include "veredav/admin/app/AppMessages.h"
#include "veredav/admin/app/MessageBox.h"
#include "veredav/admin/app/QtText.h"
#include "veredav/platform/Format.h"

using namespace vrd::app_texts;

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

String ShellFailureText(const String& AVerb, const QUrl& ATarget) {
  if (!ATarget.isLocalFile()) {
    const bool mail = ATarget.scheme().compare(QStringLiteral("mailto"), Qt::CaseInsensitive) == 0;
    return Format(mail ? kSShellMailFailed : kSShellLinkFailed, {AVerb, Str(ATarget.toString())});
  }
  const QString path = ATarget.toLocalFile();
  const QFileInfo info(path);
  // A name of nothing is no want of a program: the file or folder is not there.
  if (!info.exists()) return Format(kSShellTargetMissing, {AVerb, Str(path)});
  return Format(info.isDir() ? kSShellFolderFailed : kSShellFileFailed, {AVerb, Str(path)});
}

bool ShellExecuteVerb(const String& AVerb, const String& AFile, const String& AParameters, int32_t AShowCommand) {
  const String verb = AVerb.empty() ? String(kSVerbOpen) : AVerb;
  const QUrl target = ShellTarget(AFile);
  // The desktop's opener starts a program for a file that is not there and says nothing when
  // that program finds none: a file or folder deleted meanwhile is said to be missing here.
  if (target.isLocalFile() && !QFileInfo::exists(target.toLocalFile())) {
    ShowMessage(ShellFailureText(verb, target));
    return false;
  }
  const bool opened = Opener() ? Opener()(verb, target) : QDesktopServices::openUrl(target);
  if (!opened) ShowMessage(ShellFailureText(verb, target));
  return opened;
}

bool ShellOpen(const String& AFile, const String& AParameters, int32_t AShowCommand) {
  return ShellExecuteVerb(kSVerbOpen, AFile, AParameters, AShowCommand);
}

TShellOpener SetShellOpener(TShellOpener AOpener) {
  TShellOpener previous = std::move(Opener());
  Opener() = std::move(AOpener);
  return previous;
}

void OpenInShell(const String& FileName) { ShellExecuteVerb(kSVerbOpen, FileName, String(), SW_SHOWNORMAL); }

void EditInShell(const String& FileName) { ShellExecuteVerb(kSVerbEdit, FileName, String(), SW_SHOWNORMAL); }

}  // namespace vrd
