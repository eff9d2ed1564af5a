// Input probe and line reader on descriptor 0. Standard input is unbuffered,
// so every byte not yet taken by the reader is still visible to poll().
#include "platform/input.h"

#include <poll.h>
#include <sys/ioctl.h>

#include <cstdio>

unsigned inputWaiting() {
  pollfd fd = {0, POLLIN, 0};
  const int ready = poll(&fd, 1, 0);
  if (ready < 0) return 1;
  if (ready == 0) return 0;
  if (fd.revents & (POLLERR | POLLHUP | POLLNVAL)) return 1;
  int bytes = 0;
  if (ioctl(0, FIONREAD, &bytes) < 0 || bytes <= 0) return 1;  // end of input also polls readable
  return static_cast<unsigned>(bytes);
}

int readInputByte() { return std::getc(stdin); }

int readInputLine(char* line, int size) {
  if (std::fgets(line, size, stdin) == nullptr) {
    line[0] = 0;
    return 0;
  }
  return 1;
}
