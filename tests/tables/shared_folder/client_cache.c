/* Makes a process on a FUSE mount behave as a network file system client
 * with a cache: after every byte-range lock it is granted, it asks the
 * server for the file's size and drops its cached pages of the file, as an
 * NFS client revalidates its cache when it takes a lock, and at no other
 * moment. Loaded with LD_PRELOAD into the process that plays the second
 * computer. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/stat.h>

typedef int (*fcntl_fn)(int, int, ...);

static int forward(const char* name, int fd, int cmd, void* arg) {
  fcntl_fn real = (fcntl_fn)dlsym(RTLD_NEXT, name);
  int rc = real(fd, cmd, arg);
  int locking = cmd == F_SETLK || cmd == F_SETLKW || cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW;
  if (rc == 0 && locking && ((struct flock*)arg)->l_type != F_UNLCK) {
    struct statx st;
    statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE, &st);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  }
  return rc;
}

/* Every fcntl command passes at most one argument, an int or a pointer,
 * which the x86-64 and AArch64 calling conventions pass alike. */
int fcntl(int fd, int cmd, ...) {
  va_list args;
  va_start(args, cmd);
  void* arg = va_arg(args, void*);
  va_end(args);
  return forward("fcntl", fd, cmd, arg);
}

int fcntl64(int fd, int cmd, ...) {
  va_list args;
  va_start(args, cmd);
  void* arg = va_arg(args, void*);
  va_end(args);
  return forward("fcntl64", fd, cmd, arg);
}
