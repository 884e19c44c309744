// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the radio on the far side of a pseudo-terminal: it sends a
// clone image the way the radio does in clone-transmit mode, or takes one the
// way it does in clone-receive mode. The first line on standard output is the
// device to open.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/radio_document.h"
#include "platform/console_message_boxes.h"
#include "storage/document_file.h"

namespace {

using memtrel::kDocumentSize;
using memtrel::kImageOffset;
using memtrel::kImageSize;

// Exit statuses, one per outcome, in the order the usage text lists them. A script that drives
// both sides tells the failures apart by these.
constexpr int kExitUsage = 1;
constexpr int kExitTimeout = 2;
constexpr int kExitChecksum = 3;
constexpr int kExitExtraBytes = 4;
constexpr int kExitVanished = 5;

// 9600 baud, one start bit, 8 data bits, 2 stop bits: 11 bits per byte.
constexpr long kNanosPerByte = 11L * 1000000000L / 9600L;

// Printed to standard output for --help, which exits 0, and to standard error after an argument
// error.
constexpr const char* kUsage =
    "usage: radio_sim send FILE.rdf [--fast] [--bad-checksum]\n"
    "                 [--pause-ms N --pause-at BYTE] [--noise N] [--go]\n"
    "                 [--delay-ms N] [--timeout-ms N] [--truncate N]\n"
    "                 [--extra N] [--vanish-at BYTE]\n"
    "       radio_sim receive OUT.rdf [--model ft11|ft41] [--timeout-ms N]\n"
    "                 [--vanish-at BYTE]\n"
    "\n"
    "Opens a pseudo-terminal, prints its device path on the first line of\n"
    "standard output, waits for a program to open that device and then acts\n"
    "as the radio:\n"
    "  send     sends the clone image of FILE.rdf (2032 bytes, each "
    "bit-reversed)\n"
    "           and its checksum, paced at 9600 baud with 2 stop bits\n"
    "           (about 1.15 ms a byte)\n"
    "  receive  takes 2033 bytes, checks the checksum and writes OUT.rdf, a "
    "blank\n"
    "           document of the model holding the image received\n"
    "\n"
    "options:\n"
    "  --fast            send without pacing\n"
    "  --bad-checksum    send a checksum one off\n"
    "  --pause-ms N      stay silent N ms before the image byte given by "
    "--pause-at\n"
    "  --pause-at BYTE   index of that byte (0..2032; 2032 is the checksum)\n"
    "  --noise N         send N bytes of line noise before the first image "
    "byte\n"
    "  --go              once the device is open, wait for a line on standard\n"
    "                    input before sending: the start signal, given when\n"
    "                    the program says it waits for the radio\n"
    "  --delay-ms N      wait N ms after the device was opened (after the\n"
    "                    start signal with --go) before sending (default 600\n"
    "                    without --go, for a program started by hand; 0 with)\n"
    "  --truncate N      send only the first N bytes of image and checksum\n"
    "                    (0..2033), then fall silent\n"
    "  --extra N         send N bytes of noise after the checksum\n"
    "  --vanish-at BYTE  the device vanishes (the pseudo-terminal is closed\n"
    "                    and radio_sim exits with 5) before image byte BYTE\n"
    "                    is sent, or once BYTE bytes were received\n"
    "  --model M         ft11 (default) or ft41, the model of OUT.rdf\n"
    "  --timeout-ms N    give up after N ms: waiting for the device to be "
    "opened,\n"
    "                    and for all bytes of a receive (default 60000)\n"
    "\n"
    "exit status: 0 done, 1 bad arguments or file, 2 timeout, 3 checksum\n"
    "mismatch, 4 bytes after the checksum, 5 the device vanished\n";

struct Options {
  std::string mode;
  std::string file;
  bool fast = false;
  bool bad_checksum = false;
  long pause_ms = 0;
  // -1 means no pause. A pause happens only when pause_ms > 0 and pause_at >= 0. A pause_at beyond
  // the last byte is never reached, so no pause occurs.
  long pause_at = -1;
  // The number of pseudo-random bytes put before the first image byte, which move every image
  // index by that many bytes.
  long noise = 0;
  bool go = false;     // wait for the start signal on standard input
  long delay_ms = -1;  // -1: 600 without --go, 0 with
  long timeout_ms = 60000;
  // Used only by receive, to choose the blank document that the image is written into.
  memtrel::RadioModel model = memtrel::RadioModel::kFt11;
  long truncate = -1;   // -1: the whole image and checksum
  long extra = 0;       // noise bytes after the checksum
  long vanish_at = -1;  // -1: the device stays
};

// Mirrors the bit order so that bit i becomes bit 7-i, e.g. 0x01 becomes 0x80 and 0x06 (00000110)
// becomes 0x60 (01100000). It is its own inverse, so Receive recovers exactly what Send reversed.
std::uint8_t ReverseBits(std::uint8_t b) {
  std::uint8_t r = 0;
  for (int i = 0; i < 8; ++i) {
    if (b & (1u << i)) r |= static_cast<std::uint8_t>(0x80u >> i);
  }
  return r;
}

// Succeeds only when the whole text is a decimal number that fits a long and is not negative.
// "5ms", an overflowing value and "-3" all fail, and std::from_chars rejects a leading '+'.
bool ParseNumber(std::string_view text, long& value) {
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() &&
         value >= 0;
}

// Nothing when the arguments are unusable (the message is printed).
std::optional<Options> ParseArguments(int argc, char** argv) {
  Options options;
  std::vector<std::string_view> args(argv + 1, argv + argc);
  // --help or -h anywhere on the line wins before any other check, even when the other arguments
  // are bad.
  for (std::string_view arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      std::exit(0);
    }
  }
  // Mode and file are positional and both are required; options can only follow them.
  if (args.size() < 2) {
    std::cerr << kUsage;
    return std::nullopt;
  }
  options.mode = args[0];
  options.file = args[1];
  if (options.mode != "send" && options.mode != "receive") {
    std::cerr << "radio_sim: unknown mode '" << options.mode << "'\n" << kUsage;
    return std::nullopt;
  }
  for (std::size_t i = 2; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Takes the next argument as the option's value and advances i past it. A missing or bad value
    // prints a message and fails.
    auto number = [&](long& value) {
      if (i + 1 >= args.size() || !ParseNumber(args[i + 1], value)) {
        std::cerr << "radio_sim: " << arg << " needs a number\n";
        return false;
      }
      ++i;
      return true;
    };
    bool ok = true;
    if (arg == "--fast") {
      options.fast = true;
    } else if (arg == "--bad-checksum") {
      options.bad_checksum = true;
    } else if (arg == "--pause-ms") {
      ok = number(options.pause_ms);
    } else if (arg == "--pause-at") {
      ok = number(options.pause_at);
    } else if (arg == "--noise") {
      ok = number(options.noise);
    } else if (arg == "--go") {
      options.go = true;
    } else if (arg == "--delay-ms") {
      ok = number(options.delay_ms);
    } else if (arg == "--timeout-ms") {
      ok = number(options.timeout_ms);
    } else if (arg == "--truncate") {
      ok = number(options.truncate);
    } else if (arg == "--extra") {
      ok = number(options.extra);
    } else if (arg == "--vanish-at") {
      ok = number(options.vanish_at);
    } else if (arg == "--model" && i + 1 < args.size()) {
      std::string_view model = args[++i];
      if (model == "ft11") {
        options.model = memtrel::RadioModel::kFt11;
      } else if (model == "ft41") {
        options.model = memtrel::RadioModel::kFt41;
      } else {
        std::cerr << "radio_sim: unknown model '" << model << "'\n";
        ok = false;
      }
    } else {
      std::cerr << "radio_sim: unknown option '" << arg << "'\n" << kUsage;
      ok = false;
    }
    if (!ok) return std::nullopt;
  }
  // Checked after all options are read, so the order of --pause-ms and --pause-at does not matter.
  // --pause-at without --pause-ms is accepted and has no effect.
  if (options.pause_ms > 0 && options.pause_at < 0) {
    std::cerr << "radio_sim: --pause-ms needs --pause-at\n";
    return std::nullopt;
  }
  return options;
}

