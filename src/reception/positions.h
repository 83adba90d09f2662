// Position and object reports: the layout test of an uncompressed report (with or without a time
// stamp), the P-List record made from it, the rewrite of an object report into a report of the
// object itself, and the rebuild of a compressed report as an uncompressed one. The record is
// applied by the station tables (ApplyPosit); the packet reader calls these in its order.
#pragma once

#include <string>

// The position step for the information field at k + 1: on a position report newRec := the
// 80-column record and PosUpd runs; otherwise a grid-square position may be tried. `info` is the
// text the beacon step stores (PosUpd may replace it); c1 the first information character;
// gt as the header check gave it.
void PositionStep(std::string& line, int& k, int gt, const std::string& key, char c1,
                  std::string& info, std::string& newRec);

// A position report was made: report ready, tag "Pos:" (or "Add:" for a new P-List entry), the
// L-List bookkeeping. prefix + the text from k + offset is the report without its position.
void PosUpd(const std::string& line, const std::string& prefix, const std::string& key,
            std::string& info, int k, int offset, float wx);

// Rewrites an object report (information character 10 "*" or "-") as a packet from the object
// itself: key := the object's name; only objects with a symbol table or overlay at k + 26.
void ObjConv(std::string& line, int gt, int& k, std::string& key);

// Rebuilds a compressed report (character 28 at k + 1, the position in the six destination
// characters `dest` and the information characters k + 2..k + 7) as an uncompressed report
// stamped with the current time.
void Caprs(const std::string& dest, std::string& line, int k);
