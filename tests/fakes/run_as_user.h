// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a check as an unprivileged user, for the tests of what a permission
// refuses: root passes every permission check, so under root (as CI runs) the
// check runs in a child process that has given up root for the user nobody.
// Under any other user it runs in a child as that user.
#ifndef MEMTREL_TESTS_FAKES_RUN_AS_USER_H_
#define MEMTREL_TESTS_FAKES_RUN_AS_USER_H_

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

namespace memtrel::fakes {

// The user and group the child becomes when the tests run as root.
inline constexpr uid_t kUnprivilegedUid = 65534;
inline constexpr gid_t kUnprivilegedGid = 65534;

// Hands path to the user the check runs as (needed only under root, where
// the files a test makes belong to root).
inline void GiveToCheckUser(const std::string& path) {
  if (::geteuid() == 0) {
    if (::chown(path.c_str(), kUnprivilegedUid, kUnprivilegedGid) != 0) {
      ADD_FAILURE() << "cannot hand " << path << " to the unprivileged user";
    }
  }
}

// Runs check in a child process without root's privileges. check returns an
// empty string when all is well, else what went wrong; the result tells which
// and carries that text.
inline ::testing::AssertionResult RunAsUnprivilegedUser(
    const std::function<std::string()>& check) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) {
    return ::testing::AssertionFailure() << "no pipe for the child";
  }
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    return ::testing::AssertionFailure() << "cannot fork";
  }
  if (child == 0) {
    ::close(pipe_fds[0]);
    std::string failure;
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedGid) != 0 ||
         ::setuid(kUnprivilegedUid) != 0)) {
      failure = "cannot become the unprivileged user";
    } else if (::geteuid() == 0) {
      failure = "still root";
    } else {
      failure = check();
    }
    std::size_t written = 0;
    while (written < failure.size()) {
      const ssize_t n = ::write(pipe_fds[1], failure.data() + written,
                                failure.size() - written);
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    // No destructors or exit handlers of the parent's objects in the child.
    ::_exit(failure.empty() ? 0 : 1);
  }
  ::close(pipe_fds[1]);
  std::string report;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    report.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    return ::testing::AssertionSuccess();
  }
  if (report.empty()) report = "the check's process ended abnormally";
  return ::testing::AssertionFailure() << report;
}

}  // namespace memtrel::fakes

#endif  // MEMTREL_TESTS_FAKES_RUN_AS_USER_H_
