// SPDX-License-Identifier: GPL-3.0-or-later
#include "paging/tx_messages.h"

#include "document/codecs.h"
#include "state/edit_runner.h"

namespace memtrel {
namespace {

// Six bytes per slot hold twelve nibbles, the field size EncodeAlpha is given for one message.
constexpr int kFieldNibbles = 12;

// Slot k starts six bytes after slot k - 1, so message 10 is at 2360 + 54 = 2414; k must already
// be 1..10.
std::size_t MessageOffset(int k) {
  return kTxMessageTableOffset +
         kTxMessageLength * static_cast<std::size_t>(k - 1);
}

}  // namespace

bool TxMessagePresent(const RadioDocument& doc, int k) {
  // PagingEntry turns 0 into 10, so both 0 and 10 read the last flag.
  k = PagingEntry(k, kTxMessages);
  return k != 0 && MapBit(doc, kTxMessagePresentMapOffset, k);
}

void SetTxMessagePresent(RadioDocument& doc, int k, bool on) {
  k = PagingEntry(k, kTxMessages);
  if (k != 0) SetMapBit(doc, kTxMessagePresentMapOffset, k, on);
}

std::string GetTxMessage(const RadioDocument& doc, int k) {
  k = PagingEntry(k, kTxMessages);
  if (k == 0) return {};
  AlphaText text;
  DecodeAlpha(text, doc.data() + MessageOffset(k));
  return std::string(text.data());
}

void PutTxMessage(RadioDocument& doc, int k, std::string_view text) {
  k = PagingEntry(k, kTxMessages);
  if (k == 0) return;
  EncodeAlpha(doc.data() + MessageOffset(k), AlphaInput(text), kFieldNibbles);
}

RowResult StoreTxMessageRow(RadioDocument& doc, int k, std::string_view text) {
  k = PagingEntry(k, kTxMessages);
  if (k == 0) return {PagingMessage::kNoSuchEntry, false};
  // The cut counts UTF-8 characters, not bytes, so a six-letter accented text is kept whole.
  std::string message(FirstUtf8Characters(text, kTxMessageLength));
  if (IsBlank(message)) message.clear();
  const bool present = TxMessagePresent(doc, k);
  // An empty row on an unused entry writes nothing and reports no change.
  if (message.empty() && !present) return {};
  const bool in_use = !message.empty();
  // The same text and the same in-use flag already stored also skip the write.
  if (present == in_use && GetTxMessage(doc, k) == message) return {};
  // The copy lets changed compare every byte, since encoding may map different input onto the
  // bytes already stored.
  const RadioDocument before = doc;
  PutTxMessage(doc, k, message);
  // The flag follows the text, so an emptied row writes an empty message and marks the entry
  // unused.
  SetTxMessagePresent(doc, k, in_use);
  return {PagingMessage::kNone, doc != before};
}

std::string ViewTxMessage(const RadioDocument& doc, int k) {
  return TxMessagePresent(doc, k) ? GetTxMessage(doc, k) : std::string();
}

TxMessageRows ShownTxMessageRows(const RadioDocument& doc) {
  TxMessageRows rows;
  for (int k = 1; k <= kTxMessages; ++k) rows[k - 1] = ViewTxMessage(doc, k);
  return rows;
}

void StoreTxMessageRows(RadioDocument& doc, const TxMessageRows& rows) {
  for (int k = 1; k <= kTxMessages; ++k) {
    // Each result is dropped: k is always valid and no text is refused.
    StoreTxMessageRow(doc, k, rows[k - 1]);
  }
}

void DlgProcTxMsg::OnInit(platform::Dialog& dialog) {
  const TxMessageRows rows = ShownTxMessageRows(app_.scratch);
  for (int k = 1; k <= kTxMessages; ++k) {
    // Message k lives in edit 200 + k, that is 201..210.
    const int edit = kFirstTxMessageEdit + k;
    if (!rows[k - 1].empty()) dialog.SetText(edit, rows[k - 1]);
    // The limit matches the six characters StoreTxMessageRow keeps.
    dialog.SetTextLimit(edit, static_cast<int>(kTxMessageLength));
  }
  dialog.CenterOverOwner();
}

bool DlgProcTxMsg::OnCommand(platform::Dialog& dialog, int id,
                             platform::Notification what) {
  if (what != platform::Notification::kClicked) return false;
  switch (id) {
    case platform::kIdOk: {
      TxMessageRows rows;
      for (int k = 1; k <= kTxMessages; ++k) {
        rows[k - 1] = dialog.GetText(kFirstTxMessageEdit + k);
      }
      // OK never refuses a row, so the dialog always ends with kDialogOk.
      StoreTxMessageRows(app_.scratch, rows);
      dialog.End(platform::kDialogOk);
      return true;
    }
    case platform::kIdCancel:
      dialog.End(platform::kDialogCancel);
      return true;
    case platform::kIdHelp:
      // Help leaves the dialog open.
      app_.help.Show(app_.help_path, platform::HelpCommand::kContext,
                     kTxMessagesHelpContext);
      return true;
    default:
      return false;
  }
}

void EditTxMessages(App& app) {
  DlgProcTxMsg procedure(app);
  RunScratchEdit(app, kTxMessagesTemplate, procedure);
}

}  // namespace memtrel