// A monotonic clock, so pacing and timeouts do not jump when the wall clock is set.
timespec Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t;
}

// The nanosecond term may be negative and borrows from the seconds. For example, start 1.9 s and
// now 2.1 s gives 1000 + (-800) = 200 ms.
long MillisSince(const timespec& start) {
  timespec now = Now();
  return (now.tv_sec - start.tv_sec) * 1000L +
         (now.tv_nsec - start.tv_nsec) / 1000000L;
}

// Carries whole seconds out of tv_nsec. For example, tv_nsec 900,000,000 plus 200,000,000 gives
// 1,100,000,000, so tv_sec grows by one and tv_nsec becomes 100,000,000. Callers pass only
// non-negative nanos.
timespec AddNanos(timespec t, long long nanos) {
  long long total = t.tv_nsec + nanos;
  t.tv_sec += static_cast<time_t>(total / 1000000000LL);
  t.tv_nsec = static_cast<long>(total % 1000000000LL);
  return t;
}

// Sleeping to an absolute deadline lets an interrupted sleep resume toward the same time, and
// keeps byte deadlines from drifting by the time each write takes. clock_nanosleep returns the
// error number itself instead of setting errno.
void SleepUntil(const timespec& when) {
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) ==
         EINTR) {
  }
}

// A zero or negative delay returns at once, since the deadline has already passed.
void SleepMillis(long ms) { SleepUntil(AddNanos(Now(), ms * 1000000LL)); }

