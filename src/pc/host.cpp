#include "pc/host.h"

#include "pc/exit.h"

namespace hop {

namespace {

// Until a host is installed: no keys ever come, time stands still.
class NullHost final : public Host {
 public:
  void PollKeys() override {}
  void WaitForKey() override { ExitProgram(3, ExitKind::InputExhausted); }
  std::int64_t RetraceCount() override { return retrace_; }
  void WaitUntilRetrace(std::int64_t n) override {
    if (n > retrace_) retrace_ = n;
  }
  void Pause(int) override {}
  void Tone(int) override {}

 private:
  std::int64_t retrace_ = 0;
};

NullHost gNullHost;
Host* gHost = &gNullHost;

}  // namespace

Host& CurrentHost() { return *gHost; }
void SetHost(Host* host) { gHost = host ? host : &gNullHost; }

}  // namespace hop
