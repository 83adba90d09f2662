/*
 * Holds the one settings object and derives device activity from its current values, so a change
 * counts at once.
 */
#include "files/settings.h"

#include "core/world.h"

Settings cfg;
VELT_RESET_HOOK(cfg = Settings{};);

bool GpsActive() { return On(cfg.GpsOnDevice) || On(cfg.Spm) || On(cfg.Hsp); }
bool DfActive() { return cfg.DfUnit != 0 || On(cfg.Dfsp); }
bool WxActive() { return On(cfg.WxStation); }
bool StreetsActive() { return On(cfg.Klynas) || On(cfg.NmeaOutDev); }
bool ArnavActive() { return On(cfg.ArnavSel); }
