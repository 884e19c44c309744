// SPDX-License-Identifier: GPL-3.0-or-later
// Transmit message memories: ten messages of up to six characters that the
// radio sends with a page, kept in the clone image in the keypad alpha form,
// and the "Transmit Message Memories" dialog that edits them.
#ifndef MEMTREL_PAGING_TX_MESSAGES_H_
#define MEMTREL_PAGING_TX_MESSAGES_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "document/radio_document.h"
#include "paging/paging_rows.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "state/app.h"

namespace memtrel {

inline constexpr std::size_t kTxMessageTableOffset = 2360;  // 10 x 6 bytes
inline constexpr std::size_t kTxMessagePresentMapOffset = 2000;
inline constexpr int kTxMessages = 10;
inline constexpr std::size_t kTxMessageLength = 6;  // characters

// Accessors. k is 1..10 (0 is 10); outside that a read gives false or "" and
// a write does nothing.
bool TxMessagePresent(const RadioDocument& doc, int k);
void SetTxMessagePresent(RadioDocument& doc, int k, bool on);
// The decoded message (up to six characters; "-" for what is no character),
// whether or not it is present.
std::string GetTxMessage(const RadioDocument& doc, int k);
// Encodes the first six characters (lower case taken as upper case, a
// character the radio cannot show stored as "-").
void PutTxMessage(RadioDocument& doc, int k, std::string_view text);

// Stores message k from a row's text (its first six characters are used; a
// text of spaces only counts as empty and clears the message). Never refused
// for its text; kNoSuchEntry for a number outside 1..10.
RowResult StoreTxMessageRow(RadioDocument& doc, int k, std::string_view text);

// What the dialog and `memtrel info` show for message k: its text, or "" when
// it is not in use.
std::string ViewTxMessage(const RadioDocument& doc, int k);

// The dialog's rows as it opens them: message k in [k - 1], empty when not
// in use.
using TxMessageRows = std::array<std::string, kTxMessages>;
TxMessageRows ShownTxMessageRows(const RadioDocument& doc);

// OK of the dialog: stores every row (no row is refused).
void StoreTxMessageRows(RadioDocument& doc, const TxMessageRows& rows);

// Controls of "DlgTxMsg".
inline constexpr std::string_view kTxMessagesTemplate = "DlgTxMsg";
inline constexpr int kFirstTxMessageEdit = 200;  // + message 1..10
inline constexpr int kTxMessagesHelpContext = 101;

inline constexpr platform::ControlSpec kTxMessagesControls[] = {
    {201, platform::ControlKind::kUpperCaseEdit, "", ""},
    {202, platform::ControlKind::kUpperCaseEdit, "", ""},
    {203, platform::ControlKind::kUpperCaseEdit, "", ""},
    {204, platform::ControlKind::kUpperCaseEdit, "", ""},
    {205, platform::ControlKind::kUpperCaseEdit, "", ""},
    {206, platform::ControlKind::kUpperCaseEdit, "", ""},
    {207, platform::ControlKind::kUpperCaseEdit, "", ""},
    {208, platform::ControlKind::kUpperCaseEdit, "", ""},
    {209, platform::ControlKind::kUpperCaseEdit, "", ""},
    {210, platform::ControlKind::kUpperCaseEdit, "", ""},
    {platform::kIdOk, platform::ControlKind::kDefaultButton, "OK", ""},
    {platform::kIdCancel, platform::ControlKind::kButton, "Cancel", ""},
    {platform::kIdHelp, platform::ControlKind::kButton, "Help", ""},
};
inline constexpr platform::DialogSpec kTxMessagesDialog{kTxMessagesTemplate,
                                                        kTxMessagesControls};

// The dialog procedure of "DlgTxMsg"; it works on app.scratch.
class DlgProcTxMsg : public platform::DialogProcedure {
 public:
  explicit DlgProcTxMsg(App& app) : app_(app) {}
  void OnInit(platform::Dialog& dialog) override;
  bool OnCommand(platform::Dialog& dialog, int id,
                 platform::Notification what) override;

 private:
  App& app_;
};

// Paging > TX Messages...
void EditTxMessages(App& app);

}  // namespace memtrel

#endif  // MEMTREL_PAGING_TX_MESSAGES_H_
