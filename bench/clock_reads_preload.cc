// Preloaded into a program (LD_PRELOAD), counts its clock reads (clock_gettime, gettimeofday and
// time) in the first 8 bytes of the file that MQ_CLOCK_READS names, which the benchmark reads while
// the program runs. The reads themselves go on to the C library unchanged.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

// The shared counter, mapped at the first read; null when no file is named.
uint64_t* Counter() {
  static uint64_t* counter = [] {
    const char* path = std::getenv("MQ_CLOCK_READS");
    if (path == nullptr) return static_cast<uint64_t*>(nullptr);
    int fd = open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) return static_cast<uint64_t*>(nullptr);
    void* shared = mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return shared == MAP_FAILED ? static_cast<uint64_t*>(nullptr) : static_cast<uint64_t*>(shared);
  }();
  return counter;
}

void Count() {
  if (uint64_t* counter = Counter()) __atomic_fetch_add(counter, 1, __ATOMIC_RELAXED);
}

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* now) {
  static auto real = Real<int (*)(clockid_t, timespec*)>("clock_gettime");
  Count();
  return real(clock, now);
}

extern "C" int gettimeofday(timeval* now, void* zone) {
  static auto real = Real<int (*)(timeval*, void*)>("gettimeofday");
  Count();
  return real(now, zone);
}

extern "C" time_t time(time_t* now) {
  static auto real = Real<time_t (*)(time_t*)>("time");
  Count();
  return real(now);
}
