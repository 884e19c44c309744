// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/help_book.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "document/text.h"
#include "editing/channel_editor_dialog.h"
#include "editing/channel_list_dialog.h"
#include "editing/merge_dialog.h"
#include "paging/autodial.h"
#include "paging/page_codes.h"
#include "paging/paging_options.h"
#include "paging/tx_messages.h"
#include "transfer/cable_finder.h"
#include "transfer/receive.h"
#include "transfer/send.h"

namespace memtrel {
namespace {

// "100.000 to 180.000 MHz" from the model's band in kHz.
std::string BandText(const ModelTexts& texts) {
  // Each band edge goes through FormatFrequency on its own, so the format of the two numbers is
  // decided there and not here.
  return FormatFrequency(texts.band_low_khz) + " to " +
         FormatFrequency(texts.band_high_khz) + " MHz";
}

}  // namespace

// Builds the help book from the model's texts: the radio name, title, band text and program name
// follow the model. The topic table below is the same for every model.
platform::HelpBook HelpBookFor(RadioModel model) {
  const ModelTexts& texts = TextsFor(model);
  platform::HelpBook book;
  book.model = texts.radio_name;
  book.title = texts.title_base;
  book.band = BandText(texts);
  book.program = texts.program_name;
  // Each pair joins a help context number to the page of its topic. A number left out of this
  // table has no page in the book.
  book.topics = {
      {kTxMessagesHelpContext, "tx_messages.html"},
      {kReceiveHelpContext, "get_data.html"},
      {kFindCableHelpContext, "cable_finder.html"},
      {kSendHelpContext, "send_data.html"},
      {kSendDoneHelpContext, "send_done.html"},
      {kPageCodesHelpContext, "page_codes.html"},
      {kHelpChannelList, "channel_list.html"},
      {kHelpEditMemory, "channel_editor.html"},
      {kAutoDialHelpContext, "autodial.html"},
      {kPageOptionsHelpContext, "paging_options.html"},
      {kHelpMerge, "merge.html"},
      {kHelpEditVfo, "vfo_editor.html"},
  };
  // The book is returned by value, so each call builds a fresh one.
  return book;
}

}  // namespace memtrel
