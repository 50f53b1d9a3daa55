/*
 * Copies the record of each listed country into one insertion-ordered map, which formats_for then
 * searches with a normalised code.
 */
#include "kestravane/countries/formats_table.h"

#include "kestravane/countries/at/formats.h"
#include "kestravane/countries/ch/formats.h"
#include "kestravane/countries/de/formats.h"
#include "kestravane/countries/es/formats.h"
#include "kestravane/countries/fr/formats.h"
#include "kestravane/countries/gb/formats.h"
#include "kestravane/countries/ie/formats.h"
#include "kestravane/countries/tr/formats.h"
#include "kestravane/countries/us/formats.h"

namespace kestravane::countries {

const FormatsTable& FORMATS() {
  static const FormatsTable table = [] {
    FormatsTable t;
    for (const CountryFormats* f : {&de::FORMATS(), &at::FORMATS(), &ch::FORMATS(), &gb::FORMATS(), &ie::FORMATS(),
                                    &us::FORMATS(), &fr::FORMATS(), &es::FORMATS(), &tr::FORMATS()}) {
      // The key comes from the record itself; emplace keeps the first entry, so a second record
      // with the same code would be dropped without notice.
      t.emplace(f->country, *f);
    }
    return t;
  }();
  return table;
}

}  // namespace kestravane::countries
