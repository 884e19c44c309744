// SPDX-License-Identifier: GPL-3.0-or-later
// The radio-wide settings in the first bytes of the clone image: transmit
// power, repeater offset, tune step, battery saver, auto power off, the lock
// switches, the keypad beeper, the auto power off alert, the toggles and the
// A/N mode, plus the switch between the 150-channel and the 75-channel (A/N)
// layouts. Setters return true when a document byte changed, so that callers
// can keep the changed flag honest; no setter touches any other bit.
#ifndef MEMTREL_DOCUMENT_SETTINGS_H_
#define MEMTREL_DOCUMENT_SETTINGS_H_

#include <cstddef>
#include <cstdint>

#include "document/radio_document.h"

namespace memtrel {

// Transmit power: the low nibble of image byte 8. 2, 4 and 8 are the low
// levels Low 1..Low 3; bit 0 set means high power, and the other bits then
// keep the low level the radio returns to.
std::uint8_t GetTransmitPower(const RadioDocument& doc);
bool SetTransmitPower(RadioDocument& doc, std::uint8_t nibble);

// The repeater offset in kHz, 0..9999 as four packed BCD digits (image 4..5).
// Values outside 0..9999 are not stored and return false.
bool SetRepeaterOffset(RadioDocument& doc, std::int32_t khz);

// The tune step index (0 = 5 kHz .. 6 = 50 kHz): the high nibble of image 9,
// returned as stored (a file may hold 7..15).
int GetTuneStep(const RadioDocument& doc);
bool SetTuneStep(RadioDocument& doc, int index);

// The battery saver: the low nibble of image 9 as stored (0 off, 1, 2, 3, 5
// for 1:1..1:5, 15 automatic).
int GetBatterySaver(const RadioDocument& doc);
bool SetBatterySaver(RadioDocument& doc, int nibble);

// Auto power off, 0 off, 1..3 for 10, 20, 30 minutes: bits 4-5 of image 8.
int GetAutoPowerOff(const RadioDocument& doc);
bool SetAutoPowerOff(RadioDocument& doc, int index);

// The radio's on/off settings, each one bit of the image. Get and Set speak
// of the setting being on, whichever way the radio stores its bit.
enum class RadioSwitch {
  kLockPushToTalk,       // lock switch PL
  kLockKeypad,           // lock switch KL
  kLockDial,             // lock switch DL
  kLockVolume,           // lock switch VL
  kKeypadBeeper,         // keypad beeper on
  kBeeperToneDtmf,       // keypad beeper plays DTMF tones (else musical)
  kAlertDtmfMemory0,     // auto power off alert plays DTMF memory 0
  kAutoRepeaterShift,    // automatic repeater shift
  kMemoryOnlyMode,       // memory only mode
  kGeneralCoverage,      // general coverage receive
  kDialControlsVolume,   // the dial controls the volume
  kTxSave,               // transmit battery save
  kKeypadAutodial,       // keypad autodial mode
  kResumeScanAfter5s,    // scan resumes after 5 seconds
  kLampOnPowerAdapter,   // lamp on while on the power adapter
  kDtmfFastPlayback,     // DTMF memories played fast
  kDtmfMusicalPlayback,  // DTMF memories played musically
  kAlphaNumericMode,     // the bit alone; see SwitchAlphaNumericMode
};
inline constexpr std::size_t kRadioSwitchCount =
    static_cast<std::size_t>(RadioSwitch::kAlphaNumericMode) + 1;

bool GetRadioSwitch(const RadioDocument& doc, RadioSwitch which);
// Switching memory only mode on while the radio works on a VFO or the call
// channel also puts it into memory mode on a programmed channel, so that it
// does not start on something it may no longer show.
bool SetRadioSwitch(RadioDocument& doc, RadioSwitch which, bool on);

enum class AlphaNumericSwitch {
  kSwitchedOn,   // now 75 channels with alpha texts
  kSwitchedOff,  // now 150 channels
  kRefused,      // a channel 72..146 is programmed; nothing changed
};

// Converts the document between 150 channels and the 75 channels of A/N
// mode. Switching on is refused while any of channels 72..146 is
// programmed; the band-edge channels move between 147..150 and 72..75, the
// alpha texts of channels 1..75 survive both ways.
AlphaNumericSwitch SwitchAlphaNumericMode(RadioDocument& doc);

}  // namespace memtrel

#endif  // MEMTREL_DOCUMENT_SETTINGS_H_
