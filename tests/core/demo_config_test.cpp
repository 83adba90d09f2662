#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/demo.h"
#include "core/world.h"
#include "files/settings.h"

namespace {

// The demo's traffic is stamped in UTC; its configuration takes the machine's own zone, so a
// report is as old as it really is (fade and dead reckoning read that age).
TEST(DemoConfig, TimeZoneIsTheMachines) {
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  struct Case {
    const char* tz;
    float zone;  // local minus UTC, hours
  };
  const Case cases[] = {{"UTC0", 0}, {"EST5", -5}, {"IST-5:30", 5.5f}, {"NZST-12", 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz);
    ResetWorld();
    setenv("TZ", c.tz, 1);
    tzset();
    DemoConfig();
    EXPECT_FLOAT_EQ(cfg.TimeZone, c.zone);
    EXPECT_EQ(cfg.UtcClock, 0);
  }
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  ResetWorld();
}

}  // namespace
