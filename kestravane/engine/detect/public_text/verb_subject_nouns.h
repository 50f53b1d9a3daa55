// A capitalised word before a German verb that is a noun, not a person.
//
// German writes every noun with a capital, so "Extents hat", "Thread hat"
// or "Dateisystemtyp hat" have the shape of "Zinovia hat". Where nothing
// knows the word as a name, two things show a noun:
//  - the word is glued to the token before it by a hyphen, an equals sign,
//    a backslash, a slash, an underscore or a dot ("Server-Principals hat",
//    "Sloppy=True hat", "rs1=\Ec hat"): it is the last part of a compound
//    word, a setting or a code, not a name standing as the subject;
//  - a word in small letters with the ending of an attributive adjective
//    or participle stands right before it ("ideale Extents hat",
//    "ausgewählte Dateisystemtyp hat", "erstellter Thread hat"): a name
//    as a subject is not declined like a noun. Conjunctions, adverbs and
//    prepositions with such endings ("aber", "oder", "wieder", "unter")
//    and verb forms ("ich glaube Zinovia hat recht") do not count;
//  - the word opens a hyphenated compound elsewhere in the text ("und
//    Anacron gibt ..." beside "Anacron-Konfigurationsdatei"): the text
//    builds nouns on it, as on the name of a program or a device;
//  - the word is an ordinary English word ("Files heißt", "Thread hat"):
//    a manual in German keeps the English terms of its trade.
// A known given name or surname, or a part of a name the call has already
// found, keeps the reading of the name rows.
//
// Thread-safety: pure function over its arguments and read-only lists.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine {

struct PipelineContext;

// True when the word at [start, start + word.size()) of `text`, read as the
// subject before a verb, is a noun by the signs above.
bool verb_subject_is_noun(std::u32string_view text, std::size_t start, std::u32string_view word,
                          const PipelineContext& ctx);

// True when `word`, in a text that is not English, is an ordinary English
// word and no known given name or surname ("Watchdog", "Files"): a term of
// the trade that a translated manual keeps.
bool foreign_term(std::u32string_view word);

}  // namespace kestravane::engine
