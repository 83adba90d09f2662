/*
 * Keeps four slots of shared in-memory lines, for COM 1 to 4, and builds endpoints that read and
 * write those lines instead of a device. InstallFakePort must fill a slot before MakeFakeEndpoint
 * can connect to it; an empty slot or a number out of range yields null. Test and endpoint hold
 * the same FakeLine, so bytes, flags and modem bits changed by one side are seen by the other at
 * once.
 */
#include "platform/fake_serial.h"

#include <array>

#include "core/world.h"
#include "platform/serial_endpoint.h"

namespace {

std::array<std::shared_ptr<FakeLine>, 4> fakes;

class FakeEndpoint : public SerialEndpoint {
 public:
  FakeEndpoint(std::shared_ptr<FakeLine> line, int com) : line_(std::move(line)), com_(com) {}

  bool Open(std::string* why) override {
    if (line_->refuseOpen || line_->vanished) {
      *why = "No such file or directory";
      return false;
    }
    ++line_->opens;
    open_ = true;
    SetModemControl(kDtr | kRts);  // opening raises DTR and RTS
    return true;
  }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  // No descriptor stands behind the line, so there is nothing to poll or select on.
  int Fd() const override { return -1; }
  bool ReadSome(std::string& out, size_t max, std::string* why) override {
    if (line_->vanished) {
      *why = "Input/output error";
      return false;
    }
    // With max 4 and "ABCDEF" waiting, "ABCD" is moved and "EF" stays; an empty line appends
    // nothing and still succeeds.
    size_t take = std::min(max, line_->toStation.size());
    out.append(line_->toStation, 0, take);
    line_->toStation.erase(0, take);
    return true;
  }
  bool WriteAll(std::string_view bytes, std::string* why, bool* gone) override {
    if (line_->vanished) {
      *why = "Input/output error";
      *gone = true;
      return false;
    }
    line_->written.append(bytes);
    return true;
  }
  bool HasModemLines() const override { return line_->hasModemLines; }
  int ModemControl() override { return line_->modemControl; }
  bool SetModemControl(int bits) override {
    if (!line_->hasModemLines) return false;
    line_->modemControl = bits;
    line_->controlHistory.push_back(bits);
    return true;
  }
  int ModemStatus() override { return line_->modemStatus; }
  std::string Describe() const override { return "fake COM" + std::to_string(com_); }

 private:
  std::shared_ptr<FakeLine> line_;
  int com_;
  bool open_ = false;
};

}  // namespace

VELT_RESET_HOOK(RemoveFakePorts(););

std::shared_ptr<FakeLine> InstallFakePort(int comNumber) {
  if (comNumber < 1 || comNumber > 4) return nullptr;
  // An endpoint built earlier keeps its own reference to the old line and does not switch to this
  // one.
  fakes[comNumber - 1] = std::make_shared<FakeLine>();
  return fakes[comNumber - 1];
}

void RemoveFakePorts() { fakes = {}; }

std::unique_ptr<SerialEndpoint> MakeFakeEndpoint(int com) {
  if (com < 1 || com > 4 || !fakes[com - 1]) return nullptr;
  return std::make_unique<FakeEndpoint>(fakes[com - 1], com);
}
