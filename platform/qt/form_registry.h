// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog templates, compiled into the program: a lookup from a template
// name ("DlgEditMemory") to a function that builds that form's widget tree.
// The forms are Qt Designer files turned into code at build time, so starting
// the program reads no form and loads no form loader.
#ifndef MEMTREL_PLATFORM_QT_FORM_REGISTRY_H_
#define MEMTREL_PLATFORM_QT_FORM_REGISTRY_H_

#include <span>
#include <string_view>
#include <vector>

class QWidget;

namespace memtrel::qt {

struct FormEntry {
  std::string_view template_name;
  // A new, parentless widget tree; the caller owns it.
  QWidget* (*build)();
};

// The program's own forms (resources/*.ui), generated at build time.
std::span<const FormEntry> ProgramForms();

class FormRegistry {
 public:
  // The program's forms.
  FormRegistry();
  explicit FormRegistry(std::span<const FormEntry> forms);

  // Adds a table of further forms (a test's own); an added form of a name
  // already known takes its place.
  void Add(std::span<const FormEntry> forms);

  // Builds the named form, or returns nullptr when no table has it.
  QWidget* Build(std::string_view template_name) const;

 private:
  std::vector<std::span<const FormEntry>> tables_;
};

}  // namespace memtrel::qt

#endif  // MEMTREL_PLATFORM_QT_FORM_REGISTRY_H_
