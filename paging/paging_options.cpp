// SPDX-License-Identifier: GPL-3.0-or-later
#include "paging/paging_options.h"

#include <array>

#include "document/text.h"
#include "state/edit_runner.h"

namespace memtrel {
namespace {

// Masks for bits of the flags byte at 1980; kMessageReceiveBit alone belongs to the byte at 1994,
// so sharing the value 0x02 with kAnswerBackBit causes no clash.
constexpr std::uint8_t kRxMemoryBit = 0x01;
constexpr std::uint8_t kAnswerBackBit = 0x02;
// This bit is stored inverted: set means automatic message display is off, so reading negates it
// and writing stores the negation.
constexpr std::uint8_t kAutoDisplayOffBit = 0x08;
constexpr std::uint8_t kOneTouchBit = 0x20;
constexpr std::uint8_t kLongDelayBit = 0x80;
constexpr std::uint8_t kMessageReceiveBit = 0x02;

// The list items follow PageAlert order, so a list index is the same number as the enum value.
constexpr std::array<std::string_view, 4> kPageAlertItems = {
    "Off", "1 Ring", "3 Rings", "5 Rings"};

// Index 0 is off and index 1 is on, which matches the rule that a true member maps to value index
// 1.
constexpr PagingOptionValue kOnOff[] = {{"off", "off"}, {"on", "on"}};
// Indexed by the stored bit.
constexpr PagingOptionValue kRxMemoryValues[] = {
    {"new-overwrites-oldest", "New overwrites oldest"},
    {"do-not-store-when-full", "Do not store when full"}};
// Indexed by PageAlert.
constexpr PagingOptionValue kPageAlertValues[] = {{"off", "Off"},
                                                  {"1-ring", "1 Ring"},
                                                  {"3-rings", "3 Rings"},
                                                  {"5-rings", "5 Rings"}};

// This name is how the by-name functions tell apart the one option that has no bool member in
// kOptionMembers.
constexpr std::string_view kPageAlertName = "page-alert";

// The first six entries must keep the order of kOptionMembers; the Page Alert comes last and has
// no member entry, so code must check kPageAlertName before indexing that array.
constexpr PagingOptionInfo kOptionList[] = {
    {"one-touch-paging", "One Touch paging", kOnOff},
    {"long-page-tx-delay", "Long page TX delay", kOnOff},
    {"rx-message-memory", "RX Message Memory", kRxMemoryValues},
    {"message-receive-enable", "Message receive enable", kOnOff},
    {"automatic-message-display", "Automatic message display", kOnOff},
    {"answer-back", "Answer back", kOnOff},
    {kPageAlertName, "Page Alert", kPageAlertValues},
};

// Each option but the Page Alert as the dialog holds it, in the order of
// kOptionList; its value index is 1 when the member is true.
constexpr bool PagingOptions::*kOptionMembers[] = {
    &PagingOptions::one_touch_paging,
    &PagingOptions::long_page_tx_delay,
    &PagingOptions::do_not_store_when_full,
    &PagingOptions::message_receive_enable,
    &PagingOptions::automatic_message_display,
    &PagingOptions::answer_back,
};

bool Bit(const RadioDocument& doc, std::size_t offset, std::uint8_t mask) {
  return (doc.bytes[offset] & mask) != 0;
}

// Only the masked bits change; for example, byte 0xA5 with mask 0x20 and on set to false becomes
// 0x85.
void SetBit(RadioDocument& doc, std::size_t offset, std::uint8_t mask,
            bool on) {
  std::uint8_t& byte = doc.bytes[offset];
  byte = static_cast<std::uint8_t>(on ? byte | mask : byte & ~mask);
}

// Only the high nibble is read; the low nibble belongs to something else and is left alone.
PageAlert ReadPageAlert(const RadioDocument& doc) {
  return PageAlertFromNibble(doc.bytes[kPageAlertOffset] >> 4);
}

// The whole high nibble is replaced by one bit and the low nibble is kept; for example, byte 0x63
// with kThreeRings (nibble 4) becomes 0x43.
void WritePageAlert(RadioDocument& doc, PageAlert alert) {
  std::uint8_t& byte = doc.bytes[kPageAlertOffset];
  byte = static_cast<std::uint8_t>(PageAlertNibble(alert) << 4 | (byte & 0x0F));
}

// The index of the option in kOptionList, or -1.
int FindOption(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kOptionList); ++i) {
    if (EqualsIgnoringAsciiCase(kOptionList[i].name, name))
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

// Bits are tested in order of priority, so nibble 0x6 gives kOneRing, while 0x1 and 0x0 give kOff.
PageAlert PageAlertFromNibble(int nibble) {
  if (nibble & 0x2) return PageAlert::kOneRing;
  if (nibble & 0x4) return PageAlert::kThreeRings;
  if (nibble & 0x8) return PageAlert::kFiveRings;
  return PageAlert::kOff;
}

// kOff gives 0x1 and kFiveRings gives 0x8; each result maps back to its own choice through
// PageAlertFromNibble.
int PageAlertNibble(PageAlert alert) { return 1 << static_cast<int>(alert); }

PagingOptions ReadPagingOptions(const RadioDocument& doc) {
  PagingOptions options;
  options.one_touch_paging = Bit(doc, kPagingFlagsOffset, kOneTouchBit);
  options.long_page_tx_delay = Bit(doc, kPagingFlagsOffset, kLongDelayBit);
  options.do_not_store_when_full = Bit(doc, kPagingFlagsOffset, kRxMemoryBit);
  options.message_receive_enable =
      Bit(doc, kMessageReceiveOffset, kMessageReceiveBit);
  options.automatic_message_display =
      !Bit(doc, kPagingFlagsOffset, kAutoDisplayOffBit);
  options.answer_back = Bit(doc, kPagingFlagsOffset, kAnswerBackBit);
  options.page_alert = ReadPageAlert(doc);
  return options;
}

// The Page Alert nibble is written first, then each flag bit on its own, so no bit outside the
// options is changed.
void WritePagingOptions(RadioDocument& doc, const PagingOptions& options) {
  WritePageAlert(doc, options.page_alert);
  SetBit(doc, kPagingFlagsOffset, kRxMemoryBit, options.do_not_store_when_full);
  SetBit(doc, kPagingFlagsOffset, kAnswerBackBit, options.answer_back);
  SetBit(doc, kPagingFlagsOffset, kLongDelayBit, options.long_page_tx_delay);
  SetBit(doc, kPagingFlagsOffset, kOneTouchBit, options.one_touch_paging);
  SetBit(doc, kPagingFlagsOffset, kAutoDisplayOffBit,
         !options.automatic_message_display);
  SetBit(doc, kMessageReceiveOffset, kMessageReceiveBit,
         options.message_receive_enable);
}

std::span<const PagingOptionInfo> PagingOptionList() { return kOptionList; }

// The Page Alert is looked up by its enum value in kPageAlertValues; any other option uses index 1
// when its member is true. For example, do_not_store_when_full set gives "do-not-store-when-full".
std::optional<PagingOptionValue> GetPagingOption(const RadioDocument& doc,
                                                 std::string_view name) {
  const int option = FindOption(name);
  if (option < 0) return std::nullopt;
  if (kOptionList[option].name == kPageAlertName) {
    return kPageAlertValues[static_cast<int>(ReadPageAlert(doc))];
  }
  const PagingOptions options = ReadPagingOptions(doc);
  return kOptionList[option].values[options.*kOptionMembers[option] ? 1 : 0];
}

// The option's whole value table is scanned, so a repeated value name would resolve to its last
// entry. The function reads every option, changes one, and writes them all back, so a Page Alert
// nibble of 0x6 becomes 0x2 even when a different option is set.
SetOptionResult SetPagingOption(RadioDocument& doc, std::string_view name,
                                std::string_view value) {
  const int option = FindOption(name);
  if (option < 0) return SetOptionResult::kUnknownOption;
  const std::span<const PagingOptionValue> values = kOptionList[option].values;
  int index = -1;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (EqualsIgnoringAsciiCase(values[i].name, value))
      index = static_cast<int>(i);
  }
  if (index < 0) return SetOptionResult::kUnknownValue;
  PagingOptions options = ReadPagingOptions(doc);
  if (kOptionList[option].name == kPageAlertName) {
    // This cast is sound because kPageAlertValues lists the choices in enum order, which makes the
    // value index equal to the enum value.
    options.page_alert = static_cast<PageAlert>(index);
  } else {
    // Index 1 is "on" for the on/off options and "do-not-store-when-full" for the RX memory
    // option.
    options.*kOptionMembers[option] = index == 1;
  }
  WritePagingOptions(doc, options);
  return SetOptionResult::kStored;
}

void DlgProcPageOptions::OnInit(platform::Dialog& dialog) {
  const PagingOptions options = ReadPagingOptions(app_.scratch);
  dialog.ListClear(kPageAlertList);
  for (std::string_view item : kPageAlertItems) {
    dialog.ListAdd(kPageAlertList, item);
  }
  // Both the list and the enum use the same order, so the enum value can be selected directly as
  // the list index.
  dialog.ListSelect(kPageAlertList, static_cast<int>(options.page_alert));
  dialog.SetChecked(kDoNotStoreRadio, options.do_not_store_when_full);
  dialog.SetChecked(kNewOverwritesRadio, !options.do_not_store_when_full);
  dialog.SetChecked(kAnswerBackCheck, options.answer_back);
  dialog.SetChecked(kLongPageDelayCheck, options.long_page_tx_delay);
  dialog.SetChecked(kOneTouchPagingCheck, options.one_touch_paging);
  dialog.SetChecked(kAutoMessageDisplayCheck,
                    options.automatic_message_display);
  dialog.SetChecked(kMessageReceiveCheck, options.message_receive_enable);
  dialog.CenterOverOwner();
}

bool DlgProcPageOptions::OnCommand(platform::Dialog& dialog, int id,
                                   platform::Notification what) {
  if (what != platform::Notification::kClicked) return false;
  switch (id) {
    case platform::kIdOk: {
      // Options are built from the controls alone rather than from the document. The RX memory
      // setting comes from the "New overwrites oldest" radio, so if neither radio is checked the
      // result is do-not-store.
      PagingOptions options;
      const int selection = dialog.ListSelection(kPageAlertList);
      // No selection stores the nibble of "Off".
      options.page_alert = selection >= 0 && selection <= 3
                               ? static_cast<PageAlert>(selection)
                               : PageAlert::kOff;
      options.do_not_store_when_full = !dialog.IsChecked(kNewOverwritesRadio);
      options.answer_back = dialog.IsChecked(kAnswerBackCheck);
      options.long_page_tx_delay = dialog.IsChecked(kLongPageDelayCheck);
      options.one_touch_paging = dialog.IsChecked(kOneTouchPagingCheck);
      options.automatic_message_display =
          dialog.IsChecked(kAutoMessageDisplayCheck);
      options.message_receive_enable = dialog.IsChecked(kMessageReceiveCheck);
      WritePagingOptions(app_.scratch, options);
      dialog.End(platform::kDialogOk);
      return true;
    }
    case platform::kIdCancel:
      dialog.End(platform::kDialogCancel);
      return true;
    case platform::kIdHelp:
      app_.help.Show(app_.help_path, platform::HelpCommand::kContext,
                     kPageOptionsHelpContext);
      return true;
    default:
      return false;
  }
}

void EditPagingOptions(App& app) {
  DlgProcPageOptions procedure(app);
  RunScratchEdit(app, kPageOptionsTemplate, procedure);
}

}  // namespace memtrel
