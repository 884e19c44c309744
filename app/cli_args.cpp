#include <algorithm>
#include <iostream>

#include "app/cli.h"

namespace memtrel {

namespace {

std::optional<RadioModel> ModelFromName(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  if (lower == "ft11") return RadioModel::kFt11;
  if (lower == "ft41") return RadioModel::kFt41;
  return std::nullopt;
}

}  // namespace

bool CliArguments::Has(std::string_view name) const {
  return std::find(switches.begin(), switches.end(), name) != switches.end();
}

int CliUsageError(std::string_view command, std::string_view message) {
  std::cerr << "memtrel " << command << ": " << message << '\n';
  if (const CliCommand* entry = FindCliCommand(command)) {
    std::cerr << "usage: memtrel " << entry->name << ' ' << entry->usage
              << '\n';
  }
  std::cerr << "Try 'memtrel --help' for more information.\n";
  return kCliUsageError;
}

std::optional<int> ParseCliArguments(
    std::string_view command, const std::vector<std::string>& args,
    const std::vector<std::string_view>& allowed_switches,
    std::size_t file_count, CliArguments& out) {
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options_ended || arg.empty() || arg[0] != '-' || arg == "-") {
      out.files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
    } else if (arg == "--help" || arg == "-h") {
      const CliCommand* entry = FindCliCommand(command);
      std::cout << "usage: memtrel " << command << ' '
                << (entry ? entry->usage : "") << '\n';
      return kCliOk;
    } else if (arg == "--model" || arg.rfind("--model=", 0) == 0) {
      std::string value;
      if (arg == "--model") {
        if (i + 1 >= args.size()) {
          return CliUsageError(command, "--model needs a value: ft11 or ft41");
        }
        value = args[++i];
      } else {
        value = arg.substr(8);
      }
      const std::optional<RadioModel> model = ModelFromName(value);
      if (!model) {
        return CliUsageError(
            command, "unknown model '" + value + "' (use ft11 or ft41)");
      }
      out.model = *model;
    } else if (std::find(allowed_switches.begin(), allowed_switches.end(),
                         arg) != allowed_switches.end()) {
      out.switches.push_back(arg);
    } else {
      return CliUsageError(command, "unknown option '" + arg + "'");
    }
  }
  if (out.files.size() < file_count) {
    return CliUsageError(command, "missing FILE");
  }
  if (out.files.size() > file_count) {
    return CliUsageError(command,
                         "unexpected argument '" + out.files[file_count] + "'");
  }
  return std::nullopt;
}

}  // namespace memtrel
