// Map geometry: positions in memory and as text, the map view, the projection onto the screen and
// the map cursor. A position in memory is two floats in degrees, latitude north and longitude WEST
// (east negative); in a record it is the text DDMM.mmN/DDDMM.mmW of columns 26-44.
#pragma once

#include <string>

// Position text of a latitude and a longitude: "DDMM.mmN" or "S" and "DDDMM.mmW" or "E", minutes
// truncated to hundredths. Always 8 and 9 characters (degrees beyond two or three digits keep
// their last digits, a value that is not a number counts as 0), so records keep their columns.
void FmtPos(float lat, float lon, std::string& latText, std::string& lonText);
// Reads the position text of a station record (columns 26-44): latitude north, longitude WEST,
// the symbol-table character (column 34) and the symbol code (column 44).
void GetPos(const std::string& rec, float& lat, float& lon, std::string& symTable,
            std::string& symCode);
// The map view beside its centre and range, the cursor and the saved-view bookkeeping. The centre
// and range are kept with the configuration (cfg.MapLat, cfg.MapLon WEST, cfg.MapRange: R
// statute miles span 200 pixels, held in [1/32, 8192]); the saved slots are cfg.ViewLat/ViewLon/
// ViewRange (1 from the catalogue, 3 5 7 9 kept in the configuration).
struct MapView {
  // Projection factors, recomputed at every full redraw (ViewFactors).
  float Scale = 10000.0f / 64;  // pixels per degree of latitude
  float CosFactor = 1;          // cos(centre latitude)
  float XFactor = 1.3714286f;   // 48/35 x cos factor
  float Perspective = 0;        // -1: the tilted view (the Y command)
  int Lock = -1;                // -1 unlocked, else the on-line map slot the map is locked to
  // Perspective constants, computed once from the vertical factor (InitGeometry).
  float TiltA = 175, TiltB = 700, TiltC = 700 * 350 / 4.0f, TiltD = 320 / 175.0f;
  // The cursor.
  float CurLat = 0, CurLon = 0;
  int CurX = 0, CurY = 0;                     // where the marker was last drawn, (0, 0) = not drawn
  std::string CurPos = "0000.00N/00000.00W";  // cursor position text, refreshed by PlotCur
  bool ReadoutWide = false;  // the range number needed five characters, the box a column more
  float ReadoutStale = 0;    // -1: the readout box waits for a pause in the keys
  // Home view (the End key): the view when start-up finished or the configuration was saved.
  float HomeLat = 0, HomeLon = 0, HomeR = 64;
  // Serial mouse.
  float MousePending = 0;          // -1: a button event was returned; the next read drains the port
  float ZoomBar = 0;               // -1: the zoom bar is shown
  float ZoomLat = 0, ZoomLon = 0;  // cursor position when the zoom bar was shown
};
extern MapView view;

// Start-up: perspective constants from the display's vertical factor and the cursor marker.
void InitGeometry();
// cos factor, scale and x factor of the present centre and range.
void ViewFactors();
float LonToX(float lon);  // x = (centre lon - lon) x scale x x factor + 320
float LatToY(float lat);  // y = (centre lat - lat) x scale x v + y0
// A projected coordinate as a whole pixel: rounded, and held within +-32000 (not-a-number gives
// -32000), so a position far off the view still makes a valid, clipped drawing call.
int PixelOf(float v);
// The perspective transform, in place, of a pixel from LonToX/LatToY.
void TiltXY(float& x, float& y);
// The point `nm` nautical miles from (lat, lon) toward `brg` degrees true, in the flat map
// approximation the drawing uses (cos factor of the view).
void PointAt(float lat, float lon, float brg, float nm, float& lat2, float& lon2);

