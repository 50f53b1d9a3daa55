// bare_phone_shape_ok: whether a run of digits written without any group
// separator has the shape of a telephone number of a country.
//
// A phone number written in one piece ("05324471830", "0671842205") is
// dialled as the country writes it: with its trunk prefix, or as a mobile
// or area number of the country's length. Long unseparated runs of another
// shape are order, barcode, customer or sample numbers ("8690504012344",
// "12345678901") and no phone. A leading "+" (or "00") with a country code
// is always a phone shape. Countries without a table here accept every run.
//
// Thread-safe; pure.
#pragma once

#include <string_view>

namespace kestravane::countries {

bool bare_phone_shape_ok(std::string_view country, std::u32string_view run);

}  // namespace kestravane::countries
