#include "app/files/Directories.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/DesignState.h"
#include "platform/Dialogs.h"
#include "platform/Platform.h"

namespace {

bool IsFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

QString WithoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  return path;
}

}  // namespace

TDirectoryEnvironment SystemDirectoryEnvironment() {
  TDirectoryEnvironment env;
  env.programDir = ExecutableDir();
  env.userProfile = qEnvironmentVariable("HOME");
  env.temp = qEnvironmentVariable("TMPDIR");
  if (env.temp.isEmpty()) env.temp = "/tmp";
  env.documentsDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return env;
}

bool InitDirectories(TDesignState& s) { return InitDirectories(s, SystemDirectoryEnvironment()); }

bool InitDirectories(TDesignState& s, const TDirectoryEnvironment& env) {
  bool ok = true;
  // The two expansions the program uses; only an overlong value fails.
  const std::pair<const char*, QString> expansions[] = {{"%USERPROFILE%", env.userProfile},
                                                        {"%TEMP%", env.temp}};
  for (const auto& [reference, value] : expansions) {
    if (value.size() >= 32767) {
      ShowMessageBox(std::string("Buffer too small to expand  ") + reference +
                         " \nThe application will be closed.",
                     "Error");
      RequestApplicationTerminate();
      ok = false;
    }
  }

  QString programDir = WithoutTrailingSlash(env.programDir);
  s.ProgramDir = programDir.toStdString();

  QString runTimeDir = programDir + "/RunTime Files";
  s.RunTimeDir = runTimeDir.toStdString();
  s.HelpDir = (runTimeDir + "/Help Files").toStdString();
  if (!IsFolder(runTimeDir)) {
    ShowMessageBox(
        "Error. The RunTime Files directory is missing. \nYou must reinstall the program. \nThe "
        "application will be closed.",
        "Error");
    RequestApplicationTerminate();
    ok = false;
  }

  // Temporary folder: nothing else uses it, but it is made as the program
  // always has.
  if (!IsFolder(env.temp)) QDir().mkpath(programDir + "/Temp");

  // The user's design folder: Documents/Corvella/Veltrane, else Files beside
  // the program.
  QString documents = env.documentsDir;
  if (!IsFolder(documents) && !env.userProfile.isEmpty()) {
    documents = env.userProfile + "/Documents";
  }
  QString designDir;
  if (IsFolder(documents)) {
    designDir = WithoutTrailingSlash(documents) + "/Corvella";
    QDir().mkpath(designDir);
    designDir += "/Veltrane";
    QDir().mkpath(designDir);
  } else {
    designDir = programDir + "/Files";
    QDir().mkpath(designDir);
  }
  s.DesignDir = designDir.toStdString();
  // File dialogs start in the current directory.
  QDir::setCurrent(designDir);

  s.ProgramTitle = "Corvella Veltrane";
  return ok;
}
