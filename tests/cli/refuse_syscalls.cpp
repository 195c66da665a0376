// Runs a program with some system calls refused, as a container's seccomp profile or an old
// kernel refuses them: refuse-syscalls NAME=ERRNO... -- PROGRAM ARGS...
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

struct Named {
  std::string_view name;
  unsigned number;
};

constexpr Named SYSCALLS[] = {
    {"getrandom", SYS_getrandom}, {"open", SYS_open},   {"openat", SYS_openat},
    {"poll", SYS_poll},           {"ppoll", SYS_ppoll},
};
constexpr Named ERRNOS[] = {
    {"ENOSYS", ENOSYS}, {"EPERM", EPERM}, {"EACCES", EACCES}, {"EIO", EIO}, {"EINVAL", EINVAL}};

template <std::size_t N>
const Named* find(const Named (&table)[N], std::string_view name) {
  for (const Named& n : table) {
    if (n.name == name) return &n;
  }
  return nullptr;
}

int usage(const char* why) {
  std::fprintf(stderr, "refuse-syscalls: %s\nusage: refuse-syscalls NAME=ERRNO... -- PROGRAM...\n",
               why);
  return 125;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<sock_filter> program{
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      // Another ABI's numbers mean other calls: those are killed rather than misread.
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const std::string_view rule = argv[i];
    const auto eq = rule.find('=');
    if (eq == std::string_view::npos) return usage("a rule is NAME=ERRNO");
    const Named* call = find(SYSCALLS, rule.substr(0, eq));
    const Named* error = find(ERRNOS, rule.substr(eq + 1));
    if (call == nullptr || error == nullptr) return usage("unknown system call or errno");
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call->number, 0, 1));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | error->number));
  }
  if (i + 1 >= argc) return usage("no program");
  program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));

  const sock_fprog filter{.len = static_cast<unsigned short>(program.size()),
                          .filter = program.data()};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
    std::fprintf(stderr, "refuse-syscalls: seccomp: %s\n", std::strerror(errno));
    return 125;
  }
  execv(argv[i + 1], argv + i + 1);
  std::fprintf(stderr, "refuse-syscalls: %s: %s\n", argv[i + 1], std::strerror(errno));
  return 126;
}