// True while no program holds the device open (the master sees a hang-up).
bool PeerClosed(int master) {
  // No events are requested and the timeout is zero: poll reports POLLHUP anyway and returns at
  // once.
  pollfd p{master, 0, 0};
  poll(&p, 1, 0);
  return (p.revents & POLLHUP) != 0;
}

// Owns the master side for the life of the run. The device side is opened only inside Open, to set
// its line. Destroying the object closes the master, which takes the device away from any program
// that holds it.
class Pty {
 public:
  ~Pty() {
    if (master_ >= 0) close(master_);
  }
  bool Open() {
    // The posix_openpt, grantpt, unlockpt sequence must succeed before ptsname and before opening
    // the device side.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      std::perror("radio_sim: pseudo-terminal");
      return false;
    }
    const char* name = ptsname(master_);
    if (name == nullptr) return false;
    device_ = name;
    // Raw 9600 8N2 on the device side, set by opening it once; closing it
    // again leaves the master in the hung-up state until a program opens it.
    int slave = open(device_.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0) {
      std::perror("radio_sim: opening the device side");
      return false;
    }
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    // cfmakeraw already gives 8 data bits with no parity. CSTOPB adds the second stop bit, CLOCAL
    // ignores modem lines and CREAD enables reading.
    tio.c_cflag |= CSTOPB | CLOCAL | CREAD;
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    tcsetattr(slave, TCSANOW, &tio);
    close(slave);
    return true;
  }
  int master() const { return master_; }
  const std::string& device() const { return device_; }

  // Waits until a program opens the device; false after timeout_ms.
  bool WaitForPeer(long timeout_ms) {
    timespec start = Now();
    // Checks every 5 ms. This works only because Open closed its own descriptor for the device, so
    // the hang-up lasts until another process opens it.
    while (PeerClosed(master_)) {
      if (MillisSince(start) >= timeout_ms) return false;
      SleepMillis(5);
    }
    return true;
  }

  // Waits until the program closes the device, at most timeout_ms.
  void WaitForPeerToClose(long timeout_ms) {
    timespec start = Now();
    // Returns either way, and the caller exits 0 even when the program kept the device open past
    // the timeout.
    while (!PeerClosed(master_) && MillisSince(start) < timeout_ms) {
      SleepMillis(10);
    }
  }

  // Loops over partial writes. EINTR and EAGAIN are retried at once; any other error is printed
  // and fails the send.
  bool WriteAll(const std::uint8_t* data, std::size_t n) {
    while (n > 0) {
      ssize_t written = write(master_, data, n);
      if (written < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        std::perror("radio_sim: write");
        return false;
      }
      data += written;
      n -= static_cast<std::size_t>(written);
    }
    return true;
  }

 private:
  int master_ = -1;
  std::string device_;
};

