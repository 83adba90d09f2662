// The two serial channels: the TNC channel (monitor lines in, commands and packet text out) and
// the device channel (GPS or LORAN, weather station, DF unit, serial mouse, NMEA output). Owns
// opening them, assembling received TNC text into lines, the packet-reading loop that feeds the
// receiver, the VIEW ring of the last raw lines, and HSP mode (one port switched by its DTR line
// between the TNC and a GPS). Writing to the TNC is the TNC routines' (transmit/tnc.h).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/serial.h"

constexpr int kTncBufferLength = 2048;
constexpr int kDeviceBufferLength = 1024;
constexpr int kViewSlots = 13;

struct Channels {
  std::shared_ptr<SerialPort> Tnc;     // channel 1, empty when the TNC port is "NONE" or failed
  std::shared_ptr<SerialPort> Device;  // channel 2, empty when nothing is on the device port
  std::string TncSettings;             // "COM1:9600,N,8,1,CS0,DS0,CD0" as opened
  std::string DeviceSettings;
  int Mcr = 0x3FC;                     // modem control register of the TNC port (by its name)
  std::string TncBuffer;               // received TNC text not yet returned as a line
  std::string TncLineText;             // the last line TncRead returned
  float LastPacketTime = 0;            // day clock when PollTnc last started reading
  float PacketCount = 0;               // lines handed to the receiver
  std::array<std::string, kViewSlots> View;  // the VIEW ring
  int ViewNext = 0;                    // slot the ring writes next
  float HspSwitchTime = 0;             // day clock when DTR was last dropped
  bool TncWanted = false;              // the configuration names a TNC port
  bool DeviceWanted = false;           // something is configured on the device port
  std::string OpenFailure;             // which endpoints failed to open and why ("" = none)
  // A port that failed to open is tried again every 5 s (as a vanished device is).
  bool TncRetry = false, DeviceRetry = false;
  float TncTriedAt = 0, DeviceTriedAt = 0;  // day clock of the last attempt
  int TncOpens = 0;  // the TNC channel's Opens() when it was last initialised
};
extern Channels chan;

// Opens both channels as the configuration says (a port that cannot be opened shows which
// endpoint failed on the message row; the program runs without it), then initialises the TNC.
void OpenChannels();
// Opens one channel (no TNC initialisation).
void OpenTncChannel();
void OpenDeviceChannel();
// The main loop's step for ports that are not there: a port that could not be opened is tried
// again every 5 s; when the TNC channel opens late, or re-opens after its device vanished, the
// TNC is initialised as at start-up.
void RetryChannels();

// Bytes waiting on a channel (0 when it is not open).
int TncWaiting();
int DeviceWaiting();
// One TNC line: waits at most `timeout` seconds for a CR, then returns what it holds. Leading
// control characters are dropped, except STX (ARNAV data).
std::string TncRead(float timeout);
// Reads and processes every waiting TNC line (the main loop calls it above 9 waiting bytes).
void PollTnc();
// Pause 0.02 s, then drop every byte waiting on the TNC channel.
void FlushTnc();
// Writes bytes to the TNC channel as given (nothing when it is not open).
void TncWrite(const std::string& bytes);
// Device channel primitives.
std::string DeviceRead(int n);
std::string DeviceReadLine();
void DeviceWrite(const std::string& bytes);

// The TNC port's modem control register (DTR bit 0, RTS bit 1) and status register (DSR bit 5).
int ReadMcr();
bool WriteMcr(int bits);
int ReadMsr();
// The HSP step of the main loop: drop DTR to hear the GPS, give up after 2.2 s.
void HspSwitch();
// Ports are opened by their own names here, so there is no port table to put back.
void RestorePortTable();

// Stores one line in the VIEW ring (PollTnc does it for every line).
void ViewStore(const std::string& line);
// The ring's slots oldest first (starting at the slot written next).
std::array<std::string, kViewSlots> ViewLines();
// The MCR address of a port name ("COM1:".."COM4:").
int McrOf(const std::string& port);
