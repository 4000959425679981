// A temporary configuration folder for one test: XDG_CONFIG_HOME points at
// it while the object lives, so the settings store the program finds is a
// real file in there and the user's own is never touched.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <optional>
#include <string>

#include "platform/registry/Registry.h"
#include "tests/ui/fixtures.h"
#include "tests/ui/qt_main.h"

namespace gleaner::testing {

class ConfigFolder {
 public:
  ConfigFolder() {
    TestApplication();  // first: it points XDG_CONFIG_HOME at its own folder
    if (qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) old_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder_.path()));
  }
  ~ConfigFolder() {
    if (old_) {
      qputenv("XDG_CONFIG_HOME", *old_);
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
  }
  ConfigFolder(const ConfigFolder&) = delete;
  ConfigFolder& operator=(const ConfigFolder&) = delete;

  QString Root() const { return QString::fromStdString(folder_.path()); }
  QString StoreFolder() const { return Root() + QStringLiteral("/Sifter"); }
  QString StorePath() const { return StoreFolder() + QStringLiteral("/settings.reg"); }

  void WriteStore(const std::string& bytes) const { WriteFile(StorePath(), bytes); }
  // The store's bytes, or nothing when there is no file.
  std::optional<std::string> StoreBytes() const { return FileBytes(StorePath()); }

  static void WriteFile(const QString& path, const std::string& bytes) {
    QDir().mkpath(path.section('/', 0, -2));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) ADD_FAILURE() << "cannot write";
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  static std::optional<std::string> FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll().toStdString();
  }

 private:
  TempDir folder_;
  std::optional<QByteArray> old_;
};

}  // namespace gleaner::testing