// Redraws the cursor marker (and the readout box unless keys are repeating fast); returns the
// cursor position text.
std::string PlotCur();
// The range as the readout shows it: "1/32" .. "1/2" below 1, whole numbers up to five digits.
std::string RangeNumber(float r);
// Takes the cursor marker off while something is drawn where it may stand; true when it was on.
// ShowMarker puts it back where it was.
bool HideMarker();
void ShowMarker();
// The readout box of text rows 1-4 (range, cursor latitude and longitude, National Grid line).
void Readout();
// National Grid of a position (lat north, lon WEST): easting and northing in 100-metre units.
void OsGrid(double lat, double lon, double& e, double& n);
// The reference as shown: two letters, blank, 3-digit easting, blank, 3-digit northing, of the
// 100-metre square the point is in; empty off the grid (E 0-6999, N 0-12999 in 100-m units).
std::string NgrText(double lat, double lon);
// The same from an easting and a northing in whole 100-metre units.
std::string NgrRef(long e, long n);
bool OnScreen(float lat, float lon);

// Moves the cursor by pixels (x to the right, y downward) and redraws it.
void StepCursor(float dx, float dy);
// Cursor keys on the map: the arrows (NUL + H P K M), the digits 8 2 4 6 and Esc. True when the
// key was one of them.
bool CursorKey(const std::string& key);
// Zoom keys by extended code: 73 PgUp, 81 PgDn, 132 Ctrl-PgUp, 86 Ctrl-PgDn / Shift-F3, 71 Home.
// True when the code was one of them.
bool ZoomKey(int code);
void SetCursor(float lat, float lon);  // puts the map cursor on a position
void CursorToCentre();                 // puts the map cursor on the map centre (Esc)

// The range limits of every redraw; mapScale is the resident map's scale (0 without one).
void RangeLimits(float mapScale);
// A catalogue range rounded down to a power of two.
float RoundRange(float r);
void PickMap();      // chooses the map for the view and redraws the whole screen
void Recentre();     // centre := cursor, then PickMap
void Zoom(float f);  // R := f x R, centre := cursor, then PickMap
void SaveView();     // the Save prompt: slots 3, 5, 7, 9
void GoView(int k);  // recalls slot k (1, 3, 5, 7, 9) when it is set
void SetHome();      // the present view becomes the home view
void GoHome();       // the End key
// Great-circle bearing (degrees true) and distance (nautical miles) between two positions.
void GreatCircle(float lat1, float lon1, float lat2, float lon2, float& brg, float& dist);
// Bearing and distance from the centre to the cursor, with the "B/R" readout and its lines.
void BrgRng(float& brg, float& dist);
void FitAll();  // centre and range that show every station of the P-List, then PickMap
// The altitude scale of the perspective view.
void AltScale();
// The hint boxes shown while the own position has not been set.
void QthHint();

class SerialPort;
// Reads the serial mouse on the device port: a key text (CR for the left button, the Home key
// after a zoom-bar pick, "P" on the readout box) and the motion of the last packet.
void RdMouse(SerialPort& port, std::string& key, float& dx, float& dy);
// Applies a mouse motion: the map cursor moves by it; on a list the hooking circle moves one row
// the way the motion went.
void MouseMove(float dx, float dy);
// The mouse buttons as keys. Left: Enter, "P" on the readout box of the map, or the Home key
// after a pick on the zoom bar (the range changed). Right: on the map the zoom bar comes up (no
// key); on a list PgDn, elsewhere the Home key.
std::string MouseLeft();
std::string MouseRight();
// The window's pointer, once per main-loop pass: a move puts the map cursor on the canvas pixel
// under it (or the hooking circle on the list row under it); a button or the wheel becomes the
// pending key (wheel forward PgDn, back PgUp). True when an event was taken.
bool PointerStep();
// While a prompt waits: a left button answers as Enter (key := CR); other events are dropped.
bool PointerAnswer(std::string& key);
// The map cursor onto canvas pixel (x, y), through the tilt when the perspective view is on.
void PointerToCursor(int x, int y);
