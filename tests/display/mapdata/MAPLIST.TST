39.5,  Test area, lat          DEFAULT
100,   lon
100,   range (64)
0,!APRS1<XBfbYX's>SOjRkvab
lines up to the marker are skipped
NOTME.MAP, 1, 1, 1
* BEGIN *
AREA.MAP, 39.5, 100, 3000
*OLD.MAP, 40, 105, 100
TOWN.MAP, 39.75, 104.99, 60
