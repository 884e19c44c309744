#include "document/radio_data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/message_box.h"

namespace memtrel {

namespace {

constexpr std::string_view kCannotOpen = "Cannot open file:\n%s";
constexpr std::string_view kNotRadioDataFile = "Not a radio data file:\n%s";
constexpr std::string_view kDifferentRadio =
    "Radio data file for for different radio:\n%s";
constexpr std::string_view kInvalidHeader =
    "Radio data file has invalid header";
constexpr std::string_view kInvalidFormat =
    "Radio data file has invalid format";
constexpr std::string_view kCannotCreate = "Cannot create file:\n%s";
constexpr std::string_view kErrorWriting = "Error writing file:\n%s";

constexpr std::uint16_t kMagicLow = 0x4452;   // "RD"
constexpr std::uint16_t kMagicHigh = 0x0046;  // "F" and a zero byte

// Fills the one "%s" of a message.
std::string Format(std::string_view message, std::string_view argument) {
  std::string text(message);
  if (const std::size_t at = text.find("%s"); at != std::string::npos) {
    text.replace(at, 2, argument);
  }
  return text;
}

void ShowError(platform::MessageBoxes& boxes, platform::Window* owner,
               RadioModel model, std::string_view message,
               std::string_view argument = {}) {
  boxes.ShowMessage(owner, Format(message, argument),
                    TextsFor(model).title_base, platform::Icon::kStop,
                    platform::Buttons::kOk);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The folder part of path ("." for a bare name) and the file name.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Creates a new, empty temporary file beside target; returns its descriptor
// (or -1) and its name.
int CreateTemporary(const std::string& target, std::string& temporary) {
  static std::atomic<unsigned> counter{0};
  auto [folder, name] = SplitPath(target);
  const std::string prefix = (folder == "/" ? std::string() : folder) + "/." +
                             name + ".saving-" + std::to_string(::getpid()) +
                             "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = prefix + std::to_string(counter++);
    // 0666 under the user's umask: the same bits a newly created file gets.
    const int fd = ::open(temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Makes the rename itself durable; failure here is not worth a message, the
// new file is already complete.
void SyncFolder(const std::string& target) {
  const int fd = ::open(SplitPath(target).first.c_str(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool ReadRadioDataFile(platform::MessageBoxes& boxes, platform::Window* owner,
                       RadioDocument& destination, const std::string& path,
                       RadioModel model) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    ShowError(boxes, owner, model, kCannotOpen, path);
    return false;
  }

  const std::size_t header =
      std::fread(destination.data(), 1, kHeaderSize, file.get());
  if (header < kHeaderSize || ReadU16(destination, 2) != kMagicHigh ||
      ReadU16(destination, 0) != kMagicLow) {
    file.reset();
    ShowError(boxes, owner, model, kNotRadioDataFile, path);
    return false;
  }

  const std::string_view tag = TextsFor(model).model_tag;
  if (std::memcmp(destination.data() + kModelTagOffset, tag.data(), 4) != 0) {
    file.reset();
    ShowError(boxes, owner, model, kDifferentRadio,
              ReadFixedText(destination, kModelTextOffset, kModelTextSize));
    return false;
  }

  if (ReadU16(destination, kDocumentSizeOffset + 2) != 0 ||
      ReadU16(destination, kDocumentSizeOffset) != kDocumentSize) {
    file.reset();
    ShowError(boxes, owner, model, kInvalidHeader);
    return false;
  }

  const std::size_t body_size = kDocumentSize - kHeaderSize;
  const std::size_t body =
      std::fread(destination.data() + kHeaderSize, 1, body_size, file.get());
  file.reset();
  if (body < body_size) {
    ShowError(boxes, owner, model, kInvalidFormat);
    return false;
  }
  return true;
}

bool WriteRadioDataFile(platform::MessageBoxes& boxes, platform::Window* owner,
                        const RadioDocument& doc, const std::string& path,
                        RadioModel model) {
  // The new contents go to a temporary file beside the target and replace it
  // only once they are completely on disk, so a failed save never leaves the
  // user's previous file empty or half written.
  if (path.empty()) {
    ShowError(boxes, owner, model, kCannotCreate, path);
    return false;
  }
  std::string target = path;
  struct stat link_info {};
  if (::lstat(path.c_str(), &link_info) == 0 && S_ISLNK(link_info.st_mode)) {
    // Replace the file the link points to, not the link itself.
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }

  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists) {
    // A read-only file refuses the save, as it would refuse being opened for
    // writing; the rename below would otherwise replace it. The mode bits are
    // checked too, so that a file marked read-only stays so for every user.
    if (!S_ISREG(existing.st_mode) || ::access(target.c_str(), W_OK) != 0 ||
        (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      ShowError(boxes, owner, model, kCannotCreate, path);
      return false;
    }
  }

  std::string temporary;
  const int fd = CreateTemporary(target, temporary);
  if (fd < 0) {
    ShowError(boxes, owner, model, kCannotCreate, path);
    return false;
  }

  bool ok = WriteAll(fd, doc.data(), kDocumentSize);
  if (ok && exists) ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
  if (ok) ok = ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    ShowError(boxes, owner, model, kErrorWriting, path);
    return false;
  }
  SyncFolder(target);
  return true;
}

}  // namespace memtrel
