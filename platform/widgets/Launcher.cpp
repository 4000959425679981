#include "platform/widgets/Launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QMimeDatabase>
#include <QProcess>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

#include "core/settings/editor_command.h"

namespace gleaner {
namespace {

constexpr int kQueryTimeoutMs = 5000;

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program's file: NAME itself when it holds a '/', else the first
// executable NAME in a folder of the search path. Empty when there is none.
std::string ResolveProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* searchPath = std::getenv("PATH");
  const std::string folders = searchPath != nullptr ? searchPath : "/usr/local/bin:/usr/bin:/bin";
  size_t begin = 0;
  while (begin <= folders.size()) {
    size_t end = folders.find(':', begin);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > begin ? folders.substr(begin, end - begin) : ".";
    const std::string candidate = folder + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    begin = end + 1;
  }
  return {};
}

LaunchResult Failed(int error) { return {false, std::strerror(error)}; }

// Asks xdg-mime for the default program of TYPE: 1 named, 0 none, -1 the
// question could not be asked.
int DefaultApplicationOf(const QString& type) {
  QProcess query;
  query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
  if (!query.waitForStarted(kQueryTimeoutMs)) return -1;
  if (!query.waitForFinished(kQueryTimeoutMs)) {
    query.kill();
    query.waitForFinished(kQueryTimeoutMs);
    return -1;
  }
  if (query.exitStatus() != QProcess::NormalExit) return -1;
  return query.readAllStandardOutput().trimmed().isEmpty() ? 0 : 1;
}

}  // namespace

LaunchResult StartDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv.front().empty()) return Failed(ENOENT);
  const std::string program = ResolveProgram(argv.front());
  if (program.empty()) return Failed(ENOENT);
  std::vector<char*> arguments;
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return Failed(errno);
  // Two forks: the program's parent ends at once and is reaped here, so the
  // program belongs to no one and leaves no zombie. Between fork and exec
  // only async-signal-safe calls are made.
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return Failed(error);
  }
  if (child == 0) {
    const pid_t program_pid = fork();
    if (program_pid == 0) {
      setsid();
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      execve(program.c_str(), arguments.data(), environ);
      const int error = errno;
      [[maybe_unused]] const ssize_t written = write(report[1], &error, sizeof error);
      _exit(127);
    }
    if (program_pid < 0) {
      const int error = errno;
      [[maybe_unused]] const ssize_t written = write(report[1], &error, sizeof error);
    }
    _exit(0);
  }
  ::close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t got;
  do {
    got = read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof error)) return Failed(error);
  return {true, {}};
}

LaunchResult StartEditor(const std::string& editor, const std::string& path, int64_t line, int64_t column) {
  const std::vector<std::string> words = SplitCommandLine(editor);
  if (words.empty()) return Failed(ENOENT);
  return StartDetached(EditorArguments(words, path, line, column));
}

bool HasAssociatedApplication(const std::string& path) {
  const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromUtf8(path));
  QStringList types{type.name()};
  types += type.allAncestors();
  for (const QString& name : types) {
    const int answer = DefaultApplicationOf(name);
    if (answer != 0) return true;  // named, or xdg-mime could not say
  }
  return false;
}

LaunchResult OpenWithAssociatedApplication(const std::string& path) {
  return StartDetached({"xdg-open", path});
}

}  // namespace gleaner
