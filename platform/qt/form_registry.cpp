// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/form_registry.h"

namespace memtrel::qt {

FormRegistry::FormRegistry() : FormRegistry(ProgramForms()) {}

FormRegistry::FormRegistry(std::span<const FormEntry> forms) { Add(forms); }

void FormRegistry::Add(std::span<const FormEntry> forms) {
  tables_.push_back(forms);
}

QWidget* FormRegistry::Build(std::string_view template_name) const {
  // The latest table first, so that an added form stands in for one before.
  for (auto table = tables_.rbegin(); table != tables_.rend(); ++table) {
    for (const FormEntry& entry : *table) {
      if (entry.template_name == template_name) return entry.build();
    }
  }
  return nullptr;
}

}  // namespace memtrel::qt
