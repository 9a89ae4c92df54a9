/*
 * Replaces a file by way of a temporary one in the same folder, since a rename is a single step
 * only within one file system. Orv_ReplaceFile resolves the path, creates the temporary file,
 * writes and flushes it, and hands it to Orv_RenameOnto. Each failure after the creation removes
 * the temporary file before returning.
 */
#include "platform/Orv_ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/Orv_WriteTarget.h"

namespace {

// A write may take fewer bytes than asked, so the loop moves on by what was taken; a signal before
// any byte was written just repeats the call.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void Explain(std::string* why, const std::string& text) {
  if (why) *why = text;
}

// Flushes a whole file to disk, whoever wrote it (the exporters of a library
// among them).
bool SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  // The close comes first in the test, so the descriptor is closed even when the flush failed.
  return ::close(fd) == 0 && synced;
}

}  // namespace

int Orv_CreateTempBeside(const Orv_WriteTarget& target, std::string& temp) {
  if (!target.Writable()) {
    errno = EPERM;
    return -1;
  }
  // The process id keeps names of different processes apart, the counter those of threads and
  // calls within one: for data/a.txt, process 42 may get data/.a.txt.tmp-42-0, then
  // data/.a.txt.tmp-42-1.
  static std::atomic<unsigned> counter{0};
  const std::string dir = Orv_DirectoryOf(target.path);
  const std::string base = Orv_BaseNameOf(target.path);
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = dir;
    temp.append("/.").append(base).append(".tmp-").append(std::to_string(::getpid())).append("-");
    temp.append(std::to_string(counter.fetch_add(1)));
    // O_EXCL fails on a name already taken, which moves on to the next counter value; another
    // error ends the search.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return -1;
  }
  if (fd < 0) return -1;
  struct stat old {};
  // The mode given to open is cut by the umask, so the old file's bits are set explicitly.
  if (target.exists && ::stat(target.path.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0) {
    // The close and the unlink may change errno, which the caller reads.
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    errno = err;
    return -1;
  }
  return fd;
}

bool Orv_RenameOnto(const std::string& temp, const std::string& target, std::string* why) {
  struct stat st {};
  // Uses lstat so that a link put in the target's place is seen as a link and refused.
  const bool taken = ::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  if (taken || !SyncFile(temp) || ::rename(temp.c_str(), target.c_str()) != 0) {
    Explain(why, taken ? "something other than a file took its place" : std::strerror(errno));
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable; a failure here loses nothing.
  const int dfd = ::open(Orv_DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool Orv_ReplaceFile(const char* path, const void* data, size_t size, std::string* why) {
  if (!path || !*path || (!data && size > 0)) {
    Explain(why, "no file name or no data");
    return false;
  }
  const Orv_WriteTarget target = Orv_ResolveWriteTarget(path);
  if (!target.Writable()) {
    Explain(why, target.refusal);
    return false;
  }
  std::string temp;
  const int fd = Orv_CreateTempBeside(target, temp);
  if (fd < 0) {
    Explain(why, std::strerror(errno));
    return false;
  }
  bool ok = WriteAll(fd, static_cast<const char*>(data), size) && ::fsync(fd) == 0;
  // Saved before the close, which may overwrite the reason of a failed write.
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    Explain(why, std::strerror(err));
    return false;
  }
  return Orv_RenameOnto(temp, target.path, why);
}
