// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/qt_serial_devices.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSerialPortInfo>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "platform/qt/qt_serial_driver.h"

namespace memtrel::qt {

namespace {

constexpr char kByIdFolder[] = "/dev/serial/by-id";

// The links of /dev/serial/by-id by the device each one points at.
std::map<std::string, std::string> ByIdLinks() {
  std::map<std::string, std::string> links;
  std::error_code error;
  // A missing or unreadable by-id folder gives an empty map instead of an exception, so List still
  // returns every port, just without by_id names.
  std::filesystem::directory_iterator it(kByIdFolder, error);
  if (error) return links;
  for (const auto& entry : it) {
    // The link is resolved to the device it names so that its key matches CanonicalOf of a listed
    // path; a dangling link is skipped, and when two links name one device emplace keeps the
    // first.
    std::filesystem::path target =
        std::filesystem::canonical(entry.path(), error);
    if (error) continue;
    links.emplace(target.string(), entry.path().string());
  }
  return links;
}

std::string CanonicalOf(const std::string& path) {
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::canonical(path, error);
  // A path that cannot be resolved is returned unchanged, so the lookup in List falls back to an
  // exact match.
  return error ? path : canonical.string();
}

}  // namespace

std::vector<platform::SerialDevice> QtSerialDevices::List() const {
  std::map<std::string, platform::SerialDevice> found;
  std::vector<std::string> paths;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    platform::SerialDevice device;
    device.path = info.systemLocation().toStdString();
    device.manufacturer = info.manufacturer().trimmed().toStdString();
    device.product = info.description().trimmed().toStdString();
    paths.push_back(device.path);
    found.emplace(device.path, std::move(device));
  }
  const std::map<std::string, std::string> links = ByIdLinks();
  std::vector<platform::SerialDevice> devices;
  // OrderPorts sorts and drops duplicate paths; each path it returns came from found, so
  // found[path] never adds an empty device.
  for (const std::string& path : QtSerialDriver::OrderPorts(std::move(paths))) {
    platform::SerialDevice device = found[path];
    if (auto link = links.find(CanonicalOf(path)); link != links.end()) {
      device.by_id = link->second;
    }
    devices.push_back(std::move(device));
  }
  return devices;
}

platform::DeviceAccess QtSerialDevices::Check(std::string_view path) const {
  platform::DeviceAccess access;
  const std::string name(path);
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) {
    // A folder on the way that may not be searched hides a device that is
    // there; only "no such file" means it is not.
    access.exists = errno != ENOENT && errno != ENOTDIR;
    access.error = std::strerror(errno);
    return access;
  }
  access.exists = true;
  // access tests read and write together, so may_open is false when either one is missing.
  if (::access(name.c_str(), R_OK | W_OK) == 0) {
    access.may_open = true;
  } else {
    access.error = std::strerror(errno);
  }
  // A gid with no group entry is reported by its number instead.
  if (const group* owner = ::getgrgid(info.st_gid); owner != nullptr) {
    access.group = owner->gr_name;
  } else {
    access.group = std::to_string(info.st_gid);
  }
  // Both group bits are needed: mode 0660 gives true, 0640 gives false.
  access.group_may_open =
      (info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
  return access;
}

}  // namespace memtrel::qt
