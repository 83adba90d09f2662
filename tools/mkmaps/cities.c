/* Lists the cities built into libgeonames, one a line:
 *   name TAB state TAB country code TAB latitude TAB longitude (east positive) TAB population
 * Built and run by tools/mkmaps/mkmaps.sh; the names are UTF-8 as the library has them. */
#include <geonames.h>
#include <stdio.h>
#include <string.h>

static void Field(const char* s) {
  for (; s && *s; ++s) putchar(*s == '\t' || *s == '\n' || *s == '\r' ? ' ' : *s);
  putchar('\t');
}

int main(void) {
  int n = geonames_get_n_cities();
  for (int i = 0; i < n; ++i) {
    GeonamesCity* c = geonames_get_city(i);
    if (!c) continue;
    Field(geonames_city_get_name(c));
    Field(geonames_city_get_state(c));
    Field(geonames_city_get_country_code(c));
    printf("%.5f\t%.5f\t%u\n", geonames_city_get_latitude(c), geonames_city_get_longitude(c),
           geonames_city_get_population(c));
    geonames_city_free(c);
  }
  return 0;
}
