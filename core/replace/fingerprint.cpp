/*
 * Condenses a stat result and the bytes read into plain integers and a hash text, so that a later
 * look at the file needs nothing but equality tests.
 */
#include "core/replace/fingerprint.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace gleaner {
namespace {

int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  const QByteArray hash = QCryptographicHash::hash(
      QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), QCryptographicHash::Sha256);
  return hash.toHex().toStdString();
}

Fingerprint FingerprintOf(const struct stat& st, std::string_view bytes) {
  Fingerprint print;
  print.device = st.st_dev;
  print.inode = st.st_ino;
  print.size = st.st_size;
  print.mtimeNs = Nanoseconds(st.st_mtim);
  print.ctimeNs = Nanoseconds(st.st_ctim);
  print.sha256 = Sha256Hex(bytes);
  return print;
}

// A Fingerprint left at its defaults has size -1, which no file's stat gives, so it matches none.
bool SameStat(const Fingerprint& print, const struct stat& st) {
  // The change time also shows a write after which the modification time was set back.
  return print.device == st.st_dev && print.inode == st.st_ino && print.size == st.st_size &&
         print.mtimeNs == Nanoseconds(st.st_mtim) && print.ctimeNs == Nanoseconds(st.st_ctim);
}

}  // namespace gleaner
