/*
 * Finds a program on PATH, runs it as a child process and gathers its exit code, standard output
 * and standard error in an ORV_FarmRun. Orv_FarmRunProgram prepares the arguments and two pipes,
 * forks, lets StartChild become the program, and has Collect drain the pipes before it waits for
 * the exit. The calling thread blocks until then.
 */
#include "apps/orvane/ORV_FarmProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

constexpr size_t kMaxOutput = 4u << 20;

bool IsExecutable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// Reads both pipes until each is closed; output past the limit is dropped.
void Collect(int outFd, int errFd, ORV_FarmRun& run) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open = 2;
  char buffer[8192];
  while (open > 0) {
    // Both pipes are watched together: reading one to its end first could leave the child blocked
    // on the other once that is full.
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(fds[i].fd);
        // poll ignores a negative descriptor, so a finished pipe no longer wakes the loop.
        fds[i].fd = -1;
        --open;
        continue;
      }
      // Past the limit the bytes are still read, or the child would block on a full pipe.
      if (sinks[i]->size() < kMaxOutput) sinks[i]->append(buffer, size_t(n));
    }
  }
}

// In the child: the folder, the pipes as standard output and error, then
// the program. Only async-signal-safe calls.
[[noreturn]] void StartChild(const std::string& path, char* const* argv, const char* folder, int outFd, int errFd) {
  // Codes 126 and 127 tell the parent that the folder or the program failed. _exit skips the exit
  // handlers and stdio buffers copied from the parent.
  if (folder && chdir(folder) != 0) _exit(126);
  const int null = open("/dev/null", O_RDONLY);
  if (null >= 0) dup2(null, STDIN_FILENO);
  // Copies made by dup2 do not close on exec, so these outlive execv while the original pipe ends
  // close there.
  dup2(outFd, STDOUT_FILENO);
  dup2(errFd, STDERR_FILENO);
  execv(path.c_str(), argv);
  _exit(127);
}

}  // namespace

std::string ORV_FarmRun::LastMessage() const {
  std::string last;
  // Standard error comes second, so its last non-blank line wins; standard output counts only when
  // there is none.
  for (const std::string* text : {&out, &err}) {
    std::istringstream in(*text);
    for (std::string line; std::getline(in, line);)
      if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
  }
  return last.substr(0, 300);
}

std::string Orv_FarmFindProgram(const std::string& program) {
  if (program.empty()) return std::string();
  if (program.find('/') != std::string::npos) return IsExecutable(program) ? program : std::string();
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
    if (IsExecutable(candidate)) return candidate;
  }
  return std::string();
}

ORV_FarmRun Orv_FarmRunProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::string& folder) {
  ORV_FarmRun run;
  const std::string path = Orv_FarmFindProgram(program);
  if (path.empty()) {
    run.err = program + " is not installed or not on PATH";
    return run;
  }
  // The argument array is built before fork, since allocating in the child is not
  // async-signal-safe. argv points into words, which must stay unchanged from here on.
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0) {
    run.err = std::string("cannot start ") + program + ": " + std::strerror(errno);
    return run;
  }
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    run.err = std::string("cannot start ") + program + ": " + std::strerror(errno);
    close(outPipe[0]);
    close(outPipe[1]);
    return run;
  }
  const pid_t pid = fork();
  if (pid == 0) StartChild(path, argv.data(), folder.empty() ? nullptr : folder.c_str(), outPipe[1], errPipe[1]);
  // Without closing these write ends the parent would keep the pipes open itself, and Collect
  // would never see their end.
  close(outPipe[1]);
  close(errPipe[1]);
  if (pid < 0) {
    run.err = std::string("cannot start ") + program + ": " + std::strerror(errno);
    close(outPipe[0]);
    close(errPipe[0]);
    return run;
  }
  Collect(outPipe[0], errPipe[0], run);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.started = run.code != 127 && run.code != 126;
  if (!run.started) run.err = "cannot start " + program + (run.code == 126 ? " in " + folder : std::string());
  return run;
}
