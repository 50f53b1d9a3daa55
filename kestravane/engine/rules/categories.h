// The category table: the system's vocabulary of personal-data kinds.
//
// Every detection rule, replacement and report names the kind of a value by
// a short upper-case key (`P`, `IBAN`, `MAIL`, `AZ`, ...). Each key carries a
// label in German, English, French, Spanish and Turkish and a priority
// ("CRITICAL", "HIGH" or "MEDIUM"). The 116 built-in rows are fixed at build
// time; categories a user defines through learning are listed beside them at
// run time under keys that begin with "DYN_".
//
// Thread-safety: the table and the country-only map are built once on first
// use and never change; any number of threads may read them without locks.
// load_dynamic_categories builds fresh records on every call.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestravane::engine {

// One row of the category table. Immutable once built.
struct Category {
  std::string key;
  std::string label_de;
  std::string label_en;
  std::string label_fr;
  std::string label_es;
  std::string priority;  // "CRITICAL", "HIGH" or "MEDIUM"
  std::string label_tr;  // may be empty (user-defined categories)

  // The label for a language code: "tr" -> Turkish (else English); "fr" and
  // "es" -> own label (else English); "en" -> English; any other code,
  // including "de", "" and unknown codes -> German.
  const std::string& label_for(std::string_view lang) const;
};

// The category table in table order (the order the category list shows).
// Lookup by key: category(key).
class CategoryTable {
 public:
  using const_iterator = std::vector<Category>::const_iterator;
  const_iterator begin() const { return rows_.begin(); }
  const_iterator end() const { return rows_.end(); }
  std::size_t size() const { return rows_.size(); }
  bool contains(std::string_view key) const;
  // The row for a key; throws std::out_of_range for an unknown key.
  const Category& at(std::string_view key) const;
  const Category* find(std::string_view key) const;

 private:
  friend const CategoryTable& categories();
  std::vector<Category> rows_;
  std::map<std::string, std::size_t, std::less<>> index_;  // key -> row
};

// CATEGORIES: the 116 built-in rows, Turkish labels filled in.
const CategoryTable& categories();

// Country code -> the category keys that exist only in that country
// ("TR" -> VKN, TCKN, PLAKA, ESASNO, IBANTR, MERSIS, TSICIL, KIMLIKSERI).
const std::map<std::string, std::set<std::string>, std::less<>>& country_only_categories();

// Prefix of the keys of user-defined categories.
inline constexpr std::string_view DYN_PREFIX = "DYN_";

// The part of a stored user-defined category that the category list needs.
struct DynamicCategoryRef {
  std::optional<std::string> id;     // absent id gives the bare key "DYN_"
  std::optional<std::string> label;  // absent or empty label shows the key
};

// The Category of one user-defined category: key "DYN_" + id, its label (or
// the key when the label is empty) in de/en/fr/es, label_tr empty, priority
// "MEDIUM".
Category dynamic_category(const DynamicCategoryRef& ref);

// Source of the stored user-defined categories (the open vault's store, in
// the order it returns them). An empty function means "no vault".
using DynamicCategorySource = std::function<std::vector<DynamicCategoryRef>()>;

// One Category per stored user-defined category. Fails soft: with no source,
// or when reading fails for any reason (a locked vault, a broken record),
// the result is empty, so a category list never fails because of them.
std::vector<Category> load_dynamic_categories(const DynamicCategorySource& source);

// The keys with priority "CRITICAL", sorted.
std::vector<std::string> critical_category_keys();

}  // namespace kestravane::engine