// Reads the file, builds the whole byte stream in memory, then opens the pseudo-terminal, waits
// for the program and writes the stream, either paced or fast. The return value is the exit
// status.
int Send(const Options& options) {
  std::ifstream in(options.file, std::ios::binary);
  std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  // A stream that is neither good nor at its end, as when the file did not open, gives an empty
  // buffer, which the size check then rejects.
  if (!in.good() && !in.eof()) file.clear();
  if (file.size() != kDocumentSize) {
    std::cerr << "radio_sim: " << options.file << " is not a radio data file ("
              << file.size() << " bytes, " << kDocumentSize << " expected)\n";
    return kExitUsage;
  }
  // The wire: noise, the image bit-reversed, the bit-reversed checksum.
  std::vector<std::uint8_t> wire;
  // A fixed seed gives the same noise on every run. The generator state carries on into the
  // --extra bytes, so those differ from the leading noise. Each byte is bits 16..23 of the state.
  std::uint32_t seed = 12345;
  for (long i = 0; i < options.noise; ++i) {
    seed = seed * 1103515245u + 12345u;
    wire.push_back(static_cast<std::uint8_t>(seed >> 16));
  }
  std::size_t image_start = wire.size();
  std::uint8_t checksum = 0;
  // The checksum is the sum modulo 256 of the stored bytes, not the reversed ones. For example,
  // 0xF0 + 0x20 gives 0x10.
  for (std::size_t i = 0; i < kImageSize; ++i) {
    std::uint8_t stored = file[kImageOffset + i];
    checksum = static_cast<std::uint8_t>(checksum + stored);
    wire.push_back(ReverseBits(stored));
  }
  // Wraps around: a correct sum of 0xFF is sent as 0x00.
  if (options.bad_checksum) checksum = static_cast<std::uint8_t>(checksum + 1);
  wire.push_back(ReverseBits(checksum));
  // Counted from the first image byte, so the leading noise is always sent. Truncate 0 sends only
  // the noise, and any value of 2033 or more sends everything. The --extra bytes are added after
  // the cut, so they follow even a cut image.
  if (options.truncate >= 0) {
    wire.resize(std::min(wire.size(), image_start + options.truncate));
  }
  for (long i = 0; i < options.extra; ++i) {
    seed = seed * 1103515245u + 12345u;
    wire.push_back(static_cast<std::uint8_t>(seed >> 16));
  }
  // pause_at is relative to the first image byte. Without a pause the index is wire.size(), which
  // the paced loop never reaches and fast mode treats as no split.
  std::size_t pause_index = options.pause_at >= 0 && options.pause_ms > 0
                                ? image_start + options.pause_at
                                : wire.size();
  // The device vanishes before this byte; past the end it never does.
  const std::size_t vanish_index =
      options.vanish_at >= 0
          ? std::min(wire.size(), image_start + options.vanish_at)
          : wire.size() + 1;
  // Reports the vanish index and returns 5. It is called only after every byte before that index
  // has been written.
  auto vanish = [&]() {
    std::cerr << "radio_sim: the device vanished after " << vanish_index
              << " bytes\n";
    return kExitVanished;
  };

  Pty pty;
  if (!pty.Open()) return kExitUsage;
  // std::endl flushes, so a script reading the pipe gets the path before this process blocks
  // waiting for the device to be opened.
  std::cout << pty.device() << std::endl;
  // timeout_ms limits only this wait; sending has no time limit.
  if (!pty.WaitForPeer(options.timeout_ms)) {
    std::cerr << "radio_sim: nobody opened " << pty.device() << "\n";
    return kExitTimeout;
  }
  if (options.go) {
    // The program is ready once it has armed its port; whoever started both
    // sides says so with a line.
    std::string line;
    // End of input before a line counts as a timeout, exit 2.
    if (!std::getline(std::cin, line)) {
      std::cerr << "radio_sim: no start signal on standard input\n";
      return kExitTimeout;
    }
  }
  // With no --delay-ms: 600 ms without --go, none with it.
  SleepMillis(options.delay_ms >= 0 ? options.delay_ms
                                    : (options.go ? 0 : 600));

  if (options.fast) {
    // At most two writes, split at the pause. For example, with no noise, pause_at 100 and no
    // vanish, 100 bytes are written, then the pause, then the remaining 1933.
    const std::size_t end = std::min(vanish_index, wire.size());
    std::size_t split = std::min(pause_index, end);
    if (!pty.WriteAll(wire.data(), split)) return kExitUsage;
    if (split < end) {
      SleepMillis(options.pause_ms);
      if (!pty.WriteAll(wire.data() + split, end - split)) {
        return kExitUsage;
      }
    }
    // Closing the pseudo-terminal on return takes the device away.
    if (vanish_index <= wire.size()) return vanish();
  } else {
    // Each deadline is the previous one plus kNanosPerByte (11e9 / 9600, about 1,145,833 ns). A
    // pause moves this and every later deadline by pause_ms.
    timespec next = Now();
    for (std::size_t i = 0; i < wire.size(); ++i) {
      // Checked before sleeping, so the byte at vanish_index is never written.
      if (i == vanish_index) return vanish();
      if (i == pause_index) next = AddNanos(next, options.pause_ms * 1000000LL);
      SleepUntil(next);
      if (!pty.WriteAll(&wire[i], 1)) return kExitUsage;
      next = AddNanos(next, kNanosPerByte);
    }
    // A vanish_at at or past the end is clamped to wire.size(), which only this check after the
    // loop can meet.
    if (vanish_index == wire.size()) return vanish();
  }
  // The wall clock, unlike the pacing, so the time can be compared with timestamps taken by
  // another process. It is printed as seconds with six digits of microseconds.
  timespec sent{};
  clock_gettime(CLOCK_REALTIME, &sent);
  char when[48];
  std::snprintf(when, sizeof when, "%lld.%06ld",
                static_cast<long long>(sent.tv_sec), sent.tv_nsec / 1000);
  // The wall-clock time of the last byte lets a script time the receiver.
  std::cerr << "radio_sim: sent " << wire.size() << " bytes, the last at "
            << when << "\n";
  // Stay until the program is done reading: closing the master would hang up
  // the device under it.
  pty.WaitForPeerToClose(options.timeout_ms);
  return 0;
}

