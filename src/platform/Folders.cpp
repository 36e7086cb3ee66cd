#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/DesignState.h"
#include "io/Settings.h"

namespace {

bool IsFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

QString WithoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  return path;
}

}  // namespace

QString ExecutableDir() { return WithoutTrailingSlash(QCoreApplication::applicationDirPath()); }

TDirectoryEnvironment SystemDirectoryEnvironment() {
  TDirectoryEnvironment env;
  env.programDir = ExecutableDir();
  env.userProfile = qEnvironmentVariable("HOME");
  env.temp = qEnvironmentVariable("TMPDIR");
  if (env.temp.isEmpty()) env.temp = "/tmp";
  env.documentsDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return env;
}

bool InitProgramFolders(TDesignState& s, const TDirectoryEnvironment& env,
                        const std::function<void(const std::string& text)>& fatal) {
  bool ok = true;
  // The two expansions the program uses; only an overlong value fails.
  const std::pair<const char*, QString> expansions[] = {{"%USERPROFILE%", env.userProfile},
                                                        {"%TEMP%", env.temp}};
  for (const auto& [reference, value] : expansions) {
    if (value.size() >= 32767) {
      fatal(std::string("Buffer too small to expand  ") + reference +
            " \nThe application will be closed.");
      ok = false;
    }
  }

  QString programDir = WithoutTrailingSlash(env.programDir);
  s.ProgramDir = programDir.toStdString();

  QString runTimeDir = programDir + "/RunTime Files";
  s.RunTimeDir = runTimeDir.toStdString();
  s.HelpDir = (runTimeDir + "/Help Files").toStdString();
  if (!IsFolder(runTimeDir)) {
    fatal(
        "Error. The RunTime Files directory is missing. \nYou must reinstall the program. \nThe "
        "application will be closed.");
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

QString SettingsFolder(const QString& programDir) {
  // A system-wide install cannot keep the file beside the program; each user
  // then has it in their configuration folder.
  if (QFileInfo(programDir).isWritable()) return programDir;
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

std::string SettingsFileIn(const std::string& programDir) {
  QString dir = QString::fromStdString(programDir);
  if (dir.isEmpty()) dir = ExecutableDir();
  return SettingsFolder(dir).toStdString() + "/" + SETTINGS_FILE_NAME;
}
