/*
 * Clears the ring and adds time lines; Idx, which MailStore advances too, names the newest slot.
 */
#include "messaging/mail.h"

#include "core/world.h"
#include "text/text.h"

MailRing mail;
VELT_RESET_HOOK(mail = MailRing{};);

void ClearMailRing() {
  for (auto& l : mail.Lines) l.clear();
  mail.Idx = 0;
}

void MailTimeLine(const std::string& date, const std::string& time) {
  if (mail.Idx > 0) {
    // Two time lines in a row: the newer overwrites the older.
    bool atTime = Mid(mail.Lines[mail.Idx], 6, 1) == "*";
    bool beforeTime = mail.Idx > 1 && Mid(mail.Lines[mail.Idx - 1], 6, 1) == "*";
    // With time lines in slots 4 and 5, the next overwrites 5 and 4 stays.
    if (!(atTime && beforeTime)) ++mail.Idx;
  } else {
    mail.Idx = 1;
  }
  if (mail.Idx > 23) mail.Idx = 1;
  mail.Lines[mail.Idx] = "TIME * TICK:" + date + " " + time;
}
