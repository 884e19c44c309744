// SPDX-License-Identifier: GPL-3.0-or-later
// Paging options: seven settings of the radio's paging and message feature in
// three bytes of the clone image, the "Paging Options" dialog, and a layer
// that reads and sets one option by name for the command line.
#ifndef MEMTREL_PAGING_PAGING_OPTIONS_H_
#define MEMTREL_PAGING_PAGING_OPTIONS_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "document/radio_document.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "state/app.h"

namespace memtrel {

// Document offsets of the three bytes.
inline constexpr std::size_t kPagingFlagsOffset = 1980;     // image 0
inline constexpr std::size_t kPageAlertOffset = 1986;       // image 6, high
inline constexpr std::size_t kMessageReceiveOffset = 1994;  // image 14

// The Page Alert choices, in the order of the dialog's list.
enum class PageAlert {
  kOff = 0,
  kOneRing = 1,
  kThreeRings = 2,
  kFiveRings = 3
};

struct PagingOptions {
  bool one_touch_paging = false;           // 1980 bit 0x20
  bool long_page_tx_delay = false;         // 1980 bit 0x80
  bool do_not_store_when_full = false;     // 1980 bit 0x01 (else overwrite)
  bool message_receive_enable = false;     // 1994 bit 0x02
  bool automatic_message_display = false;  // 1980 bit 0x08 clear
  bool answer_back = false;                // 1980 bit 0x02
  PageAlert page_alert = PageAlert::kOff;  // 1986 high nibble

  bool operator==(const PagingOptions&) const = default;
};

// The Page Alert choice a high nibble shows: its first set bit in the order
// 0x2, 0x4, 0x8 gives 1, 3 or 5 rings; none of them gives Off (0x1 is not
// looked at).
PageAlert PageAlertFromNibble(int nibble);
// The single bit a choice stores: 0x1, 0x2, 0x4 or 0x8.
int PageAlertNibble(PageAlert alert);

PagingOptions ReadPagingOptions(const RadioDocument& doc);
// Writes every option into its bits (the Page Alert nibble whole); every other
// bit of the three bytes keeps its value.
void WritePagingOptions(RadioDocument& doc, const PagingOptions& options);

// One option by name, for the command line:
//   one-touch-paging, long-page-tx-delay, message-receive-enable,
//   automatic-message-display, answer-back: on | off
//   rx-message-memory: do-not-store-when-full | new-overwrites-oldest
//   page-alert: off | 1-ring | 3-rings | 5-rings
struct PagingOptionValue {
  std::string_view name;     // "3-rings"
  std::string_view caption;  // "3 Rings", as the dialog shows it
};
struct PagingOptionInfo {
  std::string_view name;     // "page-alert"
  std::string_view caption;  // "Page Alert", as the dialog names it
  std::span<const PagingOptionValue> values;
};
std::span<const PagingOptionInfo> PagingOptionList();

// The value an option has in the document (one of its listed values),
// or nothing for an unknown option name.
std::optional<PagingOptionValue> GetPagingOption(const RadioDocument& doc,
                                                 std::string_view name);

enum class SetOptionResult { kStored, kUnknownOption, kUnknownValue };
// Sets one option by name and value name as the dialog's OK does with that
// one choice changed: the dialog stores every control, so every option is
// written as the dialog shows it (a Page Alert nibble it shows as another
// choice becomes that choice's single bit). Names and values match without
// regard to case.
SetOptionResult SetPagingOption(RadioDocument& doc, std::string_view name,
                                std::string_view value);

// Controls of "DlgPageOptions".
inline constexpr std::string_view kPageOptionsTemplate = "DlgPageOptions";
inline constexpr int kOneTouchPagingCheck = 101;
inline constexpr int kAutoMessageDisplayCheck = 102;
inline constexpr int kAnswerBackCheck = 103;
inline constexpr int kMessageReceiveCheck = 104;
inline constexpr int kDoNotStoreRadio = 105;
inline constexpr int kNewOverwritesRadio = 106;
inline constexpr int kLongPageDelayCheck = 107;
inline constexpr int kPageAlertList = 108;
inline constexpr int kPageOptionsHelpContext = 109;

inline constexpr platform::ControlSpec kPageOptionsControls[] = {
    {101, platform::ControlKind::kCheckBox, "One Touch paging", ""},
    {102, platform::ControlKind::kCheckBox, "Automatic message display", ""},
    {103, platform::ControlKind::kCheckBox, "Answer back", ""},
    {104, platform::ControlKind::kCheckBox, "Message receive enable", ""},
    {105, platform::ControlKind::kRadioButton, "Do not store when full",
     "group_rx_message_memory"},
    {106, platform::ControlKind::kRadioButton, "New overwrites oldest",
     "group_rx_message_memory"},
    {107, platform::ControlKind::kCheckBox, "Long page TX delay", ""},
    {108, platform::ControlKind::kDropList, "", ""},
    {platform::kIdOk, platform::ControlKind::kDefaultButton, "OK", ""},
    {platform::kIdCancel, platform::ControlKind::kButton, "Cancel", ""},
    {platform::kIdHelp, platform::ControlKind::kButton, "Help", ""},
};
inline constexpr platform::DialogSpec kPageOptionsDialog{kPageOptionsTemplate,
                                                         kPageOptionsControls};

// The dialog procedure of "DlgPageOptions"; it works on app.scratch.
class DlgProcPageOptions : public platform::DialogProcedure {
 public:
  explicit DlgProcPageOptions(App& app) : app_(app) {}
  void OnInit(platform::Dialog& dialog) override;
  bool OnCommand(platform::Dialog& dialog, int id,
                 platform::Notification what) override;

 private:
  App& app_;
};

// Paging > Options...
void EditPagingOptions(App& app);

}  // namespace memtrel

#endif  // MEMTREL_PAGING_PAGING_OPTIONS_H_