// Reads the image and checksum, counts any late bytes, verifies the checksum and writes the image
// into a blank document of the chosen model. The return value is the exit status.
int Receive(const Options& options) {
  Pty pty;
  if (!pty.Open()) return kExitUsage;
  std::cout << pty.device() << std::endl;
  // Taken before waiting for the device, so timeout_ms bounds the wait and the whole receive
  // together.
  timespec start = Now();
  if (!pty.WaitForPeer(options.timeout_ms)) {
    std::cerr << "radio_sim: nobody opened " << pty.device() << "\n";
    return kExitTimeout;
  }
  std::vector<std::uint8_t> wire;
  // The default is one more than the loop ever reads, so without --vanish-at this check never
  // fires.
  const std::size_t vanish_after =
      options.vanish_at >= 0 ? static_cast<std::size_t>(options.vanish_at)
                             : kImageSize + 2;
  while (wire.size() < kImageSize + 1) {
    // Checked before each read, so --vanish-at 0 ends the run as soon as the device is opened.
    if (wire.size() >= vanish_after) {
      std::cerr << "radio_sim: the device vanished after " << wire.size()
                << " bytes\n";
      return kExitVanished;
    }
    long left = options.timeout_ms - MillisSince(start);
    if (left <= 0) {
      std::cerr << "radio_sim: timed out after " << wire.size() << " of "
                << kImageSize + 1 << " bytes\n";
      return kExitTimeout;
    }
    pollfd p{pty.master(), POLLIN, 0};
    // Waits at most 50 ms at a time, so the vanish and timeout checks run regularly. The value
    // fits an int because it is at most 50.
    int ready = poll(&p, 1, static_cast<int>(std::min(left, 50L)));
    if (ready <= 0 || (p.revents & POLLIN) == 0) {
      // A device the program has closed (a cancelled send) reports its
      // hang-up at once, every time: wait a little rather than spin.
      if (ready > 0) SleepMillis(5);
      continue;
    }
    std::uint8_t chunk[256];
    // Never asks for more than is still missing or than vanish_after allows. For example, with
    // 2000 bytes received, want = min(256, 33, ...) = 33, so the loop stops exactly at the full
    // count.
    std::size_t want = std::min({sizeof chunk, kImageSize + 1 - wire.size(),
                                 vanish_after - wire.size()});
    // A failed or empty read just loops again, and the timeout ends a stream that stays dry.
    ssize_t got = read(pty.master(), chunk, want);
    if (got > 0) wire.insert(wire.end(), chunk, chunk + got);
  }
  // Anything more within a moment is a fault of the sender.
  SleepMillis(300);
  // Late bytes are only counted, never kept. Reading stops once no data is ready at a zero-timeout
  // poll.
  std::size_t extra = 0;
  for (;;) {
    pollfd p{pty.master(), POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0) break;
    std::uint8_t chunk[256];
    ssize_t got = read(pty.master(), chunk, sizeof chunk);
    if (got <= 0) break;
    extra += static_cast<std::size_t>(got);
  }

  memtrel::RadioDocument doc;
  // The blank document supplies everything outside the image; only the image bytes are replaced.
  memtrel::BlankDocument(doc, options.model);
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < kImageSize; ++i) {
    // Reversing again restores the stored bytes, and they are summed the same way Send sums them.
    doc.Image()[i] = ReverseBits(wire[i]);
    sum = static_cast<std::uint8_t>(sum + doc.Image()[i]);
  }
  std::uint8_t checksum = ReverseBits(wire[kImageSize]);
  // A mismatch returns before anything is written, so OUT.rdf is not created.
  if (checksum != sum) {
    char text[96];
    std::snprintf(text, sizeof text,
                  "radio_sim: checksum mismatch: received 0x%02X, image sums "
                  "to 0x%02X\n",
                  checksum, sum);
    std::cerr << text;
    return kExitChecksum;
  }
  // The image as it came, written without a channel summary: what the
  // radio holds, not a document the program saved.
  if (const auto error = memtrel::WriteRadioDataFile(doc, options.file)) {
    // The write error is shown as text on standard error through the console form of the message
    // boxes, with no owner window.
    memtrel::platform::ConsoleMessageBoxes boxes(std::cerr);
    memtrel::ShowDataFileError(boxes, nullptr, options.model, *error);
    return kExitUsage;
  }
  std::cerr << "radio_sim: received " << wire.size()
            << " bytes, checksum good\n";
  // Reported after the file is written, so a run that exits with 4 still leaves OUT.rdf.
  if (extra > 0) {
    std::cerr << "radio_sim: " << extra
              << " unexpected bytes after the checksum\n";
    return kExitExtraBytes;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<Options> options = ParseArguments(argc, argv);
  if (!options) return kExitUsage;
  // ParseArguments accepts only send and receive, so any mode other than send here is receive.
  return options->mode == "send" ? Send(*options) : Receive(*options);
}
